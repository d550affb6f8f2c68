#pragma once
// What the two user-function dialogs decide, without their windows: the
// registration of selected cells as a library function (checks, mapping of
// every device to the virtual area, the rewritten instruction texts and the
// library file) and the function list (library names of the LIB folder,
// prefix search, the shown library and the name check of "Select").

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"

class CDiagramEntity;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKUsedDeviceEntity;
class CVRKUsefFuncDeviceConvTable;

namespace kv::userfunc {

inline constexpr int kMaxOperands = 16;

// "D1,D2,...,Dn"; empty below 1, at most sixteen operands.
QString FormatText(int count);
// The number typed into a count edit; 0 when it is not a number.
int CountFromText(const QString& text);
// "D%d: Bit Device" or "D%d: Word Device" for operand i (from 0).
QString OperandLine(int i, int isBit);
// The fixed texts.
QString SixteenOperandsText();   // "You are able to set the operand up to sixteen."
QString NoSuchInstructionText();  // "This instruction is not exist."

// The registration of selected cells as a user function. It owns the clones
// of the cells and of their used devices and the conversion records.
class Registration {
 public:
  Registration();
  ~Registration();
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

  // 0 when the name may name a library, else its message: 7511 length
  // (3 to 14), 7512 first character (a letter), 7513 other characters
  // (letters, digits, "_").
  static int CheckName(const QString& name);
  // The distinct used devices of the cells that have a device, in
  // selection order (the cells' own entities).
  static std::vector<CVRKUsedDeviceEntity*> DistinctDevices(const CObArray* cells);

  // Checks the name, the chosen operands (one entry per operand, null for
  // an operand without selection) and the selected cells, then clones the
  // cells and maps their devices. 0 on success, else the message shown:
  // 7511-7513, 7507 (no operand), 7508, 7509, 7505, 7510; -1 for more than
  // sixteen operands (no message). Earlier results are dropped first.
  int Prepare(const QString& name, const std::vector<CVRKUsedDeviceEntity*>& chosen, const CObArray* selected,
              CVRKDeviceContainer* deviceMap);
  // Writes the prepared function to the library file: 1 or 0.
  int Save(const QString& path, const QString& name, const QString& info);

  int GetOperandCount() const { return m_nOperandCount; }
  // The cloned cells (CDiagramEntity*) and conversion records
  // (CVRKUsefFuncDeviceConvTable*), owned here.
  const CObArray& GetClonedCells() const { return m_cloneArray; }
  const CObArray& GetConvTables() const { return m_convArray; }
  CVRKUsefFuncDeviceConvTable* GetConvTable(int i) const;

 private:
  void Clear();
  int Convert(const CObArray* selected, CVRKDeviceContainer* deviceMap);
  CVRKUsefFuncDeviceConvTable* FindRecord(const CVRKUsedDeviceEntity* entity) const;
  void AddRecord(CVRKUsedDeviceEntity* selection, CVRKDeviceEntity* device);
  void RewriteTexts(CVRKDeviceContainer* deviceMap);

  std::vector<std::unique_ptr<CDiagramEntity>> m_clones;
  std::vector<std::unique_ptr<CVRKUsedDeviceEntity>> m_devices;  // operands first, then the others
  std::vector<std::unique_ptr<CVRKUsefFuncDeviceConvTable>> m_records;
  CObArray m_cloneArray;
  CObArray m_convArray;
  int m_nOperandCount = 0;
};

// The function list: library names, prefix search and the shown library.
class FunctionList {
 public:
  // The library names of the folder: every "*.LIB" file (any case), upper
  // case, ".LIB" removed, in name order. `exists` tells whether the folder
  // was found.
  static QStringList LibraryNames(const QString& folder, bool* exists);
  // The first name that begins with the text (any case); -1 for none.
  static int FindPrefix(const QStringList& names, const QString& text);
  // The first word of a statement (up to the first blank).
  static QString FirstWord(const QString& statement);
  // The name of a chosen library file: the chosen path after the folder
  // and one separator, up to the first dot. Empty when the path does not
  // lie directly in the folder.
  static QString ChosenName(const QString& chosenPath, const QString& folder);
  // The name a file chosen by path shows: its file name in upper case with
  // its last four characters dropped when it contains ".LIB".
  static QString NameOfFile(const QString& path);

  // Whether the library `name` must be read to be shown: not for an empty
  // name, nor when its first word is the library shown.
  bool NeedsReading(const QString& name) const;
  void SetShown(const QString& name) { m_strShown = name; }
  QString GetShown() const { return m_strShown; }

 private:
  QString m_strShown;
};

}  // namespace kv::userfunc
