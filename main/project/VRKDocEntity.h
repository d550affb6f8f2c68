#pragma once
// One open project: everything the main program keeps for one controller
// program from the moment the project-file library has filled a
// CVRKProjectInfo until the project is closed.
//
//   auto project = std::make_unique<CVRKDocEntity>(&openProjects, id);
//   if (!project->BuildProject(std::move(info))) { /* reading failed: drop it */ }
//
// BuildProject makes the device map, the instruction catalogue, the program
// container, the lists and the label manager and links them; a new project
// then holds the END instruction and its default parameters, a project with
// a path reads its file. Views and documents hold only the project id; the
// project reaches its windows through kv::documentRegistry().
//
// The project owns its information, program container, parameter buffers,
// the nine lists and the records of its monitor, break-point and forced-I/O
// lists, the comment lists, label manager, device map and catalogue. It only
// points to the shared tool options and, while it is the connected project,
// to the connection manager.
//
// GUI thread only. Nothing here throws.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/device_map/ObArray.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKDeviceConfig.h"
#include "ladder_editor/model/VRKCommentData.h"
#include "main/project/VRKProjectFileFormat.h"

class CVRKAppCommand;
class CVRKCommManager;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKDocManager;
class CVRKLadderEntityContainer;
class CVRKLadderLabelManager;
class CVRKProjectInfo;
class CVRKProjectProperty;
class CVRKToolOption;
class VRKUserFunctionCallCoder;
class QObject;

namespace kv {
class ProjectVariableView;
}

class CVRKDocEntity : public CObject {
 public:
  // Both parameter buffers hold this many bytes; the image in the first
  // starts with its int32 length, which counts those four bytes.
  static constexpr int kParamBufferSize = 16384;
  static constexpr int kParamLengthSize = 4;
  // Parameter bytes a buffer can take after the length.
  static constexpr int kMaxParamBytes = kParamBufferSize - kParamLengthSize;
  // Hex digits in one download text of the parameter image (250 bytes).
  static constexpr int kParamHexTextLength = 500;
  // Ladder columns of the work area unless set.
  static constexpr int kDefaultLadderColumns = 8;

  // Nothing is built yet; the auto-save clock starts now.
  CVRKDocEntity(CVRKDocManager* owner, int projectId);
  // Deletes all the project owns, then its auto-save copy when one exists.
  ~CVRKDocEntity() override;
  CVRKDocEntity(const CVRKDocEntity&) = delete;
  CVRKDocEntity& operator=(const CVRKDocEntity&) = delete;

  // The application's tool options that every project points to (not owned;
  // the application sets them at start-up).
  static void SetSharedToolOption(CVRKToolOption* options);
  static CVRKToolOption* GetSharedToolOption();

  // ---- Building and the project file ----
  // Builds the project from the information and keeps it. A new project
  // (no path) gets the END instruction and its default parameters; a project
  // with a path reads its file. 1, or 0 when there is no information, the
  // project was built already or reading the file failed (the caller then
  // deletes the project).
  int BuildProject(std::unique_ptr<CVRKProjectInfo> info);
  // Builds the project from the information as BuildProject does, then
  // reads the file image (MakeProjectFileImage of the project it replaces,
  // perhaps of another controller type) in place of a file: 1, or 0 after
  // the reader's message. The download texts are made again for this
  // project's controller where they differ. The new-project flag stays as
  // the information has it.
  int BuildFromImage(std::unique_ptr<CVRKProjectInfo> info, const QByteArray& image);
  // The main program's sections of the project file: 1 done, 0 failed.
  // Reading checks the whole file before anything is built from it; a
  // refused file shows its message (9010, 9144 or 9011) and gives 0.
  int LoadProjectData();
  // Writes the whole file (header, the project-file library's blocks, the
  // sections) to a temporary file beside `path` and renames it over `path`,
  // so the target holds the old file or the new one. An empty path means
  // the information's path; the project then takes its name and path from
  // the information, after the write. On failure (9020, 9021) nothing of
  // the project changes. The header carries the project id.
  int SaveProjectData(const QString& path);
  // As SaveProjectData, with `headerId` in the header in place of the
  // project's id (a save under a new id; the caller sets it afterwards).
  int SaveProjectDataWithId(const QString& path, int headerId);
  // The auto-save copy: version 1; name, path, modified state and the
  // program's parameter data stay. 0 for an empty path.
  int SaveProjectDataTemp(const QString& path);
  // The whole file as a save writes it, in memory: 1, or 0 when a section
  // is over its limit (nothing is cut).
  int MakeProjectFileImage(int version, int headerId, QByteArray& out);
  // Reads a whole file image into the project as LoadProjectData reads the
  // file: 1, or 0 after message 9144 or 9011. When the ladder and the
  // instruction list read disagree (kv::CheckProgramAgreement), message 9012
  // says so, the ladder is made again from the list and the project is
  // marked modified (the file stays as it is). The stored download texts
  // are held against what their instructions make unless told not to (an
  // image of another controller type, whose texts are made again after).
  int ReadProjectFileImage(const QByteArray& bytes, bool compareDownloadTexts = true);
  // 1 when the last file read held a ladder and an instruction list that
  // disagreed.
  int ProgramPartsDisagreed() const { return programPartsDisagreed; }

