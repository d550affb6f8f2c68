#pragma once
// The instruction catalogue of one project: one instruction definition for
// every row of the compiled-in instruction table whose code the controller
// type offers, and the analyser of one mnemonic line.
//
// The main program builds it once per project:
//   CVRKAppCommand* catalogue = new CVRKAppCommand;
//   catalogue->Create(&instructionCodes, &deviceMap);
//   catalogue->SetLabelManager(&labels);
//   deviceMap.m_pAppCommand = catalogue;
//
// Analysis state: every operation that analyses a line (AppCommandAnal,
// GetCommandString, GetNmemonicCode (line), GetStepCount (line),
// ParsingProgram) replaces the state that the getters describe. Callers read
// what they need right after their own call. After a failed analysis the
// state describes no instruction (no entry, id 0, no operands, no download
// code, 0 steps); only the last error and the line as passed in remain.
//
// Failures are fixed English texts kept as the last error.

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"

class CVRKAppCommandEntity;
class CVRKAppCommandOperand;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKDrawAttr;
class CVRKLadderLabelManager;
class CVRKManyUseManager;
class CVRKUsedDeviceEntity;
class CWordArray;
struct VRK_APP_COMMAND_INFO;

namespace kv {
class LayoutCell;
}

class CVRKAppCommand : public CObject {
 public:
  // Tokens of one line: at most 39, each of at most 127 characters.
  static constexpr int kMaxToken = 39;
  static constexpr int kMaxTokenLength = 127;

  CVRKAppCommand();
  ~CVRKAppCommand() override;
  CVRKAppCommand(const CVRKAppCommand&) = delete;
  CVRKAppCommand& operator=(const CVRKAppCommand&) = delete;

  // ---- Building ----
  // Keeps the device map, loads the frequently used instructions (unless a
  // manager was set before), makes the instruction-box layout with its
  // compiled-in draw table and builds the catalogue from the table rows
  // whose code is in the list, in table order. A second call rebuilds it.
  // Returns 0 in every case.
  int Create(const CWordArray* ids, CVRKDeviceContainer* map);
  // Appends one definition per table row whose code is in the list.
  void InitializedAppCommand(const CWordArray* ids);
  // A definition filled from one table row (frequently-used mark 0).
  static std::unique_ptr<CVRKAppCommandEntity> CreateEntity(const VRK_APP_COMMAND_INFO& row);
  // Uses this manager (and its file) for the frequently used instructions,
  // as it is: set before Create, which then neither replaces nor loads it
  // (otherwise Create makes and loads the program directory's one).
  void SetManyUseManager(std::unique_ptr<CVRKManyUseManager> manager);

  // ---- Lookups ----
  // By name or display name (exact case) and operand count; FCALL and FUNC
  // match any count. Null with the last error set: "The operand you input is
  // incorrect." when the name exists with other counts, else the name
  // followed by " This instruction is unable to use. ".
  CVRKAppCommandEntity* Find(const QString& name, int operandCount);
  // The first definition with the code; null when none (last error kept).
  CVRKAppCommandEntity* Find(quint16 id) const;
  CVRKAppCommandEntity* GetAppCommandEntity(int i) const;
  int GetAppCommandEntityCount() const { return m_arrayCommand.GetSize(); }
  // The definitions (CVRKAppCommandEntity*), owned by the catalogue.
  const CObArray& GetArrayCommand() const { return m_arrayCommand; }
  CVRKDeviceContainer* GetOrvane() const { return m_pDeviceMap; }
  CVRKManyUseManager* GetManyUseManager() const { return m_pManyUse.get(); }

  // ---- Frequently used instructions (the manager's file) ----
  // Each returns the manager's result: 1, or 0 when its file could not be
  // changed (DeleteManyUseCommand also 0 when no item has the code) or
  // there is no manager yet. AddManyUseCommand does not mark the definition.
  int AddManyUseCommand(int id, const QString& name);
  int DeleteManyUseCommand(int id);
  // Empties the list and its file, then clears every definition's mark.
  int DeleteAllManyUseCommand();

  // ---- Analysis of one mnemonic line ----
  // 1 when the line names an instruction of the catalogue with valid
  // operands; 0 with the reason in GetLastError.
  int AppCommandAnal(const QString& line);
  quint16 GetCommandID() const { return m_wCommandID; }
  QString GetCommandName() const { return m_strCommandName; }
  // The definition of the analysed line; null when none.
  CVRKAppCommandEntity* GetAppCommandEntity() const { return m_pCurrent; }
  int GetOperandCount() const;
  // The operand objects (CVRKAppCommandOperand*), owned by the catalogue.
  const CObArray& GetOperand() const { return m_arrayOperand; }
  // Operand i's result; null past the operands.
  CVRKUsedDeviceEntity* GetUsedDeviceEntity(int i) const;
  int GetIsOutputCommand() const;
  int GetIsOnlyThisCommand() const;
  QString GetLastError() const { return m_strLastError; }

