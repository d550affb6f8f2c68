// The main window's menus and toolbars as a desktop user expects them: the
// program windows' commands (editing, display, the drawing tools and the
// quick inserts, debugging) get their texts, a place in the menus and
// buttons on the "Ladder", "Online", "Edit", "View Option" and "Debug"
// bars; the "Window" menu gets the MDI area's arrangements and its list of
// windows. A command keeps one action for its menu entry, its button and
// its keys, so the menu shows the key beside the entry and the state the
// views give it (enabled, checked). The button images are drawn here.

#include <QAction>
#include <QActionGroup>
#include <QFont>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/Resource.h"
#include "main/shell/VRKToolBars.h"
#include "main/views/ladder_view_commands.h"

namespace r = resource;

namespace {

// The texts of the program windows' commands. A key the editor handles by
// itself (no shortcut of the window) is shown after a tab.
struct CommandText {
  // The key by which the command's action is found, or created when nothing has registered it yet.
  int id;
  // UTF-8 text in which "&" marks the access key of the menu entry.
  const char* text;
};

// The order here has no effect on the menus, which are laid out in CompleteMenusAndBars. A text is
// used only when the command's action has none yet, so one given earlier through AddCommand wins
// over this table. The quick inserts repeat the captions of the drawing tools because they are
// separate commands with ids of their own.
constexpr CommandText kCommandTexts[] = {
    // Project
    {57607, "Print(&P)..."},
    {57609, "Print Preview(&V)"},
    {57608, "Print Directly"},
    {57606, "Printer Setup(&R)..."},
    // Edit
    {57643, "Undo(&U)"},
    {57635, "Cut(&T)"},
    {57634, "Copy(&C)"},
    {57637, "Paste(&P)"},
    {32977, "Delete(&D)\tDel"},
    {57642, "Select All(&A)"},
    {57636, "Find(&F)..."},
    {57641, "Replace(&R)..."},
    {32902, "Find Step(&G)..."},
    {32824, "Insert Line(&I)"},
    {32826, "Delete Line(&L)"},
    {32900, "Rung Comment(&M)"},
    {32901, "Set/Change T/C Value"},
    // View
    {32974, "Mnemonic"},
    {32876, "Mnemonic View"},
    {32814, "Device Name"},
    {32817, "Variable Name"},
    {32819, "Device and Variable"},
    {32821, "Device and Comment"},
    {32943, "Hexadecimal View"},
    {32941, "Decimal View"},
    {33003, "Unsigned View"},
    {33001, "Signed View"},
    {33007, "Real Device"},
    {33005, "UW/UB Device"},
    {32835, "25%"},
    {32836, "50%"},
    {32837, "75%"},
    {32838, "100%"},
    {32839, "125%"},
    {32840, "150%"},
    {32841, "175%"},
    {32980, "Decrease Ladder Column"},
    {32984, "Increase Ladder Column"},
    // Tool: the drawing tools
    {32804, "Arrows(&A)"},
    {32808, "Open Contact"},
    {32811, "Closed Contact"},
    {32879, "NOT"},
    {32985, "Rising Edge Contact"},
    {32986, "Falling Edge Contact"},
    {32919, "Coil"},
    {32987, "Rising Edge Coil"},
    {32988, "Falling Edge Coil"},
    {33049, "SET"},
    {33050, "RESET"},
    {32822, "Application Instruction"},
    {32830, "User Function"},
    {32802, "Horizontal Line"},
    {32806, "Vertical Line"},
    {32815, "Delete Line Tool"},
    // Tool: the quick inserts at the cursor
    {33051, "Open Contact"},
    {33052, "Closed Contact"},
    {33059, "NOT"},
    {33053, "Rising Edge Contact"},
    {33054, "Falling Edge Contact"},
    {33055, "Coil"},
    {33056, "Rising Edge Coil"},
    {33057, "Falling Edge Coil"},
    {33064, "SET"},
    {33063, "RESET"},
    {33058, "Application Instruction"},
    {33062, "User Function"},
    {33060, "Horizontal Line"},
    {33061, "Vertical Line"},
    // Tool: instructions and the program
    {32933, "Application Instruction Input..."},
    {32937, "User Function Input..."},
    {32935, "Registered Application Instructions"},
    {32833, "Register User Function..."},
    {32918, "Program Check"},
    {32973, "Program Optimization..."},
    {32920, "Ladder to Mnemonic"},
    {32922, "Ladder to Mnemonic (Debug)"},
    // Debug: the program windows' debugging keys
    {32866, "Run"},
    {33046, "Stop Run"},
    {32888, "Trace"},
    {32976, "Step In"},
    {32978, "Step Out"},
    {33047, "Break Point"},
    {32895, "Change Present Value"},
    {32898, "Trigger"},
    {32903, "Time Chart"},
};

// The tools in their menu and bar order: Arrows, the cells, the lines, the
// erase tool.
constexpr int kToolCommands[] = {32804, 32808, 32811, 32879, 32985, 32986, 32919, 32987, 32988,
                                 33049, 33050, 32822, 32830, 32802, 32806, 32815};
// The order must follow kToolCommands from its second entry on, because the images are paired by
// position: entry i here takes the image of tool i + 1. Arrows at the front and the erase tool at
// the end have no quick insert, which is why this list is two shorter. An insert added in the
// middle of one list needs its partner at the same place in the other.
constexpr int kQuickCommands[] = {33051, 33052, 33059, 33053, 33054, 33055, 33056,
                                  33057, 33064, 33063, 33058, 33062, 33060, 33061};

// ---- Button images ----

// A 16 x 16 image: a ladder symbol drawn with lines, or a short text.
QIcon DrawnIcon(const std::function<void(QPainter&)>& draw) {
  // The pixmap has twice the size of the drawing grid, and the scale below makes up for it. The
  // draw functions can work in coordinates from 0 to 16, and a line from 0 to 16 fills all 32
  // pixels.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(2, 2);
  p.setPen(QPen(QColor(0x10, 0x30, 0x70), 1.2));
  draw(p);
  // The painter has to let go of the pixmap before the icon is made from it.
  p.end();
  return QIcon(pixmap);
}

QIcon TextIcon(const QString& text, const QColor& colour = QColor(0x10, 0x30, 0x70)) {
  return DrawnIcon([text, colour](QPainter& p) {
    QFont font = p.font();
    // Longer texts get smaller letters to fit the 16 units: "D" is drawn at 11, "Un" at 8 and
    // "Cut" at 6.
    font.setPixelSize(text.size() > 2 ? 6 : text.size() == 2 ? 8 : 11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
  });
}

// A contact: two bars on a line, with a mark between them.
QIcon ContactIcon(const QString& mark, bool slash = false) {
  return DrawnIcon([mark, slash](QPainter& p) {
    p.drawLine(QPointF(0, 8), QPointF(5, 8));
    p.drawLine(QPointF(11, 8), QPointF(16, 8));
    p.drawLine(QPointF(5, 3), QPointF(5, 13));
    p.drawLine(QPointF(11, 3), QPointF(11, 13));
    // The slash runs from top right to bottom left and stays between the bars at 5 and 11, so it
    // does not touch them.
    if (slash) p.drawLine(QPointF(10, 3), QPointF(6, 13));
    if (!mark.isEmpty()) {
      QFont font = p.font();
      font.setPixelSize(7);
      font.setBold(true);
      p.setFont(font);
      // The rectangle is exactly the gap between the two bars, 6 units wide, and the mark is
      // centred in it.
      p.drawText(QRectF(5, 3, 6, 10), Qt::AlignCenter, mark);
    }
  });
}

// A coil: two arcs on a line, with a mark inside.
QIcon CoilIcon(const QString& mark) {
  return DrawnIcon([mark](QPainter& p) {
    p.drawLine(QPointF(0, 8), QPointF(4, 8));
    p.drawLine(QPointF(12, 8), QPointF(16, 8));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. This
    // arc runs from 100 to 260 degrees, the left side of its ellipse; the next runs from -80 to
    // 80, the right side. Together they look like a pair of round brackets.
    p.drawArc(QRectF(3, 3, 6, 10), 100 * 16, 160 * 16);
    p.drawArc(QRectF(7, 3, 6, 10), -80 * 16, 160 * 16);
    if (!mark.isEmpty()) {
      QFont font = p.font();
      font.setPixelSize(7);
      font.setBold(true);
      p.setFont(font);
      p.drawText(QRectF(4, 3, 8, 10), Qt::AlignCenter, mark);
    }
  });
}

// Every id in kToolCommands has a case here. An id without one gets a null icon, so a new tool
// needs a case of its own or an entry in kButtonTexts, which fills in for missing icons.
QIcon ToolIcon(int id) {
  // The arrows tell the edge commands apart: up for the rising edge, down for the falling one, on
  // contacts and coils alike.
  const QString up = QString(QChar(0x2191));
  const QString down = QString(QChar(0x2193));
  switch (id) {
    case 32804:
      return DrawnIcon([](QPainter& p) {
        QPainterPath arrow;
        arrow.moveTo(4, 2);
        arrow.lineTo(4, 14);
        arrow.lineTo(7, 11);
        arrow.lineTo(10, 15);
        arrow.lineTo(12, 14);
        arrow.lineTo(9, 10);
        arrow.lineTo(13, 10);
        arrow.closeSubpath();
        // The white filling goes first so that the outline drawn after it keeps its full width.
        p.fillPath(arrow, Qt::white);
        p.drawPath(arrow);
      });
    case 32808: return ContactIcon(QString());
    case 32811: return ContactIcon(QString(), true);
    case 32879:
      return DrawnIcon([](QPainter& p) {
        p.drawLine(QPointF(0, 8), QPointF(16, 8));
        p.drawLine(QPointF(11, 2), QPointF(5, 14));
      });
    case 32985: return ContactIcon(up);
    case 32986: return ContactIcon(down);
    case 32919: return CoilIcon(QString());
    case 32987: return CoilIcon(up);
    case 32988: return CoilIcon(down);
    case 33049: return CoilIcon(QStringLiteral("S"));
    case 33050: return CoilIcon(QStringLiteral("R"));
    case 32822:
      return DrawnIcon([](QPainter& p) {
        p.drawLine(QPointF(0, 8), QPointF(2, 8));
        p.drawRect(QRectF(2, 4, 13, 8));
        QFont font = p.font();
        font.setPixelSize(5);
        p.setFont(font);
        p.drawText(QRectF(2, 4, 13, 8), Qt::AlignCenter, QStringLiteral("MOV"));
      });
    case 32830:
      return DrawnIcon([](QPainter& p) {
        p.drawRect(QRectF(2, 2, 12, 12));
        QFont font = p.font();
        font.setPixelSize(8);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("F"));
      });
    case 32802: return DrawnIcon([](QPainter& p) { p.drawLine(QPointF(0, 8), QPointF(16, 8)); });
    case 32806: return DrawnIcon([](QPainter& p) { p.drawLine(QPointF(8, 0), QPointF(8, 16)); });
    case 32815:
      return DrawnIcon([](QPainter& p) {
        p.drawLine(QPointF(0, 8), QPointF(16, 8));
        // The pen changes only after the line is drawn, so the line keeps the common colour and
        // just the cross over it is red.
        p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 2));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
      });
    default: return {};
  }
}

