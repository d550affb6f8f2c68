/*
 * Backs the dialogs that edit one ladder cell: one form takes a device with its variable name and
 * comment, the other takes a typed application instruction. Open loads a form from the cell and
 * the device map, the edit handlers keep its texts in step, and Accept checks the input and
 * appends newly built cells to the caller's array. Accept answers with an Ending: StayOpen keeps
 * the dialog up, Ok means cells were appended, and Cancel means the caller has no cells to place.
 * Both forms go through the instruction catalogue of the device map, which holds the result of its
 * latest analysis, so calls that read that result must directly follow AppCommandAnal.
 */
#include "ladder_editor/editor/CellPropertyForms.h"

#include <QDesktopServices>
#include <QFileInfo>

#include <memory>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "platform/message_box.h"
#include "platform/message_traits.h"
#include "platform/paths.h"

namespace kv::cellprops {

namespace Msg = VRKTovicLadderEditorMessages;

namespace {

// Command IDs that InstructionForm::Accept compares with the first cell it built.
constexpr int kMCS = 0x940;
constexpr int kMCR = 0x941;

// One text shared by all instruction forms for as long as the program runs. As a function-local
// static it is constructed on first use, so start-up order does not matter.
QString& RememberedTextBuffer() {
  static QString text;
  return text;
}

InstructionForm::Opener& HelpOpener() {
  static InstructionForm::Opener opener;
  return opener;
}

// Offers Yes, No and Cancel and returns the answer as an int. Callers go on only for Yes, so No
// and Cancel have the same effect.
int Ask(int id) {
  return CVRKMessageStr().VRKMessageBox(id, VRKMessageMessages::kCaption, nullptr, kv::Buttons::YesNoCancel,
                                        kv::Icon::Question);
}

CVRKDeviceEntity* FindByVariable(CObArray* devices, const QString& text) {
  if (devices == nullptr) return nullptr;
  for (CObject* object : *devices) {
    auto* device = dynamic_cast<CVRKDeviceEntity*>(object);
    if (device != nullptr && device->GetVariable().compare(text, Qt::CaseInsensitive) == 0) return device;
  }
  return nullptr;
}

// The number at the start of the text, as the C library reads one: leading
// digits only, 0 when there are none. Larger numbers than any table holds
// are kept large.
int LeadingNumber(const QString& text) {
  // Stopping once the value passes 1000000 keeps the int from overflowing: the largest value that
  // can be reached is 1000000 * 10 + 9. "12A" gives 12, "A12" gives 0.
  int value = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    value = value * 10 + (c.unicode() - u'0');
    if (value > 1000000) break;
  }
  return value;
}

}  // namespace

QString VirtualDeviceText() { return QStringLiteral("The virtual device is unable to input."); }
QString ActualAreaOnlyText() {
  return QStringLiteral("You are only able to input the UW/UB devices in actual device area.");
}
QString VirtualUBText() { return QStringLiteral("Virtual area (UB) device is unable to input."); }
QString NoSuchInstructionText() { return QStringLiteral("The corresponding instruction does not exist."); }
QString CannotCreateLadderText() { return QStringLiteral("The system can not create the ladder you input."); }

// Returns the reason why a device may not be entered, or an empty text when it may, null included.
// A UW/UB device is judged by the device it links to: no link or a virtual link refuses it. The
// flag changes only the wording for a virtual link, not the decision.
QString DeviceRefusal(const CVRKDeviceEntity* device, bool virtualLinkText) {
  if (device == nullptr) return {};
  if (device->IsVirtualDeviceEntity()) return VirtualDeviceText();
  if (device->IsUWUBDeviceEntity()) {
    const CVRKDeviceEntity* link = device->GetLinkDeviceEntity();
    if (link == nullptr) return ActualAreaOnlyText();
    if (link->IsVirtualDeviceEntity()) return virtualLinkText ? VirtualUBText() : ActualAreaOnlyText();
  }
  return {};
}

