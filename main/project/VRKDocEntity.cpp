/*
 * Holds one project and the objects built from its information: device map, instruction catalogue,
 * labels, record lists, parameter buffers and the ladder program. They refer to each other by
 * plain pointers, so order matters: BuildParts makes the lists and the map first, then the
 * catalogue, then the program, and teardown starts with the program. After that the project starts
 * empty, is loaded from its path or is read from an image. Connection, debug and monitor changes
 * go to the program and to the open views, which the document registry finds by project id.
 */
#include "main/project/VRKDocEntity.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "comm/VRKCommManager.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKFileDirUtility.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/mnemonic/ProgramAgreement.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKUserFunctionAnal.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/project/document_registry.h"
#include "main/project/parameter_plugin.h"
#include "platform/clock.h"
#include "platform/message_traits.h"
#include "platform/paths.h"
#include "platform/wait_cursor.h"

namespace {

// Not owned here. A project takes the pointer over in BuildParts, so setting another one later
// does not reach projects already built.
CVRKToolOption* g_sharedToolOption = nullptr;

// 64 bits wide so that the product with an int of minutes cannot overflow: 35792 minutes are
// already 2147520000 ms, more than a 32-bit int holds.
constexpr qint64 kMillisecondsPerMinute = 60000;

// The last component of a stored name: the auto-save copy always lands in
// the Temp folder, whatever folders a name read from a file carries.
QString BareFileName(const QString& name) {
  // Either separator may occur, so the later one counts. Without any, both searches give -1 and
  // mid(0) returns the whole name; a name ending in a separator gives an empty text.
  const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  return name.mid(slash + 1);
}

}  // namespace

// The clock starts at construction, so the first auto-save comes due one full interval later.
// Nothing else is built until BuildParts receives the project information.
CVRKDocEntity::CVRKDocEntity(CVRKDocManager* ownerList, int id)
    : owner(ownerList), projectId(id), lastSaveTick(kv::tickCount()) {}

CVRKDocEntity::~CVRKDocEntity() {
  if (projectInfo) {
    // The program first: its cells and instruction list link into the
    // device map, the catalogue and the labels.
    if (deviceContainer) deviceContainer->m_pProgramContainer = nullptr;
    // The map's pointer to the program is cleared just before, so nothing can reach the program
    // through the map while it is being destroyed.
    programContainer.reset();
    EmptyLists();
  }
  // The path is empty unless an auto-save was tried. The copy is removed only here, so it stays on
  // disk if the program ends without running this destructor.
  if (!autoSavePath.isEmpty()) QFile::remove(kv::resolvePath(autoSavePath));
}

void CVRKDocEntity::SetSharedToolOption(CVRKToolOption* options) { g_sharedToolOption = options; }

CVRKToolOption* CVRKDocEntity::GetSharedToolOption() { return g_sharedToolOption; }

// ---------------------------------------------------------------------------
// Building

int CVRKDocEntity::BuildProject(std::unique_ptr<CVRKProjectInfo> info) {
  // A failed load further down leaves the parts in place, and BuildParts refuses a second call, so
  // another attempt needs a new object.
  if (!BuildParts(std::move(info))) return 0;
  // No path means a project not yet stored: it gets just an end instruction and initial parameters
  // instead of data from a file.
  if (projectPath.isEmpty()) {
    if (CVRKLadderCmtManager* grid = programContainer->GetDataCmt()) grid->AddEndAppCmd(0, 0);
    InitParamData(property->seriesCode, property->typeCode);
    return 1;
  }
  return LoadProjectData() == 1 ? 1 : 0;
}

int CVRKDocEntity::BuildFromImage(std::unique_ptr<CVRKProjectInfo> info, const QByteArray& image) {
  if (!BuildParts(std::move(info))) return 0;
  const int newProject = projectInfo->IsNewProject();
  // The image may be of another controller type, whose download texts take
  // another form: they are made again for this one once the image is read.
  const int read = ReadProjectFileImage(image, false);
  // A failed read leaves before the download texts and the new-project mark are touched.
  if (read != 1) return 0;
  if (CVRKLadderCmtNMManager* list = programContainer->GetLadderCmtNMManager()) kv::MakeDownloadTextsAgain(*list);
  // The read settles the project as saved; what it was stays.
  projectInfo->SetNewProject(newProject);
  return 1;
}