  // The project's parameter window, before a download or an upload: its
  // motion form makes its motion data (1 without a window); the form says
  // whether the motion data may be downloaded (1 without a window); both
  // forms write their values into the image (1 when a window was found).
  int MakeParamMotionData();
  int IsParamMotionDownloadOK();
  int ReleaseParamWindowData();
  // Lets the parameter plug-in fill both parameter buffers; when the
  // library cannot be used, message 9143 and both buffers stay zero.
  void InitParamData(int series, int type);

  // ---- Auto-save ----
  // Writes the auto-save copy when `minutes` (> 0) have passed since the
  // project was made or last auto-saved.
  void AutoSaveIfDue(int minutes);
  // Writes the copy "$" + file name into the program directory's "Temp"
  // folder; the project file and the modified state stay as they are.
  // 1 when the copy was written.
  int AutoSaveToTemp();
  QString GetAutoSavePath() const { return autoSavePath; }

  // ---- Modified state ----
  int IsModified() const;
  void SetModified(int flag);

  // ---- Connection, monitoring, debugging ----
  // The id also goes to the device map.
  void SetProjectID(int id);
  void SetProjectName(const QString& name) { projectName = name; }
  // Binds (or, with null, unbinds) the connection manager and tells the
  // project's instruction-list editors.
  void SetCommManager(CVRKCommManager* manager);
  CVRKCommManager* GetCommManager() const { return commManager; }
  // Both act only while a connection manager is bound.
  void SetDebugMode(int flag);
  void SetMonitorMode(int flag);
  // The program's minimum number of ladder columns in the work area.
  void SetLadderColumnCount(int columns);

  // ---- After a program was read from the controller ----
  // A new empty program, empty lists and labels; the devices of the
  // variable list lose their names and comments.
  void ResetProgram();
  // Rebuilds the parameter image from controller hex texts: 1, or 0 when
  // they hold more than kMaxParamBytes bytes (the buffer is then zero).
  int SetParamFromHexTexts(const QStringList& texts);
  void ReparseParameterViews();
  // The parameter image as download texts of at most kParamHexTextLength
  // hex digits each; none for an empty or damaged image.
  void GetParamHexTexts(QStringList& texts) const;

  // ---- Variables and windows ----
  void AddVariableDevice(CVRKDeviceEntity* device);
  void RemoveVariableDevice(CVRKDeviceEntity* device);
  // Closes every window of the project: 1, or 0 when one stayed open (a
  // parameter window refused); windows after it are not asked.
  int CloseDocuments();
  QObject* FindProgramDocument(int id) const;
  kv::ProjectVariableView* FindVariableView() const;

  // ---- Getters ----
  CVRKDocManager* GetOwner() const { return owner; }
  int GetProjectID() const { return projectId; }
  QString GetProjectName() const { return projectName; }
  QString GetProjectPath() const { return projectPath; }
  CVRKProjectInfo* GetProjectInfo() const { return projectInfo.get(); }
  CVRKLadderEntityContainer* GetProgramContainer() const { return programContainer.get(); }
  unsigned char* GetParamBuffer() const { return paramBuffer.get(); }
  // Parameter window: the second buffer and the flag the library's Init clears.
  unsigned char* GetParamBuffer2() const { return paramBuffer2.get(); }
  int* GetModifiedFlag() { return &modified; }
  CVRKDeviceContainer* GetDeviceContainer() const { return deviceContainer.get(); }
  CVRKAppCommand* GetAppCommand() const { return appCommand.get(); }
  CVRKLadderLabelManager* GetLabelManager() const { return labelManager.get(); }
  CVRKRungCommentDataList* GetRungCommentList() const { return rungCommentList.get(); }
  CVRKLineCommentDataList* GetLineCommentList() const { return lineCommentList.get(); }
  CVRKToolOption* GetToolOption() const { return toolOption; }
  CVRKDataArray* GetVariableList() const { return variableList.get(); }
  CVRKDataArray* GetMonitorList() const { return monitorList.get(); }
  CVRKDataArray* GetSystemMonitorList() const { return systemMonitorList.get(); }
  CVRKDataArray* GetTimeChartList() const { return timeChartList.get(); }
  CVRKDataArray* GetTriggerList() const { return triggerList.get(); }
  CVRKDataArray* GetStepBreakList() const { return stepBreakList.get(); }
  CVRKDataArray* GetBitBreakList() const { return bitBreakList.get(); }
  CVRKDataArray* GetWordBreakList() const { return wordBreakList.get(); }
  CVRKDataArray* GetForcedIoList() const { return forcedIoList.get(); }
  int GetSeriesCode() const;
  int GetTypeCode() const;
  QString GetModelName() const;
  QString GetParamLibraryName() const;
  QString GetFirmwareAddressValue() const;
  int GetFirmwareOffset() const;
  // The configuration's used-device view records, one per device kind;
  // null before the build.
  const CVRKDeviceConfig::Array<CVRKUsedDeviceViewInfo>* GetUsedDeviceViewInfo() const;
  int IsNewProject() const;
  int IsLadderLanguage() const;