// A cell that has a parent decides alone: if that parent is not a ladder container the result is
// null, and the device map is not tried. The map serves only when there is no cell or the cell has
// no parent.
CVRKLadderEntityContainer* ProgramContainer(const CDiagramEntity* cell, const CVRKDeviceContainer* deviceMap) {
  if (cell != nullptr && cell->GetParent() != nullptr)
    return dynamic_cast<CVRKLadderEntityContainer*>(cell->GetParent());
  if (deviceMap != nullptr) return dynamic_cast<CVRKLadderEntityContainer*>(deviceMap->m_pProgramContainer);
  return nullptr;
}

void ShowText(const QString& text) { CVRKMessageStr().VRKMessageBox(text, VRKMessageMessages::kCaption); }
void ShowMessage(int id) { CVRKMessageStr().VRKMessageBox(id, VRKMessageMessages::kCaption); }

// ---------------------------------------------------------------------------
// Device input

QString DeviceInputForm::Title(const QString& title, int ladderCode) {
  // The formats are UTF-16 literals because of the arrows for the pulse forms. A ladder code
  // without a symbol returns the title unchanged.
  const char16_t* format = nullptr;
  switch (ladderCode) {
    case kLadderOpen: format = u"%1 (-||-)"; break;
    case kLadderNotOpen: format = u"%1 (-|/|-)"; break;
    case kLadderCoil: format = u"%1 (-( )-)"; break;
    case kLadderCoilP: format = u"%1 (-(\u2191)-)"; break;
    case kLadderCoilF: format = u"%1 (-(\u2193)-)"; break;
    case kLadderUpPulse: format = u"%1 (-|\u2191|-)"; break;
    case kLadderDownPulse: format = u"%1 (-|\u2193|-)"; break;
    case kLadderSet: format = u"%1 (-(S)-)"; break;
    case kLadderReset: format = u"%1 (-(R)-)"; break;
    default: return title;
  }
  return QString::fromUtf16(format).arg(title);
}

// The word that Accept puts before the device name to have the catalogue check the pair. An empty
// result makes Accept skip that check, so a ladder code added here also becomes subject to it.
QString DeviceInputForm::InstructionWord(int ladderCode) {
  switch (ladderCode) {
    case kLadderOpen: return QStringLiteral("LOAD");
    case kLadderNotOpen: return QStringLiteral("LOADN");
    case kLadderCoil: return QStringLiteral("OUT");
    case kLadderCoilP: return QStringLiteral("OUTP");
    case kLadderCoilF: return QStringLiteral("OUTF");
    case kLadderUpPulse: return QStringLiteral("LOADP");
    case kLadderDownPulse: return QStringLiteral("LOADF");
    case kLadderSet: return QStringLiteral("SET");
    case kLadderReset: return QStringLiteral("RST");
    default: return {};
  }
}

void DeviceInputForm::Open(CDiagramEntity* cell, CVRKDeviceContainer* deviceMap, int isNew) {
  cell_ = cell;
  map_ = deviceMap;
  device.clear();
  variable.clear();
  comment.clear();
  openedName.clear();
  chosen = nullptr;
  listMode = kListNone;
  focus = kNoFocus;
  okEnabled = false;
  // Only an existing cell fills the fields; with isNew equal to 1 they stay empty. openedName
  // keeps the device name as it was at opening, because device changes with each edit and
  // ResetCounterChannel needs the former one.
  if (isNew != 1 && cell != nullptr) {
    CVRKDeviceEntity* current = cell->GetUsedDeviceEntity()->GetDeviceEntity();
    if (current != nullptr) {
      device = current->GetName();
      openedName = device;
      variable = current->GetVariable();
      comment = current->GetComment();
    }
  }
}

// Looks the typed name up on every edit and replaces variable and comment with those of the device
// found, or clears them when there is none. Empty text disables OK and leaves both as they are.
void DeviceInputForm::DeviceEdited(const QString& text) {
  device = text;
  if (text.isEmpty()) {
    okEnabled = false;
    return;
  }
  okEnabled = true;
  CVRKDeviceEntity* found = map_ != nullptr ? map_->GetDeviceEntity(text, 1) : nullptr;
  if (found != nullptr) {
    variable = found->GetVariable();
    comment = found->GetComment();
  } else {
    variable.clear();
    comment.clear();
  }
}

