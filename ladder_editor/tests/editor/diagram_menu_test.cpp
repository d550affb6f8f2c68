// The ladder editor's context menu, built offscreen.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>

#include "ladder_editor/editor/DiagramMenu.h"
#include "ladder_editor/testing/recording_command_target.h"

namespace {

// "-" for a separator, else "text=objectName".
QStringList Entries(const QMenu& menu) {
  QStringList out;
  // Caption and id are joined into one string, so a single list comparison covers order, captions,
  // ids and the places of the separators.
  for (const QAction* a : menu.actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'=' + a->objectName());
  return out;
}

// Twenty-one entries: fifteen commands and six separators. The number after the equals sign is the
// action's object name, which is also the id handed to the editor.
const QStringList kEntries = {
    "Select Ladder(&s)=32813", "-",           "Cancel=32774",      "Cut=32775",
    "Copy=32776",              "Paste=32777", "-",                 "Delete=32792",
    "Select All=32801",        "Insert Line=32780", "Delete Line=32781", "-",
    "Edit Rung Comment=32785", "-",           "Change Present Value=32798", "-",
    "Find=32789",              "Replace=32791", "Find Step=32793",  "-",
    "Register User Defined Function=32795"};

TEST(DiagramMenu, LoadPopupMenuHasTheCommandsWithTheirIcons) {
  CDiagramMenu builder;
  kv::testing::RecordingCommandTarget editor;
  QMenu* menu = builder.LoadPopupMenu(&editor);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Entries(*menu), kEntries);

  // Icon order of the commands: the icon of each is the resource image of its index.
  const std::vector<int> icons = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 10, 11, 14, 13};
  // Counts commands only, since separators have no icon and must not advance the index. For
  // example, Change Present Value is command 10 and shows icon 12, while Find is command 11 and
  // shows icon 10.
  int command = 0;
  for (const QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    ASSERT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    // Both images are brought to the same size and pixel format, so the comparison is about the
    // picture and not about how it is stored.
    const QImage shown = a->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage expected =
        CDiagramMenu::Icon(icons[static_cast<size_t>(command)]).pixmap(16, 16).toImage().convertToFormat(
            QImage::Format_ARGB32);
    EXPECT_EQ(shown.size(), QSize(16, 16));
    EXPECT_EQ(shown, expected) << a->objectName().toStdString();
    ++command;
  }
  // Proves that the loop met all fifteen commands; a shorter menu would otherwise pass unnoticed
  // here.
  EXPECT_EQ(command, 15);

  // The fifteen icons differ from one another.
  for (int i = 0; i < 15; ++i)
    for (int j = i + 1; j < 15; ++j)
      EXPECT_NE(CDiagramMenu::Icon(i).pixmap(16, 16).toImage(), CDiagramMenu::Icon(j).pixmap(16, 16).toImage())
          << i << " " << j;
  // Index 15 is one past the last icon and gives a null icon.
  EXPECT_TRUE(CDiagramMenu::Icon(15).isNull());
}

TEST(DiagramMenu, TriggeringHandsTheIdToTheEditor) {
  CDiagramMenu builder;
  kv::testing::RecordingCommandTarget editor;
  QMenu* menu = builder.LoadPopupMenu(&editor);
  std::vector<int> expected;
  // The expected ids are read from the object names in menu order, so the test holds for each
  // command without a second table.
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    a->trigger();
    expected.push_back(a->objectName().toInt());
  }
  EXPECT_EQ(editor.ids, expected);
  EXPECT_EQ(editor.ids.size(), 15u);

  // A disabled command (greyed by the editor) hands nothing on.
  editor.ids.clear();
  // The record is emptied first, so one id arriving after this would show that a disabled action
  // still fires.
  QAction* cut = menu->findChild<QAction*>(QStringLiteral("32775"));
  ASSERT_NE(cut, nullptr);
  cut->setEnabled(false);
  cut->trigger();
  EXPECT_TRUE(editor.ids.empty());
}

TEST(DiagramMenu, PlainMenuAndShownPopup) {
  CDiagramMenu builder;
  QMenu* plain = builder.GetPopupMenu();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Entries(*plain), kEntries);
  for (const QAction* a : plain->actions()) EXPECT_TRUE(a->icon().isNull());
  plain->actions().first()->trigger();  // nothing connected

  EXPECT_EQ(builder.GetShownPopup(), nullptr);
  // A null target is accepted: the menu is still built and can be noted as the shown one.
  QMenu* loaded = builder.LoadPopupMenu(nullptr);
  builder.SetShownPopup(loaded);
  EXPECT_EQ(builder.GetShownPopup(), loaded);
  builder.LoadPopupMenu(nullptr);  // a rebuilt menu forgets the one shown before
  EXPECT_EQ(builder.GetShownPopup(), nullptr);
}

}  // namespace