int CVRKDocEntity::BuildParts(std::unique_ptr<CVRKProjectInfo> info) {
  // Works once per object. A second call would replace lists and a map that the program still
  // points into.
  if (!info || projectInfo) return 0;
  projectInfo = std::move(info);
  // property and deviceConfig point into projectInfo and stay valid only as long as it is kept.
  property = projectInfo->property.get();
  deviceConfig = projectInfo->deviceConfig.get();
  projectName = property->fileName;
  projectPath = property->pathName;

  paramBuffer = std::make_unique<unsigned char[]>(kParamBufferSize);
  paramBuffer2 = std::make_unique<unsigned char[]>(kParamBufferSize);

  // The lists must exist before BuildDeviceMap, which hands the addresses of variableList and
  // forcedIoList to the map.
  variableList = std::make_unique<CVRKDataArray>();
  monitorList = std::make_unique<CVRKDataArray>();
  timeChartList = std::make_unique<CVRKDataArray>();
  triggerList = std::make_unique<CVRKDataArray>();
  stepBreakList = std::make_unique<CVRKDataArray>();
  bitBreakList = std::make_unique<CVRKDataArray>();
  wordBreakList = std::make_unique<CVRKDataArray>();
  forcedIoList = std::make_unique<CVRKDataArray>();
  systemMonitorList = std::make_unique<CVRKDataArray>();
  rungCommentList = std::make_unique<CVRKRungCommentDataList>();
  lineCommentList = std::make_unique<CVRKLineCommentDataList>();
  labelManager = std::make_unique<CVRKLadderLabelManager>();

  toolOption = g_sharedToolOption;
  ZeroParamBuffers();

  BuildDeviceMap();

  CWordArray ids;
  for (quint16 id : projectInfo->appCommands) ids.Add(id);
  // The catalogue is created over the finished map and is then given the labels.
  // MakeProgramContainer passes it on, so it has to be ready before that call.
  appCommand = std::make_unique<CVRKAppCommand>();
  appCommand->Create(&ids, deviceContainer.get());
  appCommand->SetLabelManager(labelManager.get());

  userFunctionCoder = std::make_unique<VRKUserFunctionCallCoder>(deviceContainer.get());
  programContainer = MakeProgramContainer();
  // The map is built first and so can learn of the catalogue and the program only now. commManager
  // may still be null; SetCommManager passes a later one on.
  deviceContainer->m_pAppCommand = appCommand.get();
  deviceContainer->m_pProgramContainer = programContainer.get();
  deviceContainer->m_pCommManager = commManager;
  return 1;
}

void CVRKDocEntity::BuildDeviceMap() {
  const CVRKDeviceConfig& config = *deviceConfig;
  deviceContainer = std::make_unique<CVRKDeviceContainer>(projectId, property->seriesCode);
  CVRKDeviceContainer& map = *deviceContainer;
  map.SetArrayEffectIODevice(forcedIoList.get());
  // The codes are cut to 16 bits: a -1 would reach the map as 65535.
  map.SetVirtualBitDeviceID(static_cast<unsigned short>(config.virtualBitCode));
  map.SetVirtualWordDeviceID(static_cast<unsigned short>(config.virtualWordCode));
  map.SetUnknownBitDeviceID(static_cast<unsigned short>(config.unknownBitCode));
  map.SetUnknownWordDeviceID(static_cast<unsigned short>(config.unknownWordCode));
  map.SetIndexRegisterDeviceID(static_cast<unsigned short>(config.indexRegisterCode));
  map.SetSpecialFlagBitDeviceID(static_cast<unsigned short>(config.specialFlagBitCode));
  map.SetSpecialFlagWordDeviceID(static_cast<unsigned short>(config.specialFlagWordCode));
  map.SetGpUBDeviceID(static_cast<unsigned short>(config.gpUBCode));
  map.SetGpUWDeviceID(static_cast<unsigned short>(config.gpUWCode));

  // The definitions come before the special devices, which are looked up in the map further down.
  // Empty entries are skipped here and in the other lists.
  for (const auto& definition : config.deviceDefinitions) {
    if (definition) map.Create(*definition);
  }
  for (const auto& range : config.ubuwRanges) {
    if (!range) continue;
    map.SetDeviceRange(range->startAddr, range->endAddr, static_cast<unsigned short>(range->firstCode),
                       static_cast<unsigned short>(range->secondCode));
  }
  // The map keeps the symbols (they stay in the configuration), not the list.
  CObArray symbols;
  for (const auto& symbol : config.deviceSymbols) {
    if (symbol) symbols.Add(symbol.get());
  }
  map.AddSymbol(&symbols);
  map.SetArrayVariable(variableList.get());

  for (const auto& special : config.specialDevices) {
    if (!special || special->code < 0) continue;
    // Name and comment are put on the map's own device. An address the map does not know gives
    // null and is left out.
    CVRKDeviceEntity* entity = map.GetDeviceEntity(special->code, special->address);
    if (entity == nullptr) continue;
    entity->SetSpecialDeviceEntity(1);
    entity->SetVariable(special->variable);
    entity->SetComment(special->comment);
    map.AddSpecialDevice(entity);
  }
}

