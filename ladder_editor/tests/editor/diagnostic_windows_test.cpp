// The diagnostic list windows offscreen: the conversion-array window (9071)
// and the real-time instruction window (9051), with their registration and
// the instruction-list manager's hold on 9051.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "ladder_editor/editor/VRKDiagnosticWindows.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "platform/testing/modal_step.h"

namespace {

// Checks the look, contents and lifetime of two list windows that an instruction-list manager
// opens for diagnosis. The tests show that the manager opens them only while they are registered,
// so a Registered object brackets the calls that should succeed. Window 9071 runs modally inside a
// manager call, so its answer has to be queued beforehand. Window 9051 is modeless: the manager
// holds it until the user closes it or the manager itself is destroyed. Windows, lists and buttons
// are looked up by object names that are decimal ids.
QStringList Items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out.append(list->item(i)->text());
  return out;
}

// The windows installed for one test.
struct Registered {
  Registered() { kv::RegisterDiagnosticWindows(true); }
  ~Registered() { kv::RegisterDiagnosticWindows(false); }
};

// The cast gives null both when the manager holds no window and when it holds one of another type,
// so a non-null result proves the two together.
CVRKNmemonicListWindow* ListWindowOf(const CVRKLadderCmtNMManager& nm) {
  return dynamic_cast<CVRKNmemonicListWindow*>(nm.GetNmemonicListDialog());
}

TEST(LadderArrayDialog, ListsTheStringsInOrder) {
  // The strings are handed over by address, so they are declared before the dialog and outlive it.
  const QStringList strings{QStringLiteral("a"), QStringLiteral("b")};
  CVRKLadderArrayDlg dialog;
  dialog.SetStringArray(&strings);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.objectName(), QStringLiteral("9071"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ladder array in memory"));
  const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("9072"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Items(list), strings);
  ASSERT_NE(dialog.findChild<QPushButton*>(QStringLiteral("1")), nullptr);
  EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("1"))->text(), QStringLiteral("OK"));
  EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("2"))->text(), QStringLiteral("Cancel"));
  EXPECT_EQ(dialog.font().pointSize(), 10);
  // Shown again, the list is not filled twice.
  dialog.hide();
  dialog.show();
  EXPECT_EQ(list->count(), 2);
}

TEST(LadderArrayDialog, TheDebugRefreshShowsItModallyOnlyWhenRegistered) {
  CVRKLadderCmtNMManager nm;
  bool shown = false;
  {
    // The inner scope ends the registration at its closing brace, so the same refresh call can be
    // made again without it.
    Registered windows;
    // This must be queued before the refresh, which does not return until the modal dialog is
    // closed. The hook notes that the list exists and then clicks OK to end the modal loop.
    kv::testing::onNextModal(QStringLiteral("9071"), [&](QDialog* dialog) {
      shown = dialog->findChild<QListWidget*>(QStringLiteral("9072")) != nullptr;
      dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    nm.RefreshRealNmemonicDebug(0, -99);
    EXPECT_TRUE(shown);
  }
  // Unregistered: nothing comes up (a modal window would block here).
  nm.RefreshRealNmemonicDebug(0, -99);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(NmemonicListWindow, CreatedTopmostAt0350WithAnEmptyListAndOnlyOnce) {
  Registered windows;
  CVRKLadderCmtNMManager nm;
  nm.CreateNmemonicListDialog();
  CVRKNmemonicListWindow* window = ListWindowOf(nm);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->objectName(), QStringLiteral("9051"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Real-time mnenomic demo window"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window->pos(), QPoint(0, 350));
  EXPECT_EQ(window->parentWidget(), nullptr);
  EXPECT_EQ(window->GetOwner(), &nm);
  const auto* list = window->findChild<QListWidget*>(QStringLiteral("9061"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 0);

  // The added row is a marker: a second creation that built a new window or cleared this one would
  // bring the count back to 0.
  window->GetList()->addItem(QStringLiteral("LOAD X0001"));
  nm.CreateNmemonicListDialog();
  EXPECT_EQ(ListWindowOf(nm), window);
  EXPECT_EQ(list->count(), 1);
  window->ResetContent();
  EXPECT_EQ(list->count(), 0);
}

TEST(NmemonicListWindow, ClosingClearsTheManagersHoldAndDeletesTheWindow) {
  Registered windows;
  struct Closer {
    const char* name;
    void (*close)(CVRKNmemonicListWindow*);
  };
  for (const Closer c : {Closer{"close", [](CVRKNmemonicListWindow* w) { w->close(); }},
                         Closer{"OK", [](CVRKNmemonicListWindow* w) {
                                  w->findChild<QPushButton*>(QStringLiteral("1"))->click();
                                }},
                         Closer{"Cancel", [](CVRKNmemonicListWindow* w) {
                                  w->findChild<QPushButton*>(QStringLiteral("2"))->click();
                                }}}) {
    SCOPED_TRACE(c.name);
    CVRKLadderCmtNMManager nm;
    nm.CreateNmemonicListDialog();
    // A QPointer turns null when its widget is destroyed, so the deletion can be observed without
    // touching a dead window.
    QPointer<CVRKNmemonicListWindow> window = ListWindowOf(nm);
    ASSERT_FALSE(window.isNull());
    c.close(window.data());
    // The manager must let go by the time the close call returns, while the deletion itself may
    // wait for the event loop. That is why the next check polls, for up to 30 seconds.
    EXPECT_EQ(nm.GetNmemonicListDialog(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 30000));
    // A new one can be made after.
    nm.CreateNmemonicListDialog();
    EXPECT_NE(nm.GetNmemonicListDialog(), nullptr);
  }
}

TEST(NmemonicListWindow, DestroyingTheManagerDeletesTheOpenWindow) {
  Registered windows;
  QPointer<CVRKNmemonicListWindow> window;
  {
    CVRKLadderCmtNMManager nm;
    nm.CreateNmemonicListDialog();
    window = ListWindowOf(nm);
    ASSERT_FALSE(window.isNull());
  }
  // No event loop runs between the manager's end and this check, so the window has to be deleted
  // directly and not by a deferred delete.
  EXPECT_TRUE(window.isNull());
}

TEST(NmemonicListWindow, NoWindowWithoutRegistration) {
  CVRKLadderCmtNMManager nm;
  nm.CreateNmemonicListDialog();
  EXPECT_EQ(nm.GetNmemonicListDialog(), nullptr);
}

}  // namespace
