/*
 * Builds the main window and routes what reaches it. Actions made by AddCommand arrive in
 * OnCommand by number, and numbered messages from the libraries arrive in OnWindowMessage; both
 * offer their input to the connection, monitor and transfer helpers before their own switch.
 * UpdateCommandStates, run by a timer and after many commands, takes one snapshot of the state and
 * sets the actions from it. Construction and destruction depend on order, because the parts hold
 * plain pointers to one another: a part is made after those it uses and goes before them.
 */
#include "main/shell/MainFrm.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSize>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "VRKUserDialog.h"
#include "comm/VRKCommManager.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"
#include "ladder_editor/model/DiagramClipboardHandler.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKProjectCommands.h"
#include "main/project/VRKProjectSteps.h"
#include "main/shell/ExternalPrograms.h"
#include "main/shell/FileManagerLibrary.h"
#include "main/shell/FrameSettings.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/OutPut.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/Resource.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/shell/VRKToolBars.h"
#include "main/shell/VRKTransfer.h"
#include "main/shell/XFontDialog.h"
#include "main/views/program_document.h"
#include "main/views/program_view_services.h"
#include "platform/message_box.h"
#include "platform/message_traits.h"
#include "platform/paths.h"
#include "platform/recent_file_list.h"

namespace r = resource;

namespace {

// Messages the frame answers with 0 and nothing else (nothing sends them).
constexpr int kIgnoredMessages[] = {kv::UM_FRAME_IGNORED_1075, kv::UM_FRAME_IGNORED_1076, kv::UM_FRAME_IGNORED_1095,
                                     kv::UM_FRAME_LOAD_MENU};

// Commands handled and ignored.
constexpr int kIgnoredCommands[] = {32772, 32773, 32774, 32776, 32777, 32780, 32781, 32784,
                                    32785, 32787, 32789, 32791, 32991, 33000, 57670};

// OnCommand tests these numbers first, ahead of the active view. The recent-file commands are not
// listed, since IsProjectCommand tests them as a range.
constexpr int kProjectCommands[] = {
    r::ID_PROJECT_NEW,        r::ID_PROJECT_OPEN,          r::ID_PROJECT_OPEN_FROM_PLC,  r::ID_PROJECT_SAVE,
    r::ID_PROJECT_SAVE_AS,    r::ID_PROJECT_CLOSE,         r::ID_PROJECT_CLOSE_ALL,      r::ID_PROJECT_LOAD_NEW,
    r::ID_PROJECT_LOAD_SAVED, r::ID_PROJECT_LOAD_FROM_PLC, r::ID_PROJECT_CHANGE_PLC_TYPE};

// The frame's parts the project steps use.
class FrameShell : public kv::ProjectShell {
 public:
  // Both pointers are borrowed. The frame owns this object through shell_, and the output bar is a
  // child of the frame.
  FrameShell(CMainFrame* frame, CVRKOutPut* output) : frame_(frame), output_(output) {}
  void OutputLine(const QString& line) override { output_->AddLine(line); }
  void ClearOutput() override { output_->SetLines(nullptr); }
  QObject* ReplyWindow() override { return frame_; }
  void CloseSystemMonitor() override { frame_->GetSystemMonitor().Close(); }

 private:
  CMainFrame* frame_;
  CVRKOutPut* output_;
};

// SetFrameStyle applies this sheet for the 2003 look; the XP look is an empty sheet.
const char kStyle2003[] =
    "QMenuBar, QStatusBar { background-color: #dbe7f7; }"
    "QToolBar { background-color: #c9dbf3; border: 1px solid #9ebbe4; spacing: 2px; }"
    "QDockWidget::title { background-color: #bcd3f2; padding: 3px; }";

}  // namespace