// Images of the other buttons: short texts.
struct ButtonText {
  // The command whose action gets the image, if it has none by then.
  int id;
  // Latin-1 text; its length picks the letter size in TextIcon, so keep it to three characters or
  // fewer.
  const char* text;
};

constexpr ButtonText kButtonTexts[] = {
    {57643, "Un"},   {57635, "Cut"},  {57634, "Cp"},  {57637, "Pa"},  {32824, "+L"},  {32826, "-L"},
    {57636, "Fd"},   {57641, "Rp"},   {32902, "St"},  {32900, "Cm"},  {32894, "Ins"}, {32974, "L/M"},
    {32814, "D"},    {32817, "V"},    {32819, "DV"},  {32821, "DC"},  {32943, "16"},  {32941, "10"},
    {32980, "<>"},   {32984, "<->"},  {32946, "On"},  {32887, "Off"}, {32949, "Run"}, {32944, "Stp"},
    {32950, "Pau"},  {32951, "Dbg"},  {32947, "Wr"},  {32948, "Rd"},  {32956, "Vfy"}, {32952, "Mon"},
    {32844, "Mx"},   {32866, "F5"},   {33046, "F6"},  {32888, "F7"},  {32976, "F8"},  {32978, "Out"},
    {33047, "BP"},   {32895, "PV"},   {33048, "1S"},  {32889, "End"}, {32896, "I/O"},
};

