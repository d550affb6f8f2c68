#pragma once
// One user-function library file (.LIB): reading and writing.
//
// Layout (integers 32-bit little-endian): "VRKLIBFILE", version 100, name
// (20 bytes, Korean code page), information text (256 bytes), operand count
// k at 290, device record count n at 294, n records of 12 bytes (is-bit
// flag, device code, address), cell count m, m cell records of 576 bytes.
// Cell lines are relative to the first cell.
//
// Library files live in the LIB folder of the program directory. The
// readers refuse (message 7537, result 0) any file whose counts do not fit
// its length; no byte past the file is read.

#include <QString>

#include <array>

#include "foundation/device_map/ObArray.h"

class CVRKDeviceContainer;
class CVRKDeviceEntity;

class CVRKLadderLib : public CObject {
 public:
  static constexpr int kMaxOperands = 16;
  static constexpr int kHeaderSize = 298;
  static constexpr int kDeviceRecordSize = 12;

  CVRKLadderLib() = default;
  ~CVRKLadderLib() override = default;

  // The LIB folder: the program directory followed by "LIB", or the folder
  // set by SetLibraryDirectory.
  static QString GetLibraryDirectory();
  // Points the library files at another folder; empty restores the program
  // directory. Returns the previous setting.
  static QString SetLibraryDirectory(const QString& directory);
  // "<LIB folder>/<name>.LIB"; empty for an empty name or one holding "/",
  // "\" or "..".
  static QString GetLibraryFilePath(const QString& name);

  // Both arrays stay the caller's. Cells: CDiagramEntity*; devices: on
  // saving CVRKUsefFuncDeviceConvTable*, on loading the bound
  // CVRKDeviceEntity* (null for devices the map does not know).
  void SetData(CObArray* cells, CObArray* devices) {
    m_pCells = cells;
    m_pDevices = devices;
  }
  // Writes the file whole or not at all; 1 on success. The cells' lines are
  // made relative to the first cell.
  int Save(const QString& path, const QString& functionName);
  // 1 on success. 0 for a missing or unreadable file, for a file that is no
  // library (message 7537), and when an operand names a device the map does
  // not know. Nothing is appended on failure.
  int Load(const QString& path, CVRKDeviceContainer* deviceMap);
  // The operand count; 0 when the file cannot be read or is no library
  // (message 7537), -1 when it does not exist.
  int LoadUserFunctionUsage(const QString& path);

  QString GetFunctionName() const { return m_strFunctionName; }
  QString GetLibInfo() const { return m_strLibInfo; }
  void SetLibInfo(const QString& text) { m_strLibInfo = text; }
  int GetOperandCount() const { return m_nOperandCount; }
  int IsBitDevice(int i) const;
  // Entry i of the device array; null outside it.
  CVRKDeviceEntity* GetDeviceEntity(int i) const;

 private:
  QString m_strFunctionName;
  CObArray* m_pCells = nullptr;
  CObArray* m_pDevices = nullptr;
  int m_nOperandCount = 0;
  int m_nRecordCount = 0;
  std::array<int, 32> m_nOperandKinds{};
  QString m_strLibInfo;
};