// Searches the variable array first and the special devices second, ignoring case, and returns
// whether a row matched. A match also replaces the typed text with the stored spelling. Only a
// special device fills in the device name as well.
bool DeviceInputForm::VariableEdited(const QString& text) {
  variable = text;
  okEnabled = true;
  if (map_ == nullptr) return false;
  if (CVRKDeviceEntity* found = FindByVariable(map_->GetArrayVariable(), text)) {
    variable = found->GetVariable();
    comment = found->GetComment();
    return true;
  }
  if (CVRKDeviceEntity* found = FindByVariable(map_->GetSpecialDeviceArray(), text)) {
    device = found->GetName();
    variable = found->GetVariable();
    comment = found->GetComment();
    return true;
  }
  return false;
}

void DeviceInputForm::CommentEdited(const QString& text) {
  comment = text;
  okEnabled = !device.isEmpty();
}

void DeviceInputForm::RowChosen(CVRKDeviceEntity* row) {
  if (row == nullptr) return;
  device = row->GetName();
  variable = row->GetVariable();
  comment = row->GetComment();
  okEnabled = true;
}

bool DeviceInputForm::SetListMode(int mode) {
  // Choosing the current list again returns false, so the caller can skip a refill. kListNone is
  // exempt and returns true even when repeated.
  if (mode != kListNone && mode == listMode) return false;
  listMode = mode;
  return true;
}

std::vector<CVRKDeviceEntity*> DeviceInputForm::Rows() const {
  std::vector<CVRKDeviceEntity*> rows;
  if (map_ == nullptr || listMode == kListNone) return rows;
  CObArray* source = listMode == kListVariables ? map_->GetArrayVariable() : map_->GetSpecialDeviceArray();
  if (source == nullptr) return rows;
  for (CObject* object : *source) {
    if (auto* entity = dynamic_cast<CVRKDeviceEntity*>(object)) rows.push_back(entity);
  }
  return rows;
}

// All checks come before the first write to the device entity, so a refused input leaves its
// variable and comment untouched. On a name or variable error, focus tells the dialog which field
// to return to.
Ending DeviceInputForm::Accept(CObArray* cells) {
  focus = kNoFocus;
  device = device.trimmed();
  if (device.isEmpty() || map_ == nullptr || cell_ == nullptr) return Ending::StayOpen;

  CVRKDeviceEntity* found = map_->GetDeviceEntity(device, 1);
  if (found == nullptr) {
    ShowText(map_->GetErrorCodeString());
    focus = kFocusDevice;
    return Ending::StayOpen;
  }
  if (!map_->ConfirmVariable(variable) || !map_->ConfirmDeviceLength(variable, comment)) {
    ShowText(map_->GetErrorCodeString());
    focus = kFocusVariable;
    return Ending::StayOpen;
  }
  const QString refusal = DeviceRefusal(found, true);
  if (!refusal.isEmpty()) {
    ShowText(refusal);
    return Ending::StayOpen;
  }

  device = device.toUpper();
  const int code = cell_->GetLadderCode();
  const QString word = InstructionWord(code);
  CVRKAppCommand* catalogue = map_->m_pAppCommand;
  if (!word.isEmpty() && catalogue != nullptr) {
    // The catalogue judges the pair as if it were typed as an instruction: an open contact on X0
    // is analysed as "LOAD X0". Its own reason is shown if it gives one, otherwise the general
    // message.
    if (!catalogue->AppCommandAnal(word + QLatin1Char(' ') + device)) {
      const QString reason = catalogue->GetLastError();
      if (reason.isEmpty())
        ShowMessage(Msg::kDeviceNotForInstruction);
      else
        ShowText(reason);
      return Ending::StayOpen;
    }
  }

  // Both comparisons must be made before the setters below; afterwards the entity would hold the
  // new texts and textChanged would always be false.
  const bool deviceChanged = found != cell_->GetUsedDeviceEntity()->GetDeviceEntity();
  const bool textChanged = variable != found->GetVariable() || comment != found->GetComment();
  found->SetVariable(variable);
  found->SetComment(comment);

  if (textChanged) {
    // Any remaining text counts as added, including a mere change of wording; only clearing both
    // variable and comment counts as removed.
    const bool added = !variable.isEmpty() || !comment.isEmpty();
    // Going through unsigned int keeps a negative project ID from being sign-extended in a 64-bit
    // parameter: -1 is sent as 0xFFFFFFFF.
    const auto projectId = static_cast<quintptr>(static_cast<unsigned int>(map_->GetProjectID()));
    if (added) {
      kv::sendToMain<kv::wm::UM_VARIABLE_ADDED>(projectId, found);
    } else {
      kv::sendToMain<kv::wm::UM_VARIABLE_REMOVED>(projectId, found);
    }
    CVRKLadderEntityContainer* program = ProgramContainer(cell_, map_);
    if (program != nullptr && program->IsOnlineEditMode()) {
      if (added)
        program->OnlineEdit_EditDeviceEntity(nullptr, found, deviceChanged ? 99 : 0);
      else
        program->OnlineEdit_DeleteDeviceEntity(nullptr, found, deviceChanged ? 99 : 1);
    }
  }

  device = found->GetName();
  chosen = found;

  // Nothing differs from the cell, so no cells are built. The later Cancel results are different:
  // by then new texts have been stored and announced, and only the cell building yielded nothing.
  if (!deviceChanged && !textChanged) return Ending::Cancel;
  if (cells == nullptr || catalogue == nullptr) return Ending::Cancel;
  const int before = cells->GetSize();
  catalogue->MakeAttrIOPoint(code, found, cell_, *cells);
  return cells->GetSize() > before ? Ending::Ok : Ending::Cancel;
}