// Shared by the first build and ResetProgram, so a replaced program gets the same links. Map,
// catalogue, labels and user function coder must be in place before, and the caller still has to
// set the map's pointer to the new program.
std::unique_ptr<CVRKLadderEntityContainer> CVRKDocEntity::MakeProgramContainer() {
  auto container = std::make_unique<CVRKLadderEntityContainer>();
  container->SetMaxSteps(deviceConfig->programSteps);
  container->SetDeviceContainer(deviceContainer.get());
  container->SetAppCommand(appCommand.get());
  container->SetLadderLabelManager(labelManager.get());
  container->SetToolOption(toolOption);
  container->SetCommManager(commManager);
  if (CVRKLadderCmtNMManager* list = container->GetLadderCmtNMManager()) {
    list->SetUserFunctionCallHook(userFunctionCoder.get());
  }
  return container;
}

void CVRKDocEntity::InitParamData(int series, int type) {
  if (!paramBuffer || !paramBuffer2) return;
  kv::ParameterPlugin* plugin = kv::parameterPlugin();
  // Without a plugin the buffers stay as they are and no message appears.
  if (plugin == nullptr) return;
  if (plugin->init(GetParamLibraryName(), paramBuffer.get(), paramBuffer2.get(), deviceContainer.get(), series,
                   type, &modified)) {
    return;
  }
  // A failed init may have filled part of the buffers, so both are cleared before the user is
  // told.
  ZeroParamBuffers();
  CVRKMessageStr().VRKMessageBox(VRKKelvarionMessages::kParamLibraryNotLoaded, VRKMessageMessages::kCaption);
}

void CVRKDocEntity::ZeroParamBuffers() {
  // This also clears the length at the start of the buffer, and GetParamHexTexts takes a length of
  // 0 as no parameters.
  if (paramBuffer) std::memset(paramBuffer.get(), 0, kParamBufferSize);
  if (paramBuffer2) std::memset(paramBuffer2.get(), 0, kParamBufferSize);
}

// ---------------------------------------------------------------------------
// Auto-save

void CVRKDocEntity::AutoSaveIfDue(int minutes) {
  // Zero or a negative number of minutes switches auto-save off. With 10, a save comes due once
  // 600000 ms have passed since the last one.
  if (minutes <= 0 || !projectInfo) return;
  if (kv::millisecondsSince(lastSaveTick) < minutes * kMillisecondsPerMinute) return;
  AutoSaveToTemp();
  // The interval starts again whatever the save returned, so the next attempt comes a full
  // interval later.
  lastSaveTick = kv::tickCount();
}

int CVRKDocEntity::AutoSaveToTemp() {
  if (!projectInfo) return 0;
  const CVRKFileDirUtility directories;
  const QString programDirectory = directories.GetExeModuleDirectory();
  if (programDirectory.isEmpty()) return 0;
  // The parts are joined without a separator, so the program directory has to end in one.
  const QString folder = programDirectory + QStringLiteral("Temp/");
  directories.MakeDirectory(folder);
  QString name = BareFileName(property->fileName);
  if (name.isEmpty()) name = BareFileName(projectName);
  // Kept in the member because the destructor deletes the file by this path. The $ keeps the
  // copy's name apart from the project's own file name.
  autoSavePath = folder + QLatin1Char('$') + name;

  kv::ScopedWaitCursor wait;
  return SaveProjectDataTemp(autoSavePath);
}

// ---------------------------------------------------------------------------
// Modified state

std::vector<CVRKDataArray*> CVRKDocEntity::TrackedLists() const {
  // The lists whose changes make the project count as modified. triggerList is not among them,
  // though SetModified sets its flag as well. Before the build the entries are null, so callers
  // test each one.
  return {variableList.get(), monitorList.get(),   timeChartList.get(), stepBreakList.get(),
          bitBreakList.get(), wordBreakList.get(), forcedIoList.get()};
}

