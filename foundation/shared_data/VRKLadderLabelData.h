#pragma once
// One label of a program: a jump target (LABEL), a subroutine (SUBRT) or a
// user function (FUNC) with its operands. A plain record: the label manager,
// the program check, the user-function code and the project file fill and
// read the fields directly.
//
// The operand devices are not owned: they belong to the device map.

#include <QString>

#include <memory>

#include "foundation/device_map/ObArray.h"
#include "foundation/shared_data/WordArray.h"

class CVRKDeviceContainer;

class CVRKLadderLabelData : public CObject {
 public:
  // Type codes.
  static constexpr int kTypeLabel = 3;  // label or subroutine
  static constexpr int kTypeUserFunc = 5;

  CVRKLadderLabelData() = default;
  ~CVRKLadderLabelData() override = default;
  CVRKLadderLabelData(const CVRKLadderLabelData&) = delete;
  CVRKLadderLabelData& operator=(const CVRKLadderLabelData&) = delete;

  // A new label with the same values in every field, the same operand
  // device pointers and the same operand kinds.
  std::unique_ptr<CVRKLadderLabelData> Clone() const;
  // Copies every field except commandId into the target; each operand
  // device becomes the entity of the same code and address in the given
  // device map (null when the map has none, or without a map). A null
  // target is ignored.
  void CopyTo(CVRKLadderLabelData* target, CVRKDeviceContainer* deviceMap) const;

  // The label's download text: "%02X%02X" of the number and the number of
  // operand kinds, each operand kind in decimal, the name and a carriage
  // return. The text is also kept in downloadText.
  QString GetDownloadCode();

  int labelNo = -1;  // 0 to 127
  QString name;
  int stepNo = -1;   // step at which the label is defined
  int userFunc = 0;  // 1 for a user function
  int operandCount = 0;
  CObArray operandDevices;  // CVRKDeviceEntity*, one per operand of a user function
  CWordArray operandKinds;  // one per operand: 1 word device, 0 bit device
  int stepCount = 0;
  QString downloadText;  // the last text built by GetDownloadCode
  int commandId = 0;     // the defining instruction: 0x901 LABEL, 0x903 SUBRT, 0x905 FUNC
  int typeCode = 0;      // kTypeLabel or kTypeUserFunc; stored in the project file
  int calledMark = 0;    // set when a CALL or FCALL targets the label
  int jumpedMark = 0;    // set when a JMP targets the label
};