// Takes the number from the name held at opening, not from the edited one. The first character is
// skipped, so "C012" gives channel 12; a name without digits there gives 0.
void DeviceInputForm::ResetCounterChannel() const {
  if (map_ == nullptr) return;
  map_->ResetCounterChannel(LeadingNumber(openedName.mid(1)));
}

// ---------------------------------------------------------------------------
// Application instructions

QStringList InstructionForm::TabTitles() {
  // The position of a title is its tab index, which TabCode turns into a group code. "Compare"
  // stands at index 4 and therefore lists group 4, so reordering the titles would put them over
  // the wrong lists.
  return {QStringLiteral("ALL"),         QStringLiteral("BASE CMD"),       QStringLiteral("TMR/CNT"),
          QStringLiteral("Divergence"),  QStringLiteral("Compare"),        QStringLiteral("Transfer"),
          QStringLiteral("Arithmetic"),  QStringLiteral("Logic"),          QStringLiteral("Rotation/Move"),
          QStringLiteral("Transformation"), QStringLiteral("External I/O"), QStringLiteral("Convenience"),
          QStringLiteral("Express"),     QStringLiteral("Hour"),           QStringLiteral("Motion"),
          QStringLiteral("Register")};
}

int InstructionForm::TabCode(int tab) {
  if (tab == 0) return kAllCode;
  if (tab == kTabCount - 1) return kManyUseCode;
  return tab;
}

QString InstructionForm::RememberedText() { return RememberedTextBuffer(); }
void InstructionForm::SetRememberedText(const QString& text) { RememberedTextBuffer() = text; }

// Installs the opener and returns the previous one, so a caller can put it back later. With an
// empty opener, OpenHelp falls back to the desktop's own handler.
InstructionForm::Opener InstructionForm::SetHelpOpener(Opener opener) {
  std::swap(HelpOpener(), opener);
  return opener;
}

QString InstructionForm::HelpPath() {
  return kv::executableDirectory() + QStringLiteral("/Help/command_help.pdf");
}

void InstructionForm::OpenHelp() {
  const QString path = HelpPath();
  if (!QFileInfo(path).isFile()) {
    ShowMessage(Msg::kHelpMissing);
    return;
  }
  const QUrl url = QUrl::fromLocalFile(path);
  const bool opened = HelpOpener() ? HelpOpener()(url) : QDesktopServices::openUrl(url);
  if (!opened) ShowMessage(Msg::kHelpNoViewer);
}