int CVRKDocEntity::IsModified() const {
  if (!projectInfo) return 0;
  if (programContainer && programContainer->IsModified()) return 1;
  if (modified) return 1;
  for (const CVRKDataArray* list : TrackedLists()) {
    if (list != nullptr && list->IsModified()) return 1;
  }
  // The tool options are shared, so a change in them marks each project that holds them as
  // modified.
  return toolOption != nullptr && toolOption->IsModified() ? 1 : 0;
}

void CVRKDocEntity::SetModified(int flag) {
  if (!projectInfo) return;
  // The new-project mark moves with the flag, so SetModified(0) also ends the new state. A caller
  // that wants to keep it has to save it first, as BuildFromImage does.
  projectInfo->SetNewProject(flag);
  if (programContainer) programContainer->SetModified(flag);
  modified = flag;
  std::vector<CVRKDataArray*> lists = TrackedLists();
  lists.push_back(triggerList.get());
  for (CVRKDataArray* list : lists) {
    if (list != nullptr) list->SetModified(flag);
  }
  if (toolOption != nullptr) toolOption->SetModified(flag);
}

// ---------------------------------------------------------------------------
// Connection, monitoring, debugging

void CVRKDocEntity::SetProjectID(int id) {
  // The registry lookups below use this id, so after the change they find the views registered
  // under the new one.
  projectId = id;
  if (deviceContainer) deviceContainer->SetProjectID(id);
}

void CVRKDocEntity::SetCommManager(CVRKCommManager* manager) {
  // Kept here as well because MakeProgramContainer gives it to a program made later. Null means
  // that the connection has ended, and the editors are then sent UM_COMM_END.
  commManager = manager;
  if (deviceContainer) deviceContainer->m_pCommManager = manager;
  if (programContainer) programContainer->SetCommManager(manager);
  for (QObject* editor : kv::documentRegistry().MnemonicEditors(projectId)) {
    if (editor == nullptr) continue;
    if (manager != nullptr) {
      kv::send<kv::wm::UM_COMM_START>(editor, {}, manager);
    } else {
      kv::send<kv::wm::UM_COMM_END>(editor);
    }
  }
}

void CVRKDocEntity::SetDebugMode(int flag) {
  if (commManager == nullptr || !programContainer) return;
  commManager->SetDebugMode(flag);
  programContainer->SetDebugMode(flag);
  // The ladder views' editors compare with the focused window as it is
  // kept; the instruction-list editors are message targets (QObject).
  const QObject* focus = programContainer->GetCurrFocusWindow();
  // By now the manager and the program have already changed mode. Without a focused window only
  // the view updates and the repaint message are left out.
  if (focus == nullptr) return;
  const QObject* focusObject = programContainer->GetCurrFocusObject();

  kv::DocumentRegistry& registry = kv::documentRegistry();
  for (kv::ProjectLadderView* view : registry.LadderViews(projectId)) {
    if (view == nullptr) continue;
    if (flag) {
      // All ladder views of the project enter the debug display, and the argument is 1 just for
      // the one with the focus. Of the instruction-list editors, only the focused one is told.
      view->StartDebugDisplay(view->GetEditorWindow() == focus ? 1 : 0);
    } else {
      view->EndDebugDisplay();
    }
  }
  for (QObject* editor : registry.MnemonicEditors(projectId)) {
    if (editor != nullptr && editor == focusObject) {
      if (flag) {
        kv::send<kv::wm::UM_DEBUG_START>(editor);
      } else {
        kv::send<kv::wm::UM_DEBUG_END>(editor);
      }
    }
  }
  kv::sendToMain<kv::wm::UM_REPAINT_PROJECT_VIEWS>();
}

void CVRKDocEntity::SetMonitorMode(int flag) {
  if (commManager == nullptr || !programContainer) return;
  commManager->MonitorStart(flag);
  // Debugging does not outlive monitoring: stopping the monitor also ends debug mode on the
  // connection.
  if (!flag) commManager->SetDebugMode(0);
  programContainer->SetMonMode(flag);
  for (QObject* editor : kv::documentRegistry().MnemonicEditors(projectId)) {
    if (editor == nullptr) continue;
    if (flag) {
      kv::send<kv::wm::UM_MONITOR_START>(editor);
    } else {
      kv::send<kv::wm::UM_MONITOR_END>(editor);
    }
  }

}

void CVRKDocEntity::SetLadderColumnCount(int columns) {
  if (programContainer) programContainer->SetMinWorkAreaWidth(columns);
}