// The order of the steps matters: menus create the actions that the toolbars reuse, bars look up
// both, and the project steps need the tree, the document manager and the connection. The first
// UpdateCommandStates must come after steps_ is made, because the snapshot asks it for the active
// project.
CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent),
      logo_(new CLogoMdi(this)),
      tree_(new CVRKProjectExplorer(this)),
      programs_(std::make_unique<CVRKExternalPrograms>()),
      userDialogLibrary_(QLatin1String(kUserDialogLibrary)) {
  setObjectName(QString::number(r::IDR_MAINFRAME));
  setWindowTitle(QStringLiteral("Kelvarion"));
  setCentralWidget(logo_);
  logo_->setViewMode(QMdiArea::TabbedView);
  logo_->setTabsClosable(true);
  logo_->setTabsMovable(true);
  resize(1024, 720);
  // Libraries reach the main program only through numbered messages to it.
  kv::setMainWindow(this);

  // The shared options are used when there are some; otherwise the frame owns a set, so
  // toolOption_ is never null afterwards.
  toolOption_ = CVRKDocEntity::GetSharedToolOption();
  if (toolOption_ == nullptr) {
    ownToolOption_ = std::make_unique<CVRKToolOption>();
    toolOption_ = ownToolOption_.get();
  }

  // The windows of the projects are the children of the MDI area.
  auto registry = std::make_unique<CVRKMdiDocumentRegistry>(logo_);
  // Ownership moves to the global registry in the next line. The plain pointer stays so that the
  // destructor can tell whether that registry is still the one in place.
  registry_ = registry.get();
  kv::setDocumentRegistry(std::move(registry));
  fileLibrary_ = std::make_unique<kv::FileManagerLibrary>();
  docManager_ = std::make_unique<CVRKDocManager>(tree_, fileLibrary_.get());
  // The monitor must not outlive the device map and list it reads.
  docManager_->SetProjectGoingHook([this](const CVRKDocEntity* p) { systemMonitor.ProjectClosing(p); });
  autoSave_ = [this](int minutes) { docManager_->AutoSave(minutes); };
  helpOpener_ = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

  CreateMenus();
  CreateToolBars();
  CreateStatusBar();
  LoadExternalPrograms();
  CreateBars();
  CreateProgramViewCommands();
  KeepFocusAcrossDialogs();

  // The project steps and commands, over the plain tree and the connection.
  CreateConnection();
  monitorDebug_->InstallHooks();
  InstallUsedDeviceWindows();
  InstallVariableWindows();  // variable window
  CreateTransfer();
  CompleteMenusAndBars();
  // Each of the three takes plain pointers to objects made before it, so the destructor drops
  // commands_ before steps_, and steps_ before docManager_.
  shell_ = std::make_unique<FrameShell>(this, output_);
  steps_ = std::make_unique<CVRKProjectSteps>(docManager_.get(), tree_, fileLibrary_.get(), connection_.get(),
                                              shell_.get());
  commands_ = std::make_unique<CVRKProjectCommands>(steps_.get(), fileLibrary_.get());
  ConnectWorkspace();
  // Until this is set, OnCommand drops project commands, and until the next line runs
  // SaveAllModified answers 1.
  projectCommands_ = [this](int id) { commands_->OnCommand(id); };
  saveAllModified_ = [this] { return commands_->SaveAllModified(); };

  const QByteArray layout = kv::shell::ReadBarLayout();
  // Qt matches stored bars by object name, so the toolbars and docks must exist and be named by
  // now. An empty layout means that nothing was stored, and the arrangement built above stays.
  if (!layout.isEmpty()) restoreState(layout);
  menuBar()->show();

  // The style was just read from the profile, so it is applied without being written back.
  SetFrameStyle(kv::shell::ReadFrameStyle(), false);

  // The frame starts in overwrite mode.
  panes_[1]->clear();
  panes_[2]->setText(QStringLiteral("OVR"));
  // The call flips insertMode_ and writes pane 2 again from the new value, so the pane shows the
  // result of the flip. It also tells open editors, through the registry set above.
  ToggleInsertMode();

  autoSaveInterval_ = kv::shell::ReadAutoSaveInterval();
  undoCount_ = kv::shell::ReadUndoCount();
  docManager_->SetAutoSaveMinutes(autoSaveInterval_);
  docManager_->SetUndoCount(undoCount_);

  LoadToolOptions();

  autoSaveTimer_ = new QTimer(this);
  connect(autoSaveTimer_, &QTimer::timeout, this, [this] { OnTimer(r::ID_AUTOSAVE_TIMER); });
  // The timer's period is fixed and separate from the user's interval; each tick passes
  // autoSaveInterval_ on through OnTimer.
  autoSaveTimer_->start(r::kAutoSaveTimerMs);

  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer_->setPageSize(QPageSize(QPageSize::A4));
  // The global holds a plain pointer to the frame's printer, which is why the destructor takes it
  // back.
  kv::setSharedPrinter(printer_.get());

  updateTimer_ = new QTimer(this);
  connect(updateTimer_, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
  // Much of the state, such as the connection, is polled rather than signalled, so an action can
  // lag behind it by up to about 200 ms.
  updateTimer_->start(200);
  connect(logo_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommandStates(); });
  // Paste follows the clipboard at once: a Ctrl+V right after a copy must
  // not meet the state of before the copy.
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    connect(clipboard, &QClipboard::dataChanged, this, &CMainFrame::UpdateCommandStates);
  UpdateCommandStates();
}

// Stops what could still call in, then closes what reads the projects, then drops the projects,
// and last clears the globals that point into this window.
CMainFrame::~CMainFrame() {
  // The MDI area goes with the window's children, after this part of the
  // window: it must not call back.
  disconnect(logo_, nullptr, this, nullptr);
  // A later tick would reach docManager_, which is deleted further down.
  autoSaveTimer_->stop();
  updateTimer_->stop();
  transfer_.reset();
  connection_->Disconnect();
  systemMonitor.Close();
  // Program views go while the programs they show are alive.
  for (CChildFrame* frame : ProgramFrames()) frame->DestroyViews();
  // The projects go while their windows can still be found.
  commands_.reset();
  steps_.reset();
  docManager_.reset();
  // Each global is cleared only if it still points to this window's object; one that has been
  // replaced since is left alone.
  if (&kv::documentRegistry() == registry_) kv::setDocumentRegistry(nullptr);
  if (kv::mainWindow() == this) kv::setMainWindow(nullptr);
  if (&kv::programViewServices() == viewServices_.get()) kv::setProgramViewServices(nullptr);
  if (kv::sharedPrinter() == printer_.get()) kv::setSharedPrinter(nullptr);
}

// ---- Creation ----

QAction* CMainFrame::AddCommand(int id, const QString& text, bool checkable) {
  // The number is stored three times: as the object name, as the key in actions_ and in the
  // triggered handler. A number added twice leaves the later action in actions_, while the earlier
  // one lives on as a child of the window.
  auto* action = new QAction(text, this);
  action->setObjectName(QString::number(id));
  action->setCheckable(checkable);
  connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  actions_[id] = action;
  return action;
}

// Makes a checkable action that shows or hides one bar. A secondId other than 0 gets a twin
// action, attached to the window and not returned for a menu. The bar kept in the action's data is
// what marks it as a toggle: OnCommand flips the bar, and UpdateCommandStates sets the check mark
// from it.
QAction* CMainFrame::AddBarToggle(int id, int secondId, const QString& text, QWidget* bar) {
  QAction* action = AddCommand(id, text, true);
  if (secondId != 0) addAction(AddCommand(secondId, text, true));
  // Stored as QObject*, the type both readers ask the variant for.
  action->setData(QVariant::fromValue(static_cast<QObject*>(bar)));
  if (secondId != 0) actions_[secondId]->setData(action->data());
  return action;
}

