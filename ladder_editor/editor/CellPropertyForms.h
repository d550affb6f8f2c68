#pragma once
// What the two cell property dialogs decide, without their windows: the
// device input form of contacts and coils and the instruction form of
// application boxes. The dialogs show these forms' texts and lists and hand
// each user action to them; every message box comes from here.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

class CDiagramEntity;
class CObArray;
class CVRKAppCommand;
class CVRKAppCommandEntity;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKLadderEntityContainer;

namespace kv::cellprops {

// How a press of OK ends: the dialog stays open, or ends with 1 or 2.
enum class Ending { StayOpen = 0, Ok = 1, Cancel = 2 };

// Fixed texts of the dialogs.
QString VirtualDeviceText();       // "The virtual device is unable to input."
QString ActualAreaOnlyText();      // "You are only able to input the UW/UB devices in actual device area."
QString VirtualUBText();           // "Virtual area (UB) device is unable to input."
QString NoSuchInstructionText();   // "The corresponding instruction does not exist."
QString CannotCreateLadderText();  // "The system can not create the ladder you input."

// Why a device may not be entered: a virtual device; a general-purpose
// (UW/UB) device without a linked device, or with a virtual one
// (`virtualLinkText` decides whether that case has its own text or the
// actual-area text). Empty when the device may be used or is null.
QString DeviceRefusal(const CVRKDeviceEntity* device, bool virtualLinkText);

// The program container of the cell (else the device map's), as the ladder
// form; null when there is none.
CVRKLadderEntityContainer* ProgramContainer(const CDiagramEntity* cell, const CVRKDeviceContainer* deviceMap);

// Shows a fixed text, resp. a numbered message, in an OK box captioned with
// message 100.
void ShowText(const QString& text);
void ShowMessage(int id);

// ---------------------------------------------------------------------------
// Device input of contacts, coils, SET and RESET.
class DeviceInputForm {
 public:
  enum Focus { kNoFocus = 0, kFocusDevice = 18040, kFocusVariable = 18034 };
  enum ListMode { kListNone = 0, kListVariables = 1, kListSpecial = 2 };

  // The dialog title with the suffix of the cell's ladder code ("%s (-||-)"
  // ...); the title itself for another code.
  static QString Title(const QString& title, int ladderCode);
  // The instruction word the device is analysed with ("LOAD" for 80 ...);
  // empty for another code.
  static QString InstructionWord(int ladderCode);

  // Starts a run: a new cell opens empty, an existing one with its device's
  // name, variable and comment. OK is disabled.
  void Open(CDiagramEntity* cell, CVRKDeviceContainer* deviceMap, int isNew);

  // Typing. Each updates the texts; the variable handler returns whether a
  // device was found (the texts to show then changed).
  void DeviceEdited(const QString& text);
  bool VariableEdited(const QString& text);
  void CommentEdited(const QString& text);
  // A list row chosen: the device's name, variable and comment.
  void RowChosen(CVRKDeviceEntity* device);

  // The list mode chosen with the radio buttons; returns whether the rows
  // must be refilled (a mode other than the current one, or "Not Display").
  bool SetListMode(int mode);
  // The devices the list shows in the current mode, in list order.
  std::vector<CVRKDeviceEntity*> Rows() const;

  // OK: checks the texts, stores variable and comment on the device, tells
  // the main window and, online, the controller, and builds the new cell
  // into `cells`. A refusal shows its text and sets `focus`.
  Ending Accept(CObArray* cells);
  // After the dialog ended through OK: clears the counter-channel entry that
  // the number after the first character of the device name the cell had
  // names (0 for none); numbers outside the eight entries change nothing.
  void ResetCounterChannel() const;

  QString device;
  QString variable;
  QString comment;
  QString openedName;  // the device name the cell had at the start
  CVRKDeviceEntity* chosen = nullptr;
  int listMode = kListNone;
  bool okEnabled = false;
  int focus = kNoFocus;

 private:
  CDiagramEntity* cell_ = nullptr;
  CVRKDeviceContainer* map_ = nullptr;
};

// ---------------------------------------------------------------------------
// The application-instruction form.
class InstructionForm {
 public:
  // Tab codes: every entry, the frequently used ones; other tabs give their
  // index, the entries' group code.
  static constexpr int kAllCode = 98;
  static constexpr int kManyUseCode = 99;
  static constexpr int kTabCount = 16;
  static QStringList TabTitles();
  static int TabCode(int tab);

  // The last text typed into any instruction dialog of the process.
  static QString RememberedText();
  static void SetRememberedText(const QString& text);

  // Opens the instruction help document. Replaceable for tests; returns the
  // previous opener. An empty function restores QDesktopServices::openUrl.
  using Opener = std::function<bool(const QUrl&)>;
  static Opener SetHelpOpener(Opener opener);
  // The document: "Help/command_help.pdf" in the program directory.
  static QString HelpPath();
  // Shows 7542 when the document is missing, 7541 when it cannot be opened.
  static void OpenHelp();

  // A basic contact or coil instruction id of group 1 (NOP, LOAD ... RST,
  // the pulse forms).
  static bool IsBasicInstruction(int groupCode, int id);
  // The first word of a line: the text before the first blank, or the whole
  // text when it has none or starts with one.
  static QString FirstWord(const QString& text);

  // Starts a run: takes the catalogue, analyses the cell's instruction and
  // chooses the text the edit starts with (the cell's, else the remembered).
  void Open(CDiagramEntity* cell, CVRKDeviceContainer* deviceMap);
  QString InitialText() const { return initialText_; }
  CVRKAppCommand* Catalogue() const { return catalogue_; }

  // The entries of the tab code, in catalogue order.
  std::vector<CVRKAppCommandEntity*> Entries(int code) const;
  static bool RegisterEnabled(int code) { return code != kManyUseCode; }
  static bool DeleteEnabled(int code) { return code == kManyUseCode; }
  // The edit changed: remembers the text and gives the index of the first
  // entry whose name starts with the text's first word (case ignored), -1
  // for none.
  int TextEdited(const QString& text, const std::vector<CVRKAppCommandEntity*>& shown) const;
  // "name syntax", and one line per operand with a usable-device text.
  static QString SyntaxText(const CVRKAppCommandEntity* entry);
  static QStringList UsableDevices(const CVRKAppCommandEntity* entry);

  // Frequently used instructions; each shows its messages. Delete and
  // DeleteAll return whether the entry, resp. the list, went away.
  void Register(CVRKAppCommandEntity* selected, const QString& text) const;
  bool Delete(CVRKAppCommandEntity* selected) const;
  bool DeleteAll(bool listEmpty) const;

  // OK with the edit's text: builds the box cells into `cells`.
  Ending Accept(const QString& text, CObArray* cells) const;

  // Deletes the cells of the array from index `from` on and removes them.
  static void DeleteBuffer(CObArray* cells, int from = 0);

 private:
  CDiagramEntity* cell_ = nullptr;
  CVRKDeviceContainer* map_ = nullptr;
  CVRKAppCommand* catalogue_ = nullptr;
  QString initialText_;
};

}  // namespace kv::cellprops