// ---------------------------------------------------------------------------
// After a program was read from the controller

void CVRKDocEntity::ResetProgram() {
  if (!projectInfo) return;
  // The same order as in the destructor: the map forgets the program, the program goes, and only
  // then are the lists it may link into emptied.
  deviceContainer->m_pProgramContainer = nullptr;
  programContainer.reset();

  for (CObject* object : *variableList) {
    if (auto* device = dynamic_cast<CVRKDeviceEntity*>(object)) {
      // Names and comments sit on the devices, and the map with its devices stays. Emptying the
      // list alone would leave the old texts on them.
      device->SetVariable(QString());
      device->SetComment(QString());
    }
  }
  EmptyLists();

  auto labels = std::make_unique<CVRKLadderLabelManager>();
  // The catalogue is pointed at the new labels before the assignment below frees the old ones. The
  // program is made after that, as it takes the address from labelManager.
  appCommand->SetLabelManager(labels.get());
  labelManager = std::move(labels);
  programContainer = MakeProgramContainer();
  deviceContainer->m_pProgramContainer = programContainer.get();
}

void CVRKDocEntity::EmptyLists() {
  // A record may stand in a list twice; each is deleted once.
  std::unordered_set<CObject*> records;
  // Only the records of these five lists are deleted. The variable, system monitor, time chart and
  // trigger lists are emptied below without deleting what they hold.
  for (CVRKDataArray* list :
       {monitorList.get(), stepBreakList.get(), bitBreakList.get(), wordBreakList.get(), forcedIoList.get()}) {
    if (list == nullptr) continue;
    for (CObject* record : *list) {
      if (record != nullptr) records.insert(record);
    }
  }
  // From here until RemoveAll below, the lists hold pointers to deleted records, so nothing may
  // walk them in between.
  for (CObject* record : records) delete record;
  for (CVRKDataArray* list :
       {variableList.get(), monitorList.get(), systemMonitorList.get(), timeChartList.get(), triggerList.get(),
        stepBreakList.get(), bitBreakList.get(), wordBreakList.get(), forcedIoList.get()}) {
    if (list != nullptr) list->RemoveAll();
  }
  // The comment lists own their records.
  if (rungCommentList) {
    for (CObject* record : *rungCommentList) delete record;
    rungCommentList->RemoveAll();
  }
  if (lineCommentList) {
    for (CObject* record : *lineCommentList) delete record;
    lineCommentList->RemoveAll();
  }
}

int CVRKDocEntity::SetParamFromHexTexts(const QStringList& texts) {
  if (!paramBuffer) return 0;
  // Cleared before the checks, so a text that is too long returns 0 and leaves an empty buffer,
  // not the previous parameters.
  std::memset(paramBuffer.get(), 0, kParamBufferSize);
  qsizetype digits = 0;
  // Digits are counted over all texts because a byte may be split between two of them: "1A2" and
  // "B" give the bytes 1A and 2B.
  for (const QString& text : texts) digits += text.size();
  // An odd last digit makes no byte.
  const qsizetype bytes = digits / 2;
  if (bytes > kMaxParamBytes) return 0;
  // No bytes at all is a success; the length stays 0, which stands for no parameters.
  if (bytes == 0) return 1;

  const QString all = texts.join(QString());
  const CVRKHexaConv conv;
  for (qsizetype i = 0; i < bytes; ++i) {
    paramBuffer[static_cast<std::size_t>(kParamLengthSize + i)] =
        conv.HexaAsciiToByte(all, static_cast<int>(2 * i));
  }
  // The stored length counts its own field as well as the bytes. GetParamHexTexts relies on this
  // when it runs from kParamLengthSize up to length.
  const qint32 length = static_cast<qint32>(kParamLengthSize + bytes);
  std::memcpy(paramBuffer.get(), &length, sizeof length);
  return 1;
}

void CVRKDocEntity::ReparseParameterViews() {
  for (QObject* view : kv::documentRegistry().ParameterTabViews(projectId)) {
    if (view != nullptr) kv::send<kv::wm::UM_PARAM_VIEW_REPARSE>(view);
  }
}