void CMainFrame::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QString::number(r::IDR_MAINFRAME));

  QMenu* project = bar->addMenu(QStringLiteral("Project(&F)"));
  project->addAction(AddCommand(r::ID_PROJECT_NEW, QStringLiteral("New Project(&N)")));
  project->addAction(AddCommand(r::ID_PROJECT_OPEN, QStringLiteral("Open Project(&O)")));
  project->addAction(AddCommand(r::ID_PROJECT_OPEN_FROM_PLC, QStringLiteral("Open from PLC")));
  project->addSeparator();
  project->addAction(AddCommand(r::ID_PROJECT_SAVE, QStringLiteral("Save Project(&S)")));
  project->addAction(AddCommand(r::ID_PROJECT_SAVE_AS, QStringLiteral("Save Project As(&A)")));
  project->addSeparator();
  project->addAction(AddCommand(r::ID_PROJECT_CLOSE, QStringLiteral("Close Project(&C)")));
  project->addAction(AddCommand(r::ID_PROJECT_CLOSE_ALL, QStringLiteral("Close all projects")));
  project->addSeparator();
  QMenu* load = project->addMenu(QStringLiteral("Load Project(&L)"));
  load->addAction(AddCommand(r::ID_PROJECT_LOAD_NEW, QStringLiteral("New Project(&N)")));
  load->addAction(AddCommand(r::ID_PROJECT_LOAD_SAVED, QStringLiteral("Saved Project(&R)")));
  load->addAction(AddCommand(r::ID_PROJECT_LOAD_FROM_PLC, QStringLiteral("Open from PLC")));
  project->addAction(AddCommand(r::ID_PROJECT_CHANGE_PLC_TYPE, QStringLiteral("Change PLC Type(&C)")));
  project->addSeparator();
  recentMenu_ = project->addMenu(QStringLiteral("Recent Projects"));
  for (int i = 0; i < kv::RecentFileList::kMaxEntries; ++i) {
    // The entries are made blank with consecutive numbers, and UpdateRecentMenu fills them each
    // time the menu is about to open. The entry for i = 2 has the number ID_FILE_MRU_FILE1 + 2 and
    // shows the third path.
    recentMenu_->addAction(AddCommand(r::ID_FILE_MRU_FILE1 + i, QString()));
  }
  connect(recentMenu_, &QMenu::aboutToShow, this, &CMainFrame::UpdateRecentMenu);
  project->addSeparator();
  project->addAction(AddCommand(r::ID_APP_EXIT, QStringLiteral("Exit(&X)")));

  actions_[r::ID_PROJECT_NEW]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  actions_[r::ID_PROJECT_OPEN]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  actions_[r::ID_PROJECT_SAVE]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  actions_[r::ID_PROJECT_NEW]->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  actions_[r::ID_PROJECT_OPEN]->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  actions_[r::ID_PROJECT_SAVE]->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

  QMenu* edit = bar->addMenu(QStringLiteral("Edit(&E)"));
  QAction* insert = AddCommand(r::ID_INSERT_MODE, InsertModeMenuText(0));
  insert->setShortcut(QKeySequence(Qt::Key_Insert));
  edit->addAction(insert);

  QMenu* view = bar->addMenu(QStringLiteral("View(&V)"));
  view->setObjectName(QStringLiteral("ViewMenu"));
  QMenu* tool = bar->addMenu(QStringLiteral("Tool(&T)"));
  QMenu* checking = tool->addMenu(QStringLiteral("Program Checking"));
  checking->addAction(AddCommand(r::ID_EXAM_OPTION, QStringLiteral("Program Checking Options")));
  QMenu* window = bar->addMenu(QStringLiteral("Window(&W)"));
  window->addAction(AddCommand(r::ID_EXTERNAL_SETTINGS, QStringLiteral("External Program Connection")));
  // The search finds the menus and submenus that exist at this point. Online and Help are added
  // below and the Toolbars menu in CreateBars, so each of those makes this connection itself.
  for (QMenu* menu : bar->findChildren<QMenu*>()) {
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
  }

  QMenu* online = bar->addMenu(QStringLiteral("Online(&O)"));
  CreateOnlineMenu(online);
  CreateMonitorDebug(online);
  AddTransferCommands(online);
  online->addAction(AddCommand(r::ID_SYSTEM_DEVICE, QStringLiteral("System Device")));
  connect(online, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);

  QMenu* help = bar->addMenu(QStringLiteral("Help(&H)"));
  help->addAction(AddCommand(r::ID_HELP_KELVARION, QStringLiteral("Kelvarion Help")));
  help->addAction(AddCommand(r::ID_APP_ABOUT, QStringLiteral("Kelvarion Information(&A)")));
  connect(help, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);

  // Handled and ignored.
  for (int id : kIgnoredCommands) addAction(AddCommand(id, QString()));
}

QToolBar* CMainFrame::AddToolBar(int id, const QString& title) {
  auto* toolBar = new QToolBar(title, this);
  // The stored bar layout finds a toolbar by this name. A changed number would make the layout
  // miss its bar.
  toolBar->setObjectName(QString::number(id));
  toolBar->setIconSize(QSize(16, 16));
  addToolBar(Qt::TopToolBarArea, toolBar);
  toolBars_[id] = toolBar;
  return toolBar;
}

// Takes its actions from actions_, so CreateMenus must have run: operator[] on a missing number
// would insert a null action and hand it to the toolbar.
void CMainFrame::CreateToolBars() {
  QToolBar* main = AddToolBar(r::IDR_TOOLBAR, QStringLiteral("ToolBar"));
  main->addAction(actions_[r::ID_PROJECT_NEW]);
  main->addAction(actions_[r::ID_PROJECT_OPEN]);
  main->addAction(actions_[r::ID_PROJECT_SAVE]);

  ladderBar_ = new CVRKToolLadder(QStringLiteral("Ladder"), this);
  addToolBar(Qt::TopToolBarArea, ladderBar_);
  // AddToolBar makes plain QToolBars, so this bar of its own class is entered by hand; GetToolBar
  // and the toggle in CreateBars look it up here.
  toolBars_[r::IDR_LADDER] = ladderBar_;

  AddToolBar(r::IDR_ONLINE, QStringLiteral("Online"));
  QToolBar* edit = AddToolBar(r::IDR_EDIT, QStringLiteral("Edit"));
  edit->addAction(actions_[r::ID_INSERT_MODE]);
  AddToolBar(r::IDR_VIEW_OPTION, QStringLiteral("View Option"));
  AddToolBar(r::IDR_DEBUG, QStringLiteral("Debug"));
  QToolBar* etc = AddToolBar(r::IDR_ETCITEM, QStringLiteral("ETCITEM"));
  etc->hide();

  QToolBar* execution = AddToolBar(r::IDR_EXECUTION, QStringLiteral("Execution"));
  execution->addAction(actions_[r::ID_EXTERNAL_SETTINGS]);
  const int run[] = {r::ID_EXTERNAL_PROGRAM_1, r::ID_EXTERNAL_PROGRAM_2, r::ID_EXTERNAL_PROGRAM_3};
  // The pictures and tool tips of these actions follow in LoadExternalPrograms.
  for (int i = 0; i < 3; ++i) execution->addAction(AddCommand(run[i], QStringLiteral("Program %1").arg(i + 1)));

  // Four text fields a ladder view fills; hidden.
  auto* detail = new CVRKToolDetail(QStringLiteral("Detail"), this);
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, detail);
  toolBars_[r::IDR_DETAIL] = detail;
  detail->hide();
}

void CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  const char* indicators[kPanes] = {"Ready", " System operation mode ", " Insert mode ", "CAP", "NUM", "SCRL"};
  for (int i = 0; i < kPanes; ++i) {
    panes_[i] = new QLabel(QString::fromLatin1(indicators[i]), bar);
    panes_[i]->setObjectName(QStringLiteral("pane%1").arg(i));
    if (i == 0) {
      // Pane 0 takes the free width, and a temporary status message may cover it. The others are
      // permanent widgets, which such messages leave visible.
      bar->addWidget(panes_[i], 1);
      continue;
    }
    // Each indicator pane keeps the width of its indicator text.
    panes_[i]->setMinimumWidth(panes_[i]->fontMetrics().horizontalAdvance(panes_[i]->text()) + 8);
    panes_[i]->setAlignment(Qt::AlignCenter);
    panes_[i]->setFrameShape(QFrame::StyledPanel);
    panes_[i]->setFrameShadow(QFrame::Sunken);
    bar->addPermanentWidget(panes_[i]);
  }
  // Qt has no portable state of the lock keys: the three panes stay empty.
  for (int i = 3; i < kPanes; ++i) panes_[i]->clear();
}

void CMainFrame::CreateBars() {
  output_ = new CVRKOutPut(this);
  addDockWidget(Qt::BottomDockWidgetArea, output_);

  // The project tree is itself the dock, so tree_ and workspace_ point to one object.
  workspace_ = tree_;
  workspace_->setObjectName(QString::number(r::ID_WORKSPACE_BAR));
  workspace_->setMinimumWidth(180);
  addDockWidget(Qt::LeftDockWidgetArea, workspace_);
  resizeDocks({output_}, {140}, Qt::Vertical);
  resizeDocks({workspace_}, {200}, Qt::Horizontal);

  // Found by the name CreateMenus gave it. The result is used without a null test, so the two
  // names must stay equal.
  QMenu* view = menuBar()->findChild<QMenu*>(QStringLiteral("ViewMenu"));
  QMenu* bars = view->addMenu(QStringLiteral("Toolbars"));
  bars->addAction(AddBarToggle(r::ID_VIEW_TOOLBAR, r::ID_VIEW_TOOLBAR_2, QStringLiteral("ToolBar"),
                               toolBars_[r::IDR_TOOLBAR]));
  bars->addAction(AddBarToggle(r::ID_VIEW_LADDER_BAR, 0, QStringLiteral("Ladder"), toolBars_[r::IDR_LADDER]));
  bars->addAction(AddBarToggle(r::ID_VIEW_ONLINE_BAR, 0, QStringLiteral("Online"), toolBars_[r::IDR_ONLINE]));
  bars->addAction(AddBarToggle(r::ID_VIEW_EDIT_BAR, 0, QStringLiteral("Edit"), toolBars_[r::IDR_EDIT]));
  bars->addAction(
      AddBarToggle(r::ID_VIEW_OPTION_BAR, 0, QStringLiteral("View Option"), toolBars_[r::IDR_VIEW_OPTION]));
  bars->addAction(AddBarToggle(r::ID_VIEW_DEBUG_BAR, 0, QStringLiteral("Debug"), toolBars_[r::IDR_DEBUG]));
  bars->addAction(
      AddBarToggle(r::ID_VIEW_EXECUTION_BAR, 0, QStringLiteral("Execution"), toolBars_[r::IDR_EXECUTION]));
  bars->addAction(AddBarToggle(r::ID_VIEW_DETAIL_BAR, 0, QStringLiteral("Detail"), toolBars_[r::IDR_DETAIL]));
  view->addAction(AddBarToggle(r::ID_VIEW_OUTPUT, r::ID_VIEW_OUTPUT_2, QStringLiteral("Output"), output_));
  view->addAction(
      AddBarToggle(r::ID_VIEW_WORKSPACE, r::ID_VIEW_WORKSPACE_2, QStringLiteral("Workspace"), workspace_));
  view->addSeparator();
  view->addAction(AddCommand(r::ID_USED_DEVICE_WINDOW, QStringLiteral("Used device")));
  view->addAction(AddCommand(r::ID_USED_DEVICES, QStringLiteral("Used Devices")));
  view->addSeparator();
  view->addAction(AddCommand(r::ID_FONT_SETTINGS, QStringLiteral("Font Settings")));
  view->addAction(AddCommand(r::ID_COLOR_SETTINGS, QStringLiteral("Color Settings")));
  view->addSeparator();
  // The group is exclusive, so checking one look unchecks the other; UpdateCommandStates sets the
  // marks from frameStyle_.
  auto* looks = new QActionGroup(this);
  view->addAction(looks->addAction(AddCommand(r::ID_STYLE_XP, QStringLiteral("Express in XP theme"), true)));
  view->addAction(looks->addAction(AddCommand(r::ID_STYLE_2003, QStringLiteral("Express in 2003 theme"), true)));
  connect(bars, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
}

void CMainFrame::UpdateRecentMenu() {
  const QStringList paths = kv::RecentFileList().paths();
  for (int i = 0; i < kv::RecentFileList::kMaxEntries; ++i) {
    QAction* action = actions_[r::ID_FILE_MRU_FILE1 + i];
    const bool present = i < paths.size();
    // The first entry stays visible when the list is empty, so that the menu shows "(none)"
    // instead of nothing.
    action->setVisible(present || i == 0);
    action->setEnabled(present);
    // With two paths, the entries read "&1 ..." and "&2 ...", which makes the digit the access
    // key.
    action->setText(present ? QStringLiteral("&%1 %2").arg(i + 1).arg(paths[i]) : QStringLiteral("(none)"));
  }
}

// ---- Bars and panes ----

QToolBar* CMainFrame::GetToolBar(int id) const {
  const auto it = toolBars_.find(id);
  return it == toolBars_.end() ? nullptr : it->second;
}

QString CMainFrame::GetPaneText(int pane) const {
  // An index outside 0 to kPanes - 1 gives an empty text.
  return pane >= 0 && pane < kPanes ? panes_[pane]->text() : QString();
}

// ---- Commands ----

QAction* CMainFrame::GetCommandAction(int id) const {
  // The lookup uses find because operator[] would add a null action for an unknown number, and
  // UpdateCommandStates would then call through it.
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

bool CMainFrame::IsProjectCommand(int id) {
  // Entry i has the number ID_FILE_MRU_FILE1 + i, so the range ends before ID_FILE_MRU_FILE1 +
  // kMaxEntries.
  if (id >= r::ID_FILE_MRU_FILE1 && id < r::ID_FILE_MRU_FILE1 + kv::RecentFileList::kMaxEntries) return true;
  return std::find(std::begin(kProjectCommands), std::end(kProjectCommands), id) != std::end(kProjectCommands);
}

// Decides from the number and the snapshot alone. The three helpers are asked first: one that
// returns true knows the command and has left its answer in `enabled`. The switch then covers the
// frame's own commands, and a number found nowhere stays enabled.
bool CMainFrame::IsCommandEnabled(int id, const CommandState& state) {
  if (bool enabled = true; CVRKConnection::IsCommandEnabled(id, state.online, enabled)) return enabled;
  if (bool enabled = true; CVRKMonitorDebug::IsCommandEnabled(id, state.online, state.debugFlag, enabled))
    return enabled;
  if (bool enabled = true; CVRKTransfer::IsCommandEnabled(id, state.online, state.activeTypeCode, enabled))
    return enabled;
  switch (id) {
    case r::ID_PROJECT_SAVE_AS:
    case r::ID_PROJECT_LOAD_NEW:
    case r::ID_PROJECT_LOAD_SAVED:
    case r::ID_PROJECT_CHANGE_PLC_TYPE:
    case r::ID_FONT_SETTINGS:
    case r::ID_COLOR_SETTINGS:
    case r::ID_EXAM_OPTION:
    case r::ID_PROJECT_CLOSE_ALL:
    case r::ID_USED_DEVICES:
    case r::ID_FILE_PRINT_SETUP:
    // The whole group above shares this rule; project number 0 means that the tree has no active
    // project.
    case r::ID_PROJECT_CLOSE: return state.treeActiveProject != 0;
    case r::ID_FILE_PRINT_DIRECT: return state.programChildActive || state.parameterChildActive;
    case r::ID_PROJECT_SAVE:
    case r::ID_FILE_SAVE:
    case r::ID_USED_DEVICE_WINDOW: return state.openProjects > 0;
    case r::ID_PROJECT_OPEN_FROM_PLC: return !state.connected;
    // Loading needs an open project as well: with no connection and no project,
    // ID_PROJECT_OPEN_FROM_PLC is enabled and this command is not.
    case r::ID_PROJECT_LOAD_FROM_PLC: return !state.connected && state.openProjects > 0;
    case r::ID_INSERT_MODE: return state.programChildActive;
    case r::ID_SYSTEM_DEVICE: return state.systemMonitorPossible;
    default: return true;
  }
}

// Gathers everything IsCommandEnabled needs once per pass, so that all actions are judged by the
// same state.
CMainFrame::CommandState CMainFrame::GetCommandState() const {
  CommandState state;
  state.treeActiveProject = tree_->GetActiveProjectID();
  state.openProjects = docManager_->GetCount();
  state.connected = IsConnected() != 0;
  state.online = connection_->GetState();
  state.debugFlag = GetCommManager() != nullptr && GetCommManager()->IsDebugMode();
  // Without an active project the type code keeps the default of CommandState.
  if (const CVRKDocEntity* active = GetActiveDocEntity()) state.activeTypeCode = active->GetTypeCode();
  state.systemMonitorPossible = kv::SystemMonitorHost::IsCommandEnabled(GetActiveDocEntity(), GetCommManager());
  // The kind of the current child decides whether it counts as a program or a parameter window;
  // any other kind leaves both flags false.
  const int activeKind = CVRKMdiDocumentRegistry::DocumentKind(logo_->currentSubWindow());
  state.programChildActive = activeKind == CVRKDocManager::kProgram;
  state.parameterChildActive = activeKind == CVRKDocManager::kParameter;
  return state;
}

void CMainFrame::UpdateCommandStates() {
  const CommandState state = GetCommandState();
  for (const auto& [id, action] : actions_) {
    action->setEnabled(IsCommandEnabled(id, state));
    if (QObject* bar = action->data().value<QObject*>()) {
      // isHidden tells whether the bar itself was hidden. isVisible would also be false while the
      // main window is not shown yet, and would uncheck every bar.
      if (auto* widget = qobject_cast<QWidget*>(bar)) action->setChecked(!widget->isHidden());
    }
  }
  SetInsertModeTexts();
  // SwitchFunctionKeys is called only when programKeys_ disagrees with whether a program window is
  // active, not on each timer tick.
  if (programKeys_ != (GetActiveProgramFrame() != nullptr)) SwitchFunctionKeys(!programKeys_);
  UpdateViewCommandStates();
  UpdateDetailBar();
  UpdateZoomBar();
  actions_[r::ID_STYLE_XP]->setChecked(frameStyle_ != r::STYLE_2003);
  actions_[r::ID_STYLE_2003]->setChecked(frameStyle_ == r::STYLE_2003);
}

// The first taker ends the command. The order is project commands, the active view, bar toggles,
// the communication option, the three helpers, and last the switch. A number used by two of them
// goes to the earlier one, so moving a step can change who answers.
void CMainFrame::OnCommand(int id) {
  if (IsProjectCommand(id)) {
    if (projectCommands_) projectCommands_(id);
    UpdateCommandStates();
    return;
  }
  if (RouteCommandToView(id)) {
    // A command of the view may have zoomed it (View > Zoom).
    UpdateZoomBar();
    return;
  }
  const auto action = actions_.find(id);
  if (action != actions_.end()) {
    if (auto* bar = qobject_cast<QWidget*>(action->second->data().value<QObject*>())) {
      // Flips the bar's real state and ignores the action's check mark, which Qt has already
      // toggled by now; the update below sets the mark from the bar.
      bar->setVisible(bar->isHidden());
      UpdateCommandStates();
      return;
    }
  }
  if (id == kv::online_command::kCommunicationOption) {
    OnCommunicationOption();
    return;
  }
  // The || stops at the first helper that takes the command, so the later ones do not see it.
  if (connection_->OnCommand(id) || monitorDebug_->OnCommand(id) || transfer_->OnCommand(id)) {
    UpdateCommandStates();
    return;
  }
  switch (id) {
    // close() leads through closeEvent, so leaving by the menu also asks about modified projects.
    case r::ID_APP_EXIT: close(); break;
    case r::ID_HELP_KELVARION: OnHelp(); break;
    case r::ID_APP_ABOUT: OnAbout(); break;
    case r::ID_INSERT_MODE: ToggleInsertMode(); break;
    case r::ID_SYSTEM_DEVICE: systemMonitor.Open(GetCommManager(), GetActiveDocEntity()); break;
    case r::ID_USED_DEVICE_WINDOW: steps_->OnUsedDeviceWindow(); break;
    case r::ID_USED_DEVICES: OnUsedDevices(); break;
    case r::ID_FILE_PRINT_SETUP: OnPrintSetup(); break;
    case r::ID_FILE_PRINT_DIRECT: OnFilePrintDirect(); break;
    case r::ID_FONT_SETTINGS: OnFontSettings(); break;
    case r::ID_COLOR_SETTINGS: OnColorSettings(); break;
    case r::ID_EXAM_OPTION: OnExamOptionSettings(); break;
    case r::ID_EXTERNAL_SETTINGS: OnExternalProgramSettings(); break;
    case r::ID_STYLE_XP: SetFrameStyle(r::STYLE_XP); break;
    case r::ID_STYLE_2003: SetFrameStyle(r::STYLE_2003); break;
    case r::ID_EXTERNAL_PROGRAM_1: programs_->Run(1); break;
    case r::ID_EXTERNAL_PROGRAM_2: programs_->Run(2); break;
    case r::ID_EXTERNAL_PROGRAM_3: programs_->Run(3); break;
    default: break;  // handled and ignored, or not built yet
  }
}

// 0 means that closing must not go on. With no function set, the answer is 1, as if all were
// saved.
int CMainFrame::SaveAllModified() { return saveAllModified_ ? saveAllModified_() : 1; }

// ---- Open projects ----

CVRKDocEntity* CMainFrame::GetDocEntity(int projectId) const { return steps_->GetDocEntity(projectId); }

// These calls go through steps_, so they work only between its creation in the constructor and its
// reset in the destructor.
CVRKDocEntity* CMainFrame::GetActiveDocEntity() const { return steps_->GetActiveDocEntity(); }

int CMainFrame::GetActiveProjectID() const { return steps_->GetActiveProjectID(); }

void CMainFrame::SetActiveProjectID(int projectId) { steps_->SetActiveProjectID(projectId); }

int CMainFrame::GetProjectCount() const { return docManager_->GetCount(); }

int CMainFrame::OpenProjectDocument(int projectId, int kind) {
  return steps_->OpenProjectDocument(projectId, kind);
}

int CMainFrame::ActivateProjectDocument(int projectId, int kind) {
  return steps_->ActivateProjectDocument(projectId, kind);
}

// ---- Insert mode ----

QString CMainFrame::InsertModeMenuText(int insertMode) {
  // The text names the mode the command leads to, not the current one: with insertMode 1 the pane
  // shows INS and the menu offers "Overwrite Mode". The part after the tab is the shortcut column
  // of the menu.
  return insertMode ? QStringLiteral("Overwrite Mode\tInsert") : QStringLiteral("Insert Mode\tInsert");
}

void CMainFrame::ToggleInsertMode() {
  insertMode_ = insertMode_ ? 0 : 1;
  panes_[2]->setText(insertMode_ ? QStringLiteral("INS") : QStringLiteral("OVR"));
  kv::DocumentRegistry& registry = kv::documentRegistry();
  std::set<int> told;
  for (const kv::ProjectDocument& document : registry.ProjectDocuments()) {
    // The registry is listed by document, but the editors are fetched by project, so `told` lets
    // each project through once. The kind is tested first: a parameter document of project 3 is
    // skipped without marking 3, and the first program document of 3 still gets its turn.
    if (document.kind != CVRKDocManager::kProgram || !told.insert(document.projectId).second) continue;
    for (kv::ProjectLadderView* view : registry.LadderViews(document.projectId)) {
      // The cast gives null for a window that is no CDiagramEditor, and such a view is passed
      // over.
      if (auto* editor = dynamic_cast<CDiagramEditor*>(view->GetEditorWindow()))
        editor->SetInsertMode(insertMode_);
    }
    for (QObject* window : registry.MnemonicEditors(document.projectId)) {
      if (auto* editor = dynamic_cast<CVRKNmemonicEditor*>(window)) editor->SetEditorInsertMode(insertMode_);
    }
  }
  SetInsertModeTexts();
}

void CMainFrame::SetInsertModeTexts() {
  QAction* action = GetCommandAction(r::ID_INSERT_MODE);
  if (action == nullptr) return;
  const QString text = InsertModeMenuText(insertMode_);
  action->setText(text);
  // Toolbars show the icon text, so the shortcut part is cut off: "Insert Mode\tInsert" becomes
  // "Insert Mode".
  action->setIconText(text.section(QLatin1Char('\t'), 0, 0));
}

void CMainFrame::RefreshAllViews() {
  kv::DocumentRegistry& registry = kv::documentRegistry();
  std::set<int> done;
  for (const kv::ProjectDocument& document : registry.ProjectDocuments()) {
    // The same walk as in ToggleInsertMode: only program documents count, and each project is
    // handled once even if it has several.
    if (document.kind != CVRKDocManager::kProgram || !done.insert(document.projectId).second) continue;
    for (kv::ProjectLadderView* view : registry.LadderViews(document.projectId)) {
      kv::InvalidateEditorWindow(view->GetEditorWindow());
    }
    for (QObject* editor : registry.MnemonicEditors(document.projectId)) kv::InvalidateEditorWindow(editor);
  }
}

// ---- Tool options, font, styles ----

void CMainFrame::LoadToolOptions() { kv::shell::LoadToolOptions(*toolOption_); }

int CMainFrame::SaveToolOptions() { return kv::shell::SaveToolOptions(*toolOption_); }

void CMainFrame::OnFontSettings() {
  QFont font = this->font();
  font.setPixelSize(12);
  font.setFamily(toolOption_->GetFontName());
  CXFontDialog dialog(font, CXFontDialog::kNoFilter, this);
  dialog.SetCaption(QStringLiteral("Font Settings"));
  // Options are changed and stored only when the dialog was accepted with another face. The redraw
  // below happens in either case.
  if (dialog.exec() == QDialog::Accepted && dialog.GetFaceName() != toolOption_->GetFontName()) {
    toolOption_->SetFontName(dialog.GetFaceName());
    SaveToolOptions();
  }
  RefreshAllViews();
}

void CMainFrame::SetFrameStyle(int style, bool store) {
  // Any style but STYLE_2003 becomes STYLE_XP, so the stored number and the check marks agree on
  // one of the two.
  frameStyle_ = style == r::STYLE_2003 ? r::STYLE_2003 : r::STYLE_XP;
  setStyleSheet(frameStyle_ == r::STYLE_2003 ? QString::fromLatin1(kStyle2003) : QString());
  if (store) kv::shell::WriteFrameStyle(frameStyle_);
  // Before the style actions exist there is nothing to update, and UpdateCommandStates, which
  // indexes actions_ by these numbers, must not run.
  if (actions_.count(r::ID_STYLE_XP) != 0) UpdateCommandStates();
}

// ---- Auto-save ----

void CMainFrame::OnTimer(int /*timerId*/) {
  // An interval of 0, the default, switches auto-save off although the timer keeps ticking.
  if (autoSaveInterval_ > 0 && autoSave_) autoSave_(autoSaveInterval_);
}

// ---- External programs, help, about ----

void CMainFrame::LoadExternalPrograms() {
  // Needs the settings action from CreateMenus and the program actions from CreateToolBars. The
  // reference points into programs_ and holds the pictures of the latest Load.
  const auto& images = programs_->Load();
  const int ids[] = {r::ID_EXTERNAL_SETTINGS, r::ID_EXTERNAL_PROGRAM_1, r::ID_EXTERNAL_PROGRAM_2,
                     r::ID_EXTERNAL_PROGRAM_3};
  // Both lists have the same order: index 0 is the settings picture and index n is program n. The
  // loop stops at the shorter one.
  for (size_t i = 0; i < images.size() && i < std::size(ids); ++i) actions_[ids[i]]->setIcon(images[i].icon);
  for (int n = 1; n <= CVRKExternalPrograms::kPrograms; ++n) {
    const QString path = programs_->ProgramPath(n);
    // ids[0] is the settings command, so program n sits at ids[n] without an offset.
    actions_[ids[n]]->setToolTip(path.isEmpty() ? QStringLiteral("Program %1").arg(n) : path);
  }
}

QString CMainFrame::HelpFilePath() { return kv::executableDirectory() + QStringLiteral("/Help/Help.chm"); }

void CMainFrame::OnHelp() {
  const QString path = HelpFilePath();
  // Checked first, so that a missing file gives a message with the path looked for, and nothing is
  // handed to the opener.
  if (!QFileInfo(path).isFile()) {
    kv::showMessageBox(QStringLiteral("The help file does not exist.\n%1").arg(path), QStringLiteral("Kelvarion"),
                       kv::Buttons::Ok, kv::Icon::Warning);
    return;
  }
  if (helpOpener_) helpOpener_(path);
}

void CMainFrame::OnAbout() {
  // The dialog lives on the stack and owns the labels and buttons made below, so they go with it
  // after exec returns.
  QDialog about(this);
  about.setObjectName(QString::number(r::IDD_ABOUTBOX));
  about.setWindowTitle(QStringLiteral("About Kelvarion"));
  auto* layout = new QVBoxLayout(&about);
  auto* name = new QLabel(QStringLiteral("Kelvarion"), &about);
  QFont big = name->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  name->setFont(big);
  layout->addWidget(name);
  layout->addWidget(new QLabel(resource::versionText(), &about));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
  connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
  layout->addWidget(buttons);
  about.resize(360, 200);
  about.setFixedHeight(200);
  about.exec();
}

// ---- Messages ----

bool CMainFrame::event(QEvent* event) {
  if (event->type() == kv::WindowMessageEvent::eventType()) {
    auto* message = static_cast<kv::WindowMessageEvent*>(event);
    bool handled = false;
    const qintptr result = OnWindowMessage(message->message(), message->wParam(), message->lParam(), handled);
    // The result travels back inside the event, so it must be set before returning. A message
    // nobody handled goes on to QMainWindow below.
    if (handled) {
      message->setResult(result);
      message->accept();
      return true;
    }
  }
  return QMainWindow::event(event);
}

// Returns the answer to a numbered message. Since 0 is an ordinary answer, `handled` tells
// separately whether the message was known; it starts true, and only the default case takes it
// back.
qintptr CMainFrame::OnWindowMessage(int message, quintptr wParam, qintptr lParam, bool& handled) {
  handled = true;
  // The helpers are tested for null because the frame becomes the main window early in its
  // constructor, so a message may arrive before they are made; transfer_ is also reset in the
  // destructor.
  if (qintptr result = 0; transfer_ && transfer_->OnWindowMessage(message, wParam, lParam, result)) return result;
  if (qintptr result = 0; connection_ && connection_->OnWindowMessage(message, wParam, lParam, result)) return result;
  if (qintptr result = 0; monitorDebug_ && monitorDebug_->OnWindowMessage(message, wParam, lParam, result))
    return result;
  switch (message) {
    case kv::UM_OUTPUT_TEXT:
      // A null text adds nothing, yet the message counts as handled.
      if (const QString* text = kv::argsOf<kv::wm::UM_OUTPUT_TEXT>(wParam, lParam).lParam) output_->AddLine(*text);
      return 0;
    case kv::UM_OUTPUT_LINES:
      if (const QStringList* lines = kv::argsOf<kv::wm::UM_OUTPUT_LINES>(wParam, lParam).lParam;
          lines != nullptr && !lines->isEmpty()) {
        // Reached only with at least one line, so an empty list leaves the earlier output in
        // place.
        output_->SetLines(lines);
      }
      return 0;
    case kv::UM_CONVERSION_LOG:
      // A `fresh` of 1 begins a new log: the list is reset and gets the heading, and the text is
      // not used. With any other value the text is appended, if there is one.
      if (const auto [fresh, text] = kv::argsOf<kv::wm::UM_CONVERSION_LOG>(wParam, lParam); fresh == 1) {
        output_->SetLines(nullptr);
        output_->AddLine(QStringLiteral("===== Mnemonic conversion start ====="));
      } else if (text != nullptr) {
        output_->AddLine(*text);
      }
      return 0;
    case kv::UM_SET_OUTPUT_LISTBOX:
      if (CVRKMessageStr* messages = kv::argsOf<kv::wm::UM_SET_OUTPUT_LISTBOX>(wParam, lParam).lParam)
        messages->SetListBoxPtr(output_->GetOutputSink());
      return kv::answerOf<kv::wm::UM_SET_OUTPUT_LISTBOX>(1);
    case kv::UM_REFRESH_ALL_VIEWS: RefreshAllViews(); return 0;
    case kv::UM_SYNC_DOCUMENT_VIEWS: {
      const auto [sender, info] = kv::argsOf<kv::wm::UM_SYNC_DOCUMENT_VIEWS>(wParam, lParam);
      SyncProgramViews(0, sender, info);
      return 0;
    }
    case kv::UM_SYNC_DOCUMENT_VIEWS_LATER: {
      const auto [sender, info] = kv::argsOf<kv::wm::UM_SYNC_DOCUMENT_VIEWS_LATER>(wParam, lParam);
      // Differs from UM_SYNC_DOCUMENT_VIEWS only in the first argument, 1 here and 0 there.
      SyncProgramViews(1, sender, info);
      return 0;
    }
    case kv::UM_FIND_DEVICE: {
      const auto [name, kind] = kv::argsOf<kv::wm::UM_FIND_DEVICE>(wParam, lParam);
      CVRKDocEntity* project = GetActiveDocEntity();
      // Without a name, an active project or its device container the answer is 0, the same as a
      // null device.
      if (name == nullptr || project == nullptr || project->GetDeviceContainer() == nullptr) return 0;
      return kv::answerOf<kv::wm::UM_FIND_DEVICE>(project->GetDeviceContainer()->GetDeviceEntity(*name, kind));
    }
    case kv::UM_PROGRAM_CHANGED:
      // The tree and titles are refreshed before the command states, and the transfer helper hears
      // of the change last.
      tree_->RefreshProjectNodes();
      docManager_->RefreshTitles();
      UpdateCommandStates();
      if (transfer_) transfer_->OnProgramChanged(kv::argsOf<kv::wm::UM_PROGRAM_CHANGED>(wParam, lParam).lParam);
      return 0;
    case kv::UM_ACTIVATE_PROJECT: {
      const auto [kind, treeData] = kv::argsOf<kv::wm::UM_ACTIVATE_PROJECT>(wParam, lParam);
      const CVRKDocEntity* project = treeData != nullptr ? treeData->GetProject() : nullptr;
      // The project is accepted only if the one open under its number is this very object;
      // otherwise the answer is 0 and nothing is activated.
      if (project == nullptr || GetDocEntity(project->GetProjectID()) != project) return 0;
      return kv::answerOf<kv::wm::UM_ACTIVATE_PROJECT>(steps_->OnActivateProject(kind, project->GetProjectID()));
    }
    case kv::UM_VARIABLE_ADDED: {
      const auto [projectId, device] = kv::argsOf<kv::wm::UM_VARIABLE_ADDED>(wParam, lParam);
      return kv::answerOf<kv::wm::UM_VARIABLE_ADDED>(steps_->OnVariableAdded(projectId, device));
    }
    case kv::UM_VARIABLE_REMOVED: {
      const auto [projectId, device] = kv::argsOf<kv::wm::UM_VARIABLE_REMOVED>(wParam, lParam);
      return kv::answerOf<kv::wm::UM_VARIABLE_REMOVED>(steps_->OnVariableRemoved(projectId, device));
    }

    default:
      if (std::find(std::begin(kIgnoredMessages), std::end(kIgnoredMessages), message) !=
          std::end(kIgnoredMessages)) {
        // `handled` stays true here, so the sender gets a plain 0 and the base class does not see
        // the message.
        return 0;
      }
      handled = false;
      return 0;
  }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  systemMonitor.Close();
  // An answer of 0 keeps the window open, and the bar layout is then not written.
  if (!SaveAllModified()) {
    event->ignore();
    return;
  }
  // Counterpart of the restoreState call in the constructor. It is stored here, while all bars
  // still exist and are in the user's arrangement.
  kv::shell::WriteBarLayout(saveState());
  event->accept();
}