// Tells which instructions Accept refuses in an instruction box. Only group 1 is concerned, and
// there only the listed ID ranges: 0x13 is basic, 0x14 is not.
bool InstructionForm::IsBasicInstruction(int groupCode, int id) {
  if (groupCode != 1) return false;
  return id == 0 || (id >= 0x10 && id <= 0x13) || (id >= 0x20 && id <= 0x24) || (id >= 0x30 && id <= 0x34) ||
         (id >= 0x40 && id <= 0x44) || (id >= 0xA06 && id <= 0xA09);
}

QString InstructionForm::FirstWord(const QString& text) {
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  // Covers both no blank (-1) and a leading blank (0), where the whole text is returned. "ADD D0
  // D1" gives "ADD".
  if (blank <= 0) return text;
  return text.left(blank);
}

void InstructionForm::Open(CDiagramEntity* cell, CVRKDeviceContainer* deviceMap) {
  cell_ = cell;
  map_ = deviceMap;
  catalogue_ = deviceMap != nullptr ? deviceMap->m_pAppCommand : nullptr;
  const QString own = cell != nullptr ? cell->GetCmdString() : QString();
  // Run for its effect on the catalogue, which then holds the analysis of the cell's own
  // instruction. A cell without an instruction starts with the text last typed in any instruction
  // form.
  if (!own.isEmpty() && catalogue_ != nullptr) catalogue_->AppCommandAnal(own);
  initialText_ = own.isEmpty() ? RememberedText() : own;
}

std::vector<CVRKAppCommandEntity*> InstructionForm::Entries(int code) const {
  std::vector<CVRKAppCommandEntity*> entries;
  if (catalogue_ == nullptr) return entries;
  for (int i = 0; i < catalogue_->GetAppCommandEntityCount(); ++i) {
    CVRKAppCommandEntity* entry = catalogue_->GetAppCommandEntity(i);
    if (entry == nullptr) continue;
    const bool take = code == kAllCode       ? true
                      : code == kManyUseCode ? entry->GetManyUseCommand() != 0
                                             : entry->GetGroupCode() == code;
    if (take) entries.push_back(entry);
  }
  return entries;
}

// Remembers the text even when nothing matches, then returns the index in shown of the first name
// beginning with the typed word, or -1. With ADD, MOVB and MOV shown, "mov" gives 1, as list order
// decides and not the closest length.
int InstructionForm::TextEdited(const QString& text, const std::vector<CVRKAppCommandEntity*>& shown) const {
  SetRememberedText(text);
  const QString word = FirstWord(text);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i]->GetName().startsWith(word, Qt::CaseInsensitive)) return static_cast<int>(i);
  }
  return -1;
}

QString InstructionForm::SyntaxText(const CVRKAppCommandEntity* entry) {
  if (entry == nullptr) return {};
  return entry->GetName() + QLatin1Char(' ') + entry->GetSyntax();
}

QStringList InstructionForm::UsableDevices(const CVRKAppCommandEntity* entry) {
  QStringList lines;
  if (entry == nullptr) return lines;
  for (int i = 0; i < entry->GetOpSize(); ++i) {
    const QString text = entry->GetUseForDevice(i);
    if (!text.isEmpty()) lines.append(text);
  }
  return lines;
}

void InstructionForm::Register(CVRKAppCommandEntity* selected, const QString& text) const {
  if (selected == nullptr || catalogue_ == nullptr) return;
  // The name must match exactly, including case, although TextEdited selects by a case-insensitive
  // prefix. A half-typed word that merely highlighted a row is thus not registered.
  if (FirstWord(text) != selected->GetName()) {
    ShowText(NoSuchInstructionText());
    return;
  }
  // An entry already flagged is not added to the catalogue again, but the confirmation still
  // appears. The flag is what Entries reads for the many-use tab.
  if (!selected->GetManyUseCommand()) {
    catalogue_->AddManyUseCommand(selected->GetID(), selected->GetName());
    selected->SetManyUseCommand(1);
  }
  ShowMessage(Msg::kManyUseRegistered);
}