void CVRKDocEntity::GetParamHexTexts(QStringList& texts) const {
  texts.clear();
  if (!paramBuffer) return;
  qint32 length = 0;
  // Copied out because the buffer is plain bytes; SetParamFromHexTexts stores the number in the
  // same form.
  std::memcpy(&length, paramBuffer.get(), sizeof length);
  // 0: no parameters yet; anything outside the buffer is no image.
  if (length < kParamLengthSize || length > kParamBufferSize) return;

  static constexpr char kDigits[] = "0123456789ABCDEF";
  QString text;
  text.reserve(kParamHexTextLength);
  for (int i = kParamLengthSize; i < length; ++i) {
    const unsigned char byte = paramBuffer[static_cast<std::size_t>(i)];
    // High half first: 3F becomes the digits 3 and F. Each byte adds two digits, and a text is
    // handed over once it reaches kParamHexTextLength.
    text += QLatin1Char(kDigits[byte >> 4]);
    text += QLatin1Char(kDigits[byte & 0x0F]);
    if (text.size() >= kParamHexTextLength) {
      texts.append(text);
      text.clear();
    }
  }
  // The last, shorter text. Nothing is added when the bytes filled the previous text exactly, or
  // when the image holds only its length.
  if (!text.isEmpty()) texts.append(text);
}

// ---------------------------------------------------------------------------
// Variables and windows

void CVRKDocEntity::AddVariableDevice(CVRKDeviceEntity* device) {
  if (device == nullptr || !variableList) return;
  // A device is listed once, but its row is updated in either case, so the call also serves to
  // show a changed name or comment.
  if (variableList->Find(device) < 0) variableList->Add(device);
  if (kv::ProjectVariableView* view = FindVariableView()) view->UpdateDeviceRow(device);
}

void CVRKDocEntity::RemoveVariableDevice(CVRKDeviceEntity* device) {
  if (device == nullptr || !variableList) return;
  const int index = variableList->Find(device);
  // A device that is not listed leaves the view alone. Removing one takes it off the list and out
  // of the view but does not delete it.
  if (index < 0) return;
  variableList->RemoveAt(index);
  if (kv::ProjectVariableView* view = FindVariableView()) view->DeleteDeviceRow(device);
}

int CVRKDocEntity::CloseDocuments() {
  kv::DocumentRegistry& registry = kv::documentRegistry();
  // Remembers the document last asked to close. It is only compared, never used, because the
  // object may be gone by then. On a refusal, the frames closed before it stay closed.
  const QObject* asked = nullptr;
  while (QObject* document = registry.FindProjectDocument(projectId)) {
    // A frame that refused to close would be found again for ever; a
    // registry that reports success but keeps the document ends the same.
    if (document == asked || registry.CloseDocumentFrame(document) == 0) return 0;
    asked = document;
  }
  return 1;
}

QObject* CVRKDocEntity::FindProgramDocument(int id) const {
  // Searches by the id passed in, not by this project's own id as the other lookups do.
  return kv::documentRegistry().FindProgramDocument(id);
}

kv::ProjectVariableView* CVRKDocEntity::FindVariableView() const {
  // Null when the registry finds no such view; both callers test for it.
  return kv::documentRegistry().FindVariableView(projectId);
}

// ---------------------------------------------------------------------------
// Getters of the information

int CVRKDocEntity::GetSeriesCode() const { return property != nullptr ? property->seriesCode : 0; }

// Like the other getters here, answers with an empty value while there is no project information
// to read.
int CVRKDocEntity::GetTypeCode() const { return property != nullptr ? property->typeCode : 0; }

QString CVRKDocEntity::GetModelName() const { return property != nullptr ? property->typeName : QString(); }

QString CVRKDocEntity::GetParamLibraryName() const {
  return deviceConfig != nullptr ? deviceConfig->parameterDll : QString();
}

QString CVRKDocEntity::GetFirmwareAddressValue() const {
  return deviceConfig != nullptr ? deviceConfig->firmwareAddress : QString();
}

int CVRKDocEntity::GetFirmwareOffset() const { return deviceConfig != nullptr ? deviceConfig->firmwareOffset : 0; }

const CVRKDeviceConfig::Array<CVRKUsedDeviceViewInfo>* CVRKDocEntity::GetUsedDeviceViewInfo() const {
  // Points into the project's configuration, so the caller must not keep it longer than this
  // object.
  return deviceConfig != nullptr ? &deviceConfig->usedDeviceViews : nullptr;
}

int CVRKDocEntity::IsNewProject() const { return projectInfo ? projectInfo->IsNewProject() : 0; }

// Language 0 is ladder. Without project information the answer is 0, the same as for another
// language.
int CVRKDocEntity::IsLadderLanguage() const { return property != nullptr && property->language == 0 ? 1 : 0; }