  void SetLabelManager(CVRKLadderLabelManager* labels) { m_pLabelManager = labels; }
  CVRKLadderLabelManager* GetLabelManager() const { return m_pLabelManager; }
  void SetLabelNo(int number) { m_nLabelNo = number; }
  int GetLabelNo() const { return m_nLabelNo; }
  void SetLabelName(const QString& name) { m_strLabelName = name; }
  QString GetLabelName() const { return m_strLabelName; }

  // ---- Command text and comparison forms ----
  // The normalised line (catalogue name and operand texts); empty when the
  // analysis fails.
  QString GetCommandString(const QString& line);
  // The same after rewriting the leading LOAD/AND/OR word (and DLOAD/DAND/
  // DOR) into form 0 LOAD, 1 OR or 2 AND; other forms leave the line as is.
  QString GetCommandString(const QString& line, int form);

  // ---- Download code, mnemonic text, step count ----
  // "%04X" of the code followed by each operand's download code; empty when
  // no instruction is analysed.
  QString GetDownloadCode() const;
  // Analyses the line: its download code, empty on failure. The second
  // argument is not used.
  QString GetNmemonicCode(const QString& line);
  QString GetNmemonicCode(const QString& line, int unused);
  // The line of the last analysis: normalised after a success, as passed in
  // after a failure.
  QString GetNmemonicCode() const { return m_strLineText; }
  // Steps of the analysed instruction; 0 when none.
  int GetStepCount() const;
  // Steps of the line: the last analysis's count when the line is its
  // normalised text, else the line is analysed (0 on failure).
  int GetStepCount(const QString& line);

  // ---- Ladder cells of the analysed line (the instruction-box layout) ----
  // The caller analyses the line first. The cells are clones of the model,
  // appended to `cells`, which the caller then owns; each returns 0. Nothing
  // is built before Create, without an analysed instruction or for NOP.
  // A contact or coil of the ladder code; the device is not used.
  int MakeAttrIOPoint(int ladderCode, CVRKDeviceEntity* device, kv::LayoutCell* model, CObArray& cells);
  // The instruction box; the definition and operands given are not used:
  // the box is the analysed line's.
  int MakeAttrCommand(CVRKAppCommandEntity* entry, CObArray* operands, kv::LayoutCell* model, CObArray& cells);
  int MakeAttrCommand(kv::LayoutCell* model, CObArray& cells);
  // Empties `positions` and fills it with the positions, in the order the
  // box's cells are built, of the cells that show the operands; returns
  // their number. Links show none; contacts and coils show their operand
  // in position 0; boxes as laid out for the analysed line.
  int GetOperandPos(kv::LayoutCell* cell, CWordArray& positions);
  // The layout; null before Create.
  CVRKDrawAttr* GetDrawAttr() const { return m_pDrawAttr.get(); }

  // ---- Uploaded program text ----
  // Parses the instruction at the start of the NUL-terminated hex text read
  // from the controller into a mnemonic line and analyses it. Returns the
  // characters it took; -1 for a text of fewer than 4 characters, a code
  // the catalogue lacks or a line that fails its analysis; 0 for a text that
  // ends inside a field or holds no hex digits where a value is read, an
  // unknown device, or a label that cannot be resolved (last error set).
  int ParsingProgram(const char* text);

 private:
  class UploadReader;

  void ClearCheckData();
  void ClearEntries();
  int anal_appcommand();
  int SpliteCommand();
  int CheckOperandCount();
  int CheckAndSetOperandProperty();
  int CheckUserFunctionOperands();
  int IsUseForDevice(int i, QString& token);
  static int IsCallLabelCommand(int id);
  CVRKAppCommandOperand* AddOperand(std::unique_ptr<CVRKAppCommandOperand> operand);
  int Fail(const char16_t* message);
  // Appends the text of an uploaded operand field to the line; 0 when the
  // field cannot be read or names a device the map lacks.
  int ReadUploadOperand(UploadReader& reader, QString& line, qint64& lastConstant) const;
  int ReadUploadArgument(UploadReader& reader, QString& line) const;

  static QString MakeLOAD(const QString& line);
  static QString MakeOR(const QString& line);
  static QString MakeAND(const QString& line);
  static QString GetCompareCommand(const QString& line);

  std::unique_ptr<CVRKManyUseManager> m_pManyUse;
  CVRKDeviceContainer* m_pDeviceMap = nullptr;
  std::vector<std::unique_ptr<CVRKAppCommandEntity>> m_entries;
  CObArray m_arrayCommand;  // the same definitions, for walking callers
  std::unique_ptr<CVRKDrawAttr> m_pDrawAttr;

  // Analysis state.
  quint16 m_wCommandID = 0;
  QString m_strCommandName;
  CVRKAppCommandEntity* m_pCurrent = nullptr;
  QString m_strLineText;
  int m_nOperandCount = 0;
  std::vector<std::unique_ptr<CVRKAppCommandOperand>> m_operands;
  CObArray m_arrayOperand;  // the same operands, for callers
  int m_nTokenCount = 0;
  std::array<QString, kMaxToken + 1> m_strToken;
  QString m_strLastError;
  CVRKLadderLabelManager* m_pLabelManager = nullptr;
  int m_nLabelNo = -1;
  QString m_strLabelName;
  const CWordArray* m_pLabelOperandKinds = nullptr;
};