// The commands of the bars, 0 a separator.
constexpr int kLadderBar[] = {32804, 0, 32808, 32811, 32879, 32985, 32986, 32919, 32987,
                              32988, 33049, 33050, 32822, 32830, 0,     32802, 32806, 32815, 0};
constexpr int kOnlineBar[] = {32946, 32887, 0, 32949, 32944, 32950, 32951, 0, 32947, 32948, 32956, 0, 32952, 32844};
// The closing 0 here and in kLadderBar sets the new buttons off from those already on the bar,
// because these two lists are inserted in front of them. The other lists are appended and need no
// closing separator.
constexpr int kEditBar[] = {57643, 0, 57635, 57634, 57637, 0, 32824, 32826, 0, 57636, 57641, 32902, 32900, 0};
constexpr int kViewOptionBar[] = {32974, 0, 32814, 32817, 32819, 32821, 0, 32943, 32941, 0, 32980, 32984};
constexpr int kDebugBar[] = {32866, 33046, 32888, 32976, 32978, 33047, 0, 32895, 0, 33048, 32889, 32896};

// The title is compared as a whole, with its "(&F)" part, so it must match the text the menu was
// created with. Entries of the bar that carry no menu are passed over. For an unknown title the
// result is null, and the callers then leave out that menu's whole section.
QMenu* TopMenu(QMenuBar* bar, const QString& title) {
  for (QAction* action : bar->actions()) {
    if (action->menu() != nullptr && action->text() == title) return action->menu();
  }
  return nullptr;
}

}  // namespace

