// The cell property dialogs run modally through the factory, as a cell's
// ShowProperties runs them, and the base's redraw window.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "ladder_editor/editor/CellPropertyForms.h"
#include "ladder_editor/editor/DiagramPropertyDlg.h"
#include "ladder_editor/editor/VRKCellPropertyDialogs.h"
#include "ladder_editor/editor/VRKLadderAppcmdPropertyDialog.h"
#include "ladder_editor/editor/VRKLadderLadderPropertyDialog.h"
#include "ladder_editor/tests/editor/cell_props_fixture.h"
#include "platform/testing/modal_step.h"

using cellprops_test::OwnedCells;
using cellprops_test::Project;

namespace {

// Installs the cells' dialogs for a scope.
class ScopedCellDialogs {
 public:
  // The install call hands back the factory that was in place. It is held here and put back by the
  // destructor, so later tests find the factory they would have had without this scope.
  ScopedCellDialogs() : previous_(InstallCellPropertyDialogs()) {}
  ~ScopedCellDialogs() { SetPropertyDialogFactory(std::move(previous_)); }
  ScopedCellDialogs(const ScopedCellDialogs&) = delete;
  ScopedCellDialogs& operator=(const ScopedCellDialogs&) = delete;

 private:
  std::unique_ptr<PropertyDialogFactory> previous_;
};

class PaintCounter : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

TEST(CellPropertyDialogs, TheFactoryMakesTheDialogOfEachTemplate) {
  CVRKCellPropertyDialogFactory factory;
  std::unique_ptr<PropertyDialog> device = factory.CreatePropertyDialog(9000);
  std::unique_ptr<PropertyDialog> box = factory.CreatePropertyDialog(9010);
  EXPECT_NE(dynamic_cast<CVRKLadderLadderPropertyDialog*>(device.get()), nullptr);
  EXPECT_NE(dynamic_cast<CVRKLadderAppcmdPropertyDialog*>(box.get()), nullptr);
  EXPECT_NE(factory.CreatePropertyDialog(9020), nullptr);
  // An id without a template gives null rather than some default dialog.
  EXPECT_EQ(factory.CreatePropertyDialog(0), nullptr);
}

TEST(CellPropertyDialogs, TypingADeviceAndOkGivesANewContact) {
  Project p;
  ScopedCellDialogs dialogs;
  auto contact = p.Cell<CVRKLadderEntityOpen>();
  bool sawOkDisabled = false;
  // Must be registered before ShowProperties, which runs the dialog modally and returns only after
  // it closes; the lambda plays the user meanwhile. Controls are found by object name, which is
  // the control id as text: 18040 is the device field, 1 is OK and 2 is Cancel.
  kv::testing::onNextModal([&sawOkDisabled](QWidget* dialog) {
    auto* device = dialog->findChild<QLineEdit*>(QStringLiteral("18040"));
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1"));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(ok, nullptr);
    // Read before any typing. A click on a disabled button does nothing in Qt, so the click below
    // also needs the typed device to have enabled OK.
    sawOkDisabled = !ok->isEnabled();
    QTest::keyClicks(device, QStringLiteral("x1"));
    ok->click();
  });
  // The array holds raw pointers; this frees the cells at the end of the scope, also when an
  // ASSERT below returns early.
  OwnedCells out;
  EXPECT_EQ(contact->ShowProperties(nullptr, &out.cells, nullptr, nullptr, 1, 1), 1);
  EXPECT_TRUE(sawOkDisabled);
  ASSERT_EQ(out.cells.GetSize(), 1);
  auto* built = dynamic_cast<CDiagramEntity*>(out.cells.GetAt(0));
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->GetLadderCode(), 80);
  // The lower case x1 that was typed must resolve to device X1 of the map.
  EXPECT_EQ(built->GetUsedDeviceEntity()->GetDeviceEntity(), p.device("X1"));
  EXPECT_EQ(contact->GetPropertyDialog(), nullptr);  // closed again
}

TEST(CellPropertyDialogs, ARefusalKeepsTheDialogOpenAndCancelEndsIt) {
  Project p;
  ScopedCellDialogs dialogs;
  kv::testing::ScopedMessageBoxes boxes;
  auto contact = p.Cell<CVRKLadderEntityOpen>(p.device("X0"));
  bool stillOpen = false;
  kv::testing::onNextModal([&stillOpen](QWidget* dialog) {
    auto* device = dialog->findChild<QLineEdit*>(QStringLiteral("18040"));
    // The contact already holds X0 and keyClicks adds to the text present, so the field is emptied
    // first to leave V0 alone.
    device->clear();
    QTest::keyClicks(device, QStringLiteral("V0"));
    dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    // Sampled between OK and Cancel, since the dialog is closed by the time ShowProperties
    // returns.
    stillOpen = dialog->isVisible();
    dialog->findChild<QPushButton*>(QStringLiteral("2"))->click();
  });
  OwnedCells out;
  EXPECT_EQ(contact->ShowProperties(nullptr, &out.cells, nullptr, nullptr, 0, 1), 2);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(out.cells.GetSize(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, kv::cellprops::VirtualDeviceText());
}

TEST(CellPropertyDialogs, AnInstructionLineGivesTheBoxCells) {
  Project p;
  ScopedCellDialogs dialogs;
  // The remembered text is static and outlives a dialog, so it is emptied here and again at the
  // end. A failed ASSERT returns before the second reset, so the tests do not rely on it alone.
  kv::cellprops::InstructionForm::SetRememberedText(QString());
  auto box = p.Cell<CVRKLadderEntityAppCmd>();
  kv::testing::onNextModal([](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("18022"));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("MOV D0 D1"));
    dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
  });
  OwnedCells out;
  EXPECT_EQ(box->ShowProperties(nullptr, &out.cells, nullptr, nullptr, 1, 1), 1);
  ASSERT_GT(out.cells.GetSize(), 0);
  // The instruction may take several cells; each of them has to name the command.
  for (CObject* object : out.cells) {
    auto* cell = dynamic_cast<CDiagramEntity*>(object);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetCommandName(), QStringLiteral("MOV"));
  }
  EXPECT_EQ(kv::cellprops::InstructionForm::RememberedText(), QStringLiteral("MOV D0 D1"));
  kv::cellprops::InstructionForm::SetRememberedText(QString());
}

TEST(CellPropertyDialogs, EscapeCancels) {
  Project p;
  ScopedCellDialogs dialogs;
  kv::cellprops::InstructionForm::SetRememberedText(QString());
  auto box = p.Cell<CVRKLadderEntityAppCmd>();
  kv::testing::onNextModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  OwnedCells out;
  // Escape must give the same code as the Cancel button, 2, and no cells.
  EXPECT_EQ(box->ShowProperties(nullptr, &out.cells, nullptr, nullptr, 1, 1), 2);
  EXPECT_EQ(out.cells.GetSize(), 0);
}

TEST(CellPropertyDialogs, RedrawRepaintsTheRedrawWindowAtOnce) {
  CVRKLadderLadderPropertyDialog dialog;
  dialog.Redraw();  // none: nothing happens
  EXPECT_EQ(dialog.GetRedrawWnd(), nullptr);
  PaintCounter window;
  window.resize(50, 50);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  dialog.SetRedrawWnd(&window);
  EXPECT_EQ(dialog.GetRedrawWnd(), &window);
  // Taken once the window is exposed, so that its earlier paints do not count. The test runs no
  // event loop between the two readings, so the count rises only if Redraw paints at once instead
  // of queueing an update.
  const int before = window.paints;
  dialog.Redraw();
  EXPECT_GT(window.paints, before);
}