 private:
  // A new program container linked to the project's device map, catalogue,
  // label manager, tool options and connection manager.
  // Everything but the program's contents and the parameters: 1, or 0
  // without information or when built already.
  int BuildParts(std::unique_ptr<CVRKProjectInfo> info);
  std::unique_ptr<CVRKLadderEntityContainer> MakeProgramContainer();
  void BuildDeviceMap();
  void ZeroParamBuffers();
  // Empties the lists; the records of the monitor, break-point and
  // forced-I/O lists are deleted.
  void EmptyLists();
  // The twelve sections from the project; line comments of the cells are
  // gathered on the way.
  // With `withCells` 0 the cell and line-comment sections are left empty,
  // for a writer that streams the cell records itself (MakeCellRecords);
  // answers the number of cell records made.
  qsizetype MakeSections(kv::projfile::Sections& sections, int withCells = 1);
  QByteArray MakeCellSection(QByteArray& lineComments);
  // Appends each cell record, a folded run as one, to `records` and gathers
  // the line-comment records. With `flush`, a full chunk of records is handed
  // to it before the next record is made, and the rest at the end; it empties
  // the chunk and answers 0 when it could not take it. Answers the number of
  // records, or -1 when a flush failed.
  qsizetype MakeCellRecords(QByteArray& lineComments, QByteArray& records,
                            const std::function<int(QByteArray&)>& flush);
  // The numbers of cell records and line-comment records a save would make.
  void CountCellRecords(qsizetype& records, qsizetype& lineComments) const;
  QByteArray MakeLabelSection() const;
  // Builds the project's program and lists from checked sections; 0 when
  // the program image is refused (nothing else can fail after the checks).
  int ReadSections(const kv::projfile::Sections& sections);
  // Makes the program read one program: the ladder agrees with the list
  // and is bound to it, or is made again from the list. 0 (a damaged
  // file) when the list cannot be read back or the file has a ladder but no
  // list.
  int SettleProgramParts(bool fileHasList, bool compareDownloadTexts);
  void ReadCells(const QByteArray& section);
  void ReadLabels(const QByteArray& section);
  int WriteProjectFile(const QString& target, int version, int headerId);
  // 1 when the file with these sections and the cells' sections stays
  // within what its table can address.
  int CellsFitFile(const kv::projfile::Sections& sections) const;
  // Writes the cell records to `out` in chunks and gathers the line-comment
  // records; answers the number of cell records, or -1 when a write failed.
  qsizetype WriteCellRecords(QIODevice& out, QByteArray& lineComments);
  // Every list whose modified flag the project's own flag follows.
  std::vector<CVRKDataArray*> TrackedLists() const;

  CVRKDocManager* owner;
  int projectId;
  QString projectName;
  QString projectPath;
  // Destroyed last: the device map keeps the configuration's symbols.
  std::unique_ptr<CVRKProjectInfo> projectInfo;
  CVRKProjectProperty* property = nullptr;   // inside projectInfo
  CVRKDeviceConfig* deviceConfig = nullptr;  // inside projectInfo
  std::unique_ptr<CVRKDeviceContainer> deviceContainer;
  std::unique_ptr<CVRKAppCommand> appCommand;
  std::unique_ptr<CVRKLadderLabelManager> labelManager;
  std::unique_ptr<CVRKRungCommentDataList> rungCommentList;
  std::unique_ptr<CVRKLineCommentDataList> lineCommentList;
  std::unique_ptr<CVRKDataArray> variableList;
  std::unique_ptr<CVRKDataArray> monitorList;
  std::unique_ptr<CVRKDataArray> timeChartList;
  std::unique_ptr<CVRKDataArray> triggerList;
  std::unique_ptr<CVRKDataArray> stepBreakList;
  std::unique_ptr<CVRKDataArray> bitBreakList;
  std::unique_ptr<CVRKDataArray> wordBreakList;
  std::unique_ptr<CVRKDataArray> forcedIoList;
  std::unique_ptr<CVRKDataArray> systemMonitorList;
  std::unique_ptr<unsigned char[]> paramBuffer;
  std::unique_ptr<unsigned char[]> paramBuffer2;
  // The converter's coder of user-function calls, over the device map.
  std::unique_ptr<VRKUserFunctionCallCoder> userFunctionCoder;
  // Destroyed first: its cells and instruction list link into the rest.
  std::unique_ptr<CVRKLadderEntityContainer> programContainer;
  CVRKToolOption* toolOption = nullptr;
  int modified = 0;
  int programPartsDisagreed = 0;
  QString autoSavePath;
  qint64 lastSaveTick;
  CVRKCommManager* commManager = nullptr;
};