// This has to run after the menus, the toolbars and the commands of the other parts exist: menus
// are looked up by title or object name, and what is not found is skipped without a message. The
// actions get their keys, texts and images first and are then placed in menus and bars. It is
// meant for one call, since a second would add the submenus and separators again.
void CMainFrame::CompleteMenusAndBars() {
  QMenuBar* bar = menuBar();
  // Gives the action of an id and never null. A command that nobody has registered is created with
  // an empty text, which the loop over kCommandTexts then fills in.
  auto command = [this](int id) {
    QAction* action = GetCommandAction(id);
    if (action == nullptr) {
      action = AddCommand(id, QString());
      // Keys of an action work only while it belongs to a widget. Adding it to the frame makes
      // them work even for a command that stands in no menu.
      addAction(action);
    }
    return action;
  };
  // The menus show a command's first key: the Ctrl one where there are two.
  for (int id : {57643, 57635, 57634, 57637}) {
    // The first key in the list is the one a menu shows. If a command has Alt+Backspace and then
    // Ctrl+Z, the sort puts Ctrl+Z in front; both keys go on working.
    QList<QKeySequence> keys = command(id)->shortcuts();
    std::stable_sort(keys.begin(), keys.end(), [](const QKeySequence& a, const QKeySequence& b) {
      // The modifiers must be Ctrl alone. Ctrl together with Shift does not count and is not moved
      // forward.
      const bool ac = a[0].keyboardModifiers() == Qt::ControlModifier;
      const bool bc = b[0].keyboardModifiers() == Qt::ControlModifier;
      // True only for a Ctrl key against another one. Two keys of the same sort compare as equal,
      // and the stable sort leaves them in their old order.
      return ac && !bc;
    });
    command(id)->setShortcuts(keys);
  }
  for (const CommandText& t : kCommandTexts) {
    QAction* action = command(t.id);
    // Only empty texts are filled, so a caption set by the part that registered the command stays.
    if (action->text().isEmpty()) action->setText(QString::fromUtf8(t.text));
  }
  // Tools and display choices show a check mark by the views' states.
  for (int id : kToolCommands) command(id)->setCheckable(true);
  // No action group ties these together, so choosing one does not clear the others by itself; the
  // marks depend on the states the views report.
  for (int id : {32814, 32817, 32819, 32821, 32943, 32941, 33003, 33001, 33007, 33005}) command(id)->setCheckable(true);
  for (int id : kToolCommands) command(id)->setIcon(ToolIcon(id));
  for (int i = 0; i < static_cast<int>(std::size(kQuickCommands)); ++i) {
    // The + 1 skips Arrows. Quick insert 33051 at place 0 gets the image of tool 32808 at place 1,
    // and the last one, 33061 at place 13, that of 32806 at place 14.
    command(kQuickCommands[i])->setIcon(ToolIcon(kToolCommands[i + 1]));
  }
  for (const ButtonText& b : kButtonTexts) {
    QAction* action = command(b.id);
    // This runs after the drawn symbols are set, so a text image reaches only the commands that
    // are still without an icon.
    if (action->icon().isNull()) action->setIcon(TextIcon(QString::fromLatin1(b.text)));
  }

  // ---- Project ----
  if (QMenu* project = TopMenu(bar, QStringLiteral("Project(&F)"))) {
    // The print entries go in front of the recent files submenu. Without that submenu the anchor
    // is null, and Qt then appends the entries at the end.
    QAction* before = recentMenu_ != nullptr ? recentMenu_->menuAction() : nullptr;
    project->insertAction(before, command(57607));
    project->insertAction(before, command(57609));
    project->insertAction(before, command(57608));
    project->insertAction(before, command(57606));
    project->insertSeparator(before);
  }

  // ---- Edit ----
  if (QMenu* edit = TopMenu(bar, QStringLiteral("Edit(&E)"))) {
    // The anchor is looked up directly and not through the helper, which would create the command
    // if it were missing. With a null anchor the entries go to the end of the menu. The 0 that
    // closes the list below separates them from the insert mode entry.
    QAction* insertMode = GetCommandAction(r::ID_INSERT_MODE);
    const std::vector<int> items = {57643, 0,     57635, 57634, 57637, 32977, 57642, 0,     57636,
                                    57641, 32902, 0,     32824, 32826, 32900, 32901, 0};
    for (int id : items) {
      if (id == 0) {
        edit->insertSeparator(insertMode);
      } else {
        edit->insertAction(insertMode, command(id));
      }
    }
  }

  // ---- View ----
  if (QMenu* view = bar->findChild<QMenu*>(QStringLiteral("ViewMenu"))) {
    // The entry that was first stays the anchor for the whole section. As each new item goes
    // directly before it, the items end up in the order of the calls, all above the old entries.
    // An empty menu gives null, which appends.
    QAction* first = view->actions().isEmpty() ? nullptr : view->actions().first();
    view->insertAction(first, command(32974));
    view->insertSeparator(first);
    QMenu* display = new QMenu(QStringLiteral("Display"), view);
    for (int id : {32814, 32817, 32819, 32821}) display->addAction(command(id));
    view->insertMenu(first, display);
    QMenu* radix = new QMenu(QStringLiteral("Number Display"), view);
    for (int id : {32943, 32941, 33003, 33001}) radix->addAction(command(id));
    radix->addSeparator();
    for (int id : {33007, 33005}) radix->addAction(command(id));
    view->insertMenu(first, radix);
    QMenu* zoom = new QMenu(QStringLiteral("Zoom"), view);
    // The loop counts through the ids, so the zoom commands must have consecutive numbers, and
    // each needs a text in kCommandTexts or its entry stays blank.
    for (int id = kv::ladder_cmd::kZoom25; id <= kv::ladder_cmd::kZoom175; ++id) zoom->addAction(command(id));
    view->insertMenu(first, zoom);
    view->insertAction(first, command(32980));
    view->insertAction(first, command(32984));
    view->insertSeparator(first);
    for (QMenu* menu : {display, radix, zoom}) {
      // A submenu can be opened long after the last change in a view, so its enabled and checked
      // states are brought up to date as it opens.
      connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    }
  }

  // ---- Tool ----
  if (QMenu* tool = TopMenu(bar, QStringLiteral("Tool(&T)"))) {
    QAction* first = tool->actions().isEmpty() ? nullptr : tool->actions().first();
    for (int id : kToolCommands) {
      tool->insertAction(first, command(id));
      // The separators follow Arrows and the last cell tool, which leaves three groups: Arrows,
      // the cells, and the lines with the erase tool. Reordering kToolCommands means choosing
      // these two ids again.
      if (id == 32804 || id == 32830) tool->insertSeparator(first);
    }
    QMenu* quick = new QMenu(QStringLiteral("Insert at Cursor"), tool);
    for (int id : kQuickCommands) quick->addAction(command(id));
    tool->insertSeparator(first);
    tool->insertMenu(first, quick);
    tool->insertSeparator(first);
    for (int id : {32933, 32937, 32935, 32833}) tool->insertAction(first, command(id));
    tool->insertSeparator(first);
    for (int id : {32918, 32973, 32920, 32922}) tool->insertAction(first, command(id));
    tool->insertSeparator(first);
    connect(quick, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
  }

  // ---- Debug ----
  if (QMenu* debug = TopMenu(bar, QStringLiteral("Debug(&D)"))) {
    // The program windows' run and break commands go above the entries the menu already has, and
    // the remaining ones are added below them, so the older entries end up in the middle.
    QAction* first = debug->actions().isEmpty() ? nullptr : debug->actions().first();
    for (int id : {32866, 33046, 32888, 32976, 32978, 33047}) debug->insertAction(first, command(id));
    debug->insertSeparator(first);
    debug->addSeparator();
    debug->addAction(command(32895));
    for (int id : {32898, 32903}) debug->addAction(command(id));
    connect(debug, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
  }

  // ---- Window: before Help, with the MDI area's arrangements ----
  if (QMenu* window = TopMenu(bar, QStringLiteral("Window(&W)"))) {
    QAction* first = window->actions().isEmpty() ? nullptr : window->actions().first();
    auto* cascade = new QAction(QStringLiteral("Cascade(&C)"), window);
    // The arrangement entries are not commands with ids; the object name is what they can be found
    // by.
    cascade->setObjectName(QStringLiteral("WindowCascade"));
    connect(cascade, &QAction::triggered, logo_, &QMdiArea::cascadeSubWindows);
    auto* tile = new QAction(QStringLiteral("Tile(&T)"), window);
    tile->setObjectName(QStringLiteral("WindowTile"));
    connect(tile, &QAction::triggered, logo_, &QMdiArea::tileSubWindows);
    auto* next = new QAction(QStringLiteral("Next Window"), window);
    next->setObjectName(QStringLiteral("WindowNext"));
    connect(next, &QAction::triggered, logo_, &QMdiArea::activateNextSubWindow);
    // The MDI child's own Ctrl+F4 closes it; the entry shows that key.
    auto* close = new QAction(QStringLiteral("Close Window\tCtrl+F4"), window);
    close->setObjectName(QStringLiteral("WindowClose"));
    connect(close, &QAction::triggered, logo_, &QMdiArea::closeActiveSubWindow);
    window->insertAction(first, cascade);
    window->insertAction(first, tile);
    window->insertAction(first, next);
    window->insertAction(first, close);
    window->insertSeparator(first);
    // Everything after this separator belongs to the window list and is thrown away each time the
    // menu opens. Fixed entries therefore have to be inserted before it.
    QAction* listStart = window->addSeparator();
    listStart->setObjectName(QStringLiteral("WindowList"));
    connect(window, &QMenu::aboutToShow, this, [this, window, listStart] {
      // The open windows after the separator, the active one checked.
      const QList<QAction*> actions = window->actions();
      // The loop walks over the list fetched above, so removing entries from the menu does not
      // shift the positions. With the separator at 5, entries 6 and up are removed.
      for (qsizetype i = actions.indexOf(listStart) + 1; i < actions.size(); ++i) {
        window->removeAction(actions[i]);
        // Deletion waits for the event loop, so an entry whose trigger is still being handled is
        // not destroyed in the middle of it.
        actions[i]->deleteLater();
      }
      int n = 0;
      for (QMdiSubWindow* child : logo_->subWindowList()) {
        ++n;
        // The number serves as the access key: the first window titled "Main" reads "&1 Main".
        // From the tenth on only the first digit is the key, so "&10" answers to 1 as well.
        auto* entry = new QAction(QStringLiteral("&%1 %2").arg(n).arg(child->windowTitle()), window);
        entry->setCheckable(true);
        entry->setChecked(child == logo_->activeSubWindow());
        connect(entry, &QAction::triggered, logo_, [area = logo_, child] { area->setActiveSubWindow(child); });
        window->addAction(entry);
      }
      UpdateCommandStates();
    });
    if (QMenu* help = TopMenu(bar, QStringLiteral("Help(&H)"))) {
      // The menu's own action is taken off the bar and put back in front of Help, so only its
      // place changes. Without a Help menu it stays where it was.
      bar->removeAction(window->menuAction());
      bar->insertAction(help->menuAction(), window->menuAction());
    }
  }

  // ---- Toolbars ----
  auto fill = [&command](QToolBar* toolBar, const int* ids, std::size_t count, QAction* before) {
    if (toolBar == nullptr) return;
    for (std::size_t i = 0; i < count; ++i) {
      if (ids[i] == 0) {
        toolBar->insertSeparator(before);
      } else {
        toolBar->insertAction(before, command(ids[i]));
      }
    }
  };
  QToolBar* ladder = GetToolBar(r::IDR_LADDER);
  // The bar is tested before its buttons are asked for, because fill handles a missing bar only
  // after its arguments have been worked out.
  fill(ladder, kLadderBar, std::size(kLadderBar), ladder != nullptr && !ladder->actions().isEmpty() ? ladder->actions().first() : nullptr);
  fill(GetToolBar(r::IDR_ONLINE), kOnlineBar, std::size(kOnlineBar), nullptr);
  QToolBar* edit = GetToolBar(r::IDR_EDIT);
  fill(edit, kEditBar, std::size(kEditBar), edit != nullptr && !edit->actions().isEmpty() ? edit->actions().first() : nullptr);
  fill(GetToolBar(r::IDR_VIEW_OPTION), kViewOptionBar, std::size(kViewOptionBar), nullptr);
  fill(GetToolBar(r::IDR_DEBUG), kDebugBar, std::size(kDebugBar), nullptr);
  for (QToolBar* toolBar : findChildren<QToolBar*>()) {
    // Bars that were laid out before their buttons came.
    toolBar->adjustSize();
  }
}