bool InstructionForm::Delete(CVRKAppCommandEntity* selected) const {
  if (selected == nullptr) {
    ShowMessage(Msg::kManyUseNoSelection);
    return false;
  }
  if (Ask(Msg::kManyUseDeleteConfirm) != static_cast<int>(kv::Answer::Yes)) return false;
  if (catalogue_ != nullptr) catalogue_->DeleteManyUseCommand(selected->GetID());
  selected->SetManyUseCommand(0);
  ShowMessage(Msg::kManyUseDeleted);
  return true;
}

bool InstructionForm::DeleteAll(bool listEmpty) const {
  if (listEmpty) {
    ShowMessage(Msg::kManyUseListEmpty);
    return false;
  }
  if (Ask(Msg::kManyUseDeleteAllConfirm) != static_cast<int>(kv::Answer::Yes)) return false;
  if (catalogue_ != nullptr) catalogue_->DeleteAllManyUseCommand();
  ShowMessage(Msg::kManyUseAllDeleted);
  return true;
}

// The text is compared with the cell's instruction twice: as typed, and after analysis in the
// catalogue's own notation. A different spelling of the same instruction therefore also ends in
// Cancel without building cells.
Ending InstructionForm::Accept(const QString& text, CObArray* cells) const {
  if (text.isEmpty()) {
    ShowMessage(Msg::kInstructionEmpty);
    return Ending::StayOpen;
  }
  const QString own = cell_ != nullptr ? cell_->GetCmdString() : QString();
  if (text == own) return Ending::Cancel;
  if (catalogue_ == nullptr || cell_ == nullptr || cells == nullptr) return Ending::StayOpen;
  if (!catalogue_->AppCommandAnal(text)) {
    const QString reason = catalogue_->GetLastError();
    if (!reason.isEmpty()) ShowText(reason);
    return Ending::StayOpen;
  }
  if (catalogue_->GetNmemonicCode() == own) return Ending::Cancel;
  const CVRKAppCommandEntity* entry = catalogue_->GetAppCommandEntity();
  if (entry != nullptr && IsBasicInstruction(entry->GetGroupCode(), entry->GetID())) {
    ShowMessage(Msg::kBasicInstructionInBox);
    return Ending::StayOpen;
  }

  // The array may already hold cells, so first marks where the new ones begin. The checks and the
  // clean-up below touch only cells from there on.
  const int first = cells->GetSize();
  catalogue_->MakeAttrCommand(cell_, *cells);
  if (cells->GetSize() == first) {
    ShowText(CannotCreateLadderText());
    return Ending::Cancel;
  }
  for (int i = first; i < cells->GetSize(); ++i) {
    const auto* built = dynamic_cast<const CDiagramEntity*>(cells->GetAt(i));
    if (built == nullptr) continue;
    const CVRKUsedDeviceEntity* operand = built->GetUsedDeviceEntity();
    // Operands can only be examined once the cells exist. Both the device and its index register
    // are tested, and one refusal discards the whole set, so no partial instruction stays in the
    // array.
    QString refusal = DeviceRefusal(operand->GetDeviceEntity(), false);
    if (refusal.isEmpty()) refusal = DeviceRefusal(operand->GetIndexRegister(), false);
    if (!refusal.isEmpty()) {
      ShowText(refusal);
      DeleteBuffer(cells, first);
      return Ending::StayOpen;
    }
  }
  const auto* head = dynamic_cast<const CDiagramEntity*>(cells->GetAt(first));
  if (head != nullptr && (head->GetCommandID() == kMCS || head->GetCommandID() == kMCR)) {
    if (CVRKLadderEntityContainer* program = ProgramContainer(cell_, map_)) program->m_nOnlineEditPatch = 0;
  }
  return Ending::Ok;
}

// Deletes the objects and then drops their slots, so no dangling pointers remain in the array.
// With 5 cells and from 3, the last 2 go; a negative from counts as 0, and one past the end
// changes nothing.
void InstructionForm::DeleteBuffer(CObArray* cells, int from) {
  if (cells == nullptr) return;
  from = std::max(0, from);
  for (int i = from; i < cells->GetSize(); ++i) delete cells->GetAt(i);
  if (from < cells->GetSize()) cells->RemoveAt(from, cells->GetSize() - from);
}

}  // namespace kv::cellprops
