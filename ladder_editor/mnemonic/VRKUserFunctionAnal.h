#pragma once
// The analyser of a user-function call statement ("name op1 op2 ..."): it
// splits the statement, reads the function's operand kinds from its library
// file, registers the function as a label, has the catalogue analyse the
// call and checks the operand devices. It also builds the cells of the call
// (FCALL) and definition (FUNC) boxes. One analyser per statement, made on
// the stack.

#include <QString>

#include <array>
#include <memory>

#include "foundation/device_map/ObArray.h"
#include "ladder_editor/mnemonic/VRKUserFunctionCallHook.h"

class CDiagramEntity;
class CDiagramEntityContainer;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKUsedDeviceEntity;
class CVRKUserFuncEntity;

class CVRKUserFunctionAnal : public CObject {
 public:
  static constexpr int kMaxOperands = 16;
  static constexpr int kMaxWordLength = 255;

  explicit CVRKUserFunctionAnal(CVRKDeviceContainer* deviceMap) : m_pDeviceContainer(deviceMap) {}
  ~CVRKUserFunctionAnal() override = default;

  // 1 when the call is valid. A label for the function is added before the
  // catalogue analyses the call and stays when a later step fails.
  int UserFunctionAnal(const QString& statement, const QString& libraryPath);
  // Splits the kept statement into name and operand words.
  int ParsingStatement();
  // The converter's entry: the download code of the call, empty when the
  // call is not valid. Reads no library file and adds no label.
  QString GetCallDownloadCode(const QString& statement);

  QString GetDownloadCode() const { return m_strDownloadCode; }
  QString GetNmemonicText() const { return m_strText; }
  QString GetFunctionName() const { return m_strFunctionName; }
  QString GetLibraryPath() const { return m_strLibraryPath; }
  int GetOperandCount() const { return m_nOperandCount; }
  QString GetOperandWord(int i) const;

  // Append the cells of the call box and of the FUNC box (the caller owns
  // them). Always 1.
  int MakeCallEntities(CObArray* cells, CDiagramEntity* model);
  int SetOperandDevice(int i, CVRKDeviceEntity* device);
  int MakeFuncEntities(CObArray* cells, CDiagramEntity* model);

 private:
  int Analyse(const QString& statement, const QString& libraryPath, bool fromConverter);
  int CheckOperand(CVRKUsedDeviceEntity* operand);

  CVRKDeviceContainer* m_pDeviceContainer;
  QString m_strStatement;
  QString m_strText;
  QString m_strLibraryPath;
  QString m_strFunctionName;
  std::array<QString, 32> m_strOperand;
  int m_nOperandCount = 0;
  std::array<CVRKUsedDeviceEntity*, 32> m_pCallOperand{};
  std::array<CVRKDeviceEntity*, 32> m_pFuncOperand{};
  QString m_strDownloadCode;
};

// The converter's hook for user-function cells, answering through the
// analyser with the project's device map.
class VRKUserFunctionCallCoder : public VRKUserFunctionCallHook {
 public:
  explicit VRKUserFunctionCallCoder(CVRKDeviceContainer* deviceMap) : m_pDeviceContainer(deviceMap) {}
  QString GetUserFunctionCallCode(const QString& statement) override;

 private:
  CVRKDeviceContainer* m_pDeviceContainer;
};

// Calling a function from the function list: what the function list dialog
// does with a statement and the chosen library file.
struct VRKUserFunctionCall {
  // The record for the caller: without header when the program already
  // defines the function. Null when nothing was produced.
  CVRKUserFuncEntity* record = nullptr;
  // Set when the record is the caller's (not taken by the program's
  // user-function manager).
  std::unique_ptr<CVRKUserFuncEntity> ownedRecord;
  // 1 when the dialog ends with OK.
  int ok = 0;
};

// Analyses the statement, then builds the call: the call box cells are
// appended to `cells` (owned by the caller); a first call also yields the
// definition (FUNC box, library body one line down, RET box), registers the
// function's label and gives the record to the program's user-function
// manager. Message 7522 when the name is a label that is no user function
// (the dialog stays open), 7524 when the library cannot be loaded (the
// dialog still ends with OK). The program container gives the device map,
// the instruction list's labels and the user-function manager.
VRKUserFunctionCall CallUserFunctionFromList(const QString& statement, const QString& libraryPath,
                                             CDiagramEntity* model, CDiagramEntityContainer* program,
                                             CObArray* cells);
