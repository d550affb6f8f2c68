// The variable window as widgets, offscreen, on a whole 8241 project: the
// list, Enter, double-click and Delete, the "Device" dialog (165) and the
// printed pages.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/testing/recording_painter.h"
#include "main/views/testing/recording_program_services.h"
#include "main/views/testing/used_device_fixture.h"
#include "main/views/variable_dialog.h"
#include "main/views/variable_view.h"
#include "platform/message_traits.h"
#include "platform/testing/test_support.h"

namespace {

using usedev_test::ShippedProject;
using Op = kv::testing::RecordingPainter::Op;

QString Txt(const char* s) { return QString::fromUtf8(s); }

// A cell without an item reads the same as an empty one, so a text comparison alone cannot tell
// the two apart.
QString Cell(const QTableWidget* list, int row, int column) {
  const QTableWidgetItem* item = list->item(row, column);
  return item != nullptr ? item->text() : QString();
}

// Joins the three columns of each row with bars, so one comparison checks row count, order and
// texts together. The star row, whose other cells are blank, reads "*||".
QStringList ListRows(const QTableWidget* list) {
  QStringList rows;
  for (int r = 0; r < list->rowCount(); ++r) {
    rows << Cell(list, r, 0) + QLatin1Char('|') + Cell(list, r, 1) + QLatin1Char('|') + Cell(list, r, 2);
  }
  return rows;
}

// The selection model promises no order for its rows, so they are sorted before a test compares
// them. Only rows selected across all their columns are returned.
std::vector<int> SelectedRows(const QTableWidget* list) {
  std::vector<int> rows;
  for (const QModelIndex& index : list->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

struct VariableWindow : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(p.loaded);
    ASSERT_EQ(p.built, 1);
    services.project = &p.project;
    window.receiver.handler = [this](const kv::testing::ReceivedMessage& m) -> qintptr {
      if (m.message == kv::UM_DOWNLOAD_VARIABLE_INSERT || m.message == kv::UM_DOWNLOAD_VARIABLE_DELETE) {
        // Both messages are read through the insertion's argument type, which holds only as long
        // as the two carry the same device array. A null array gives an empty name list.
        const CObArray* devices = m.args<kv::wm::UM_DOWNLOAD_VARIABLE_INSERT>().lParam;  // a deletion carries the same
        QStringList names;
        for (int i = 0; devices != nullptr && i < devices->GetSize(); ++i) {
          names << static_cast<CVRKDeviceEntity*>(devices->GetAt(i))->GetName();
        }
        // An entry reads message number, project ID and device names in array order, as in
        // "1476:7:D0001". Other messages are not recorded, so a test can compare the whole list.
        sent.push_back(QString::number(m.message) + QLatin1Char(':') + QString::number(m.wParam) +
                       QLatin1Char(':') + names.join(QLatin1Char(',')));
      }
      return 0;
    };
  }

  CVRKDeviceEntity* Device(const char* name) { return p.project.GetDeviceContainer()->GetDeviceEntity(Txt(name), 0); }
  // Names a device and appends it to the variable list, so the order of the calls becomes the
  // order of the rows. The assertion leaves only this helper: after an unknown name the test
  // itself runs on, marked as failed.
  void Named(const char* name, const char* variable, const char* comment) {
    CVRKDeviceEntity* device = Device(name);
    ASSERT_NE(device, nullptr) << name;
    device->SetVariable(Txt(variable));
    device->SetComment(Txt(comment));
    p.project.GetVariableList()->Add(device);
  }

  // Opens the window; each dialog pass runs the next step (none: Cancel).
  void Open(std::vector<std::function<int(CVRKVarDescDialog&)>> passes = {}) {
    // The list is expected to show what the project holds when the frame is built, so devices
    // meant as starting rows have to be named before this point.
    frame = std::make_unique<CChildFrmVar>();
    frame->resize(760, 300);
    frame->show();
    // Both pointers belong to the frame and are valid only while it lives.
    view = frame->GetView();
    list = view->GetList();
    steps = std::move(passes);
    // Takes the place of running the dialog modally: the step types into the dialog and its return
    // value is the dialog's result for the view.
    view->SetEditDialogRunner([this](CVRKVarDescDialog& dialog) {
      ++dialogs;
      // Cancelling once the steps run out is what ends the view's loop, as it offers a further new
      // entry after each accepted one.
      if (steps.empty()) return static_cast<int>(QDialog::Rejected);
      // The step is copied out before the erase, which destroys the stored function; calling it
      // through a reference to the front element would run a dead object.
      auto step = steps.front();
      steps.erase(steps.begin());
      return step(dialog);
    });
  }

  ShippedProject p;
  kv::testing::RecordingProgramServices services;
  kv::testing::ScopedMainWindow window;
  std::unique_ptr<CChildFrmVar> frame;
  CVRKKelvarionVariableView* view = nullptr;
  QTableWidget* list = nullptr;
  std::vector<std::function<int(CVRKVarDescDialog&)>> steps;
  int dialogs = 0;
  QStringList sent;
};

TEST_F(VariableWindow, OpensOnTheActiveProjectsListWithTheStarSelected) {
  Named("D0010", "level", "tank");
  Named("D0003", "", "spare");
  Open();
  EXPECT_EQ(frame->GetDocument().projectID, 7);
  EXPECT_EQ(frame->GetDocument().variableList, p.project.GetVariableList());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->columnCount(), 3);
  const char* titles[] = {"Device", "Variable", "Comment"};
  const int widths[] = {100, 200, 400};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(list->horizontalHeaderItem(c)->text(), Txt(titles[c]));
    EXPECT_EQ(list->columnWidth(c), widths[c]);
  }
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  // D0010 stays ahead of D0003: rows follow the order of the variable list, not that of the device
  // names, and the star comes last.
  EXPECT_EQ(ListRows(list), (QStringList{Txt("D0010|level|tank"), Txt("D0003||spare"), Txt("*||")}));
  // Each device row carries its entity's address in the first column's user data, and the star
  // carries 0. This is how a row is tied to its device without reading its text.
  EXPECT_EQ(list->item(0, 0)->data(Qt::UserRole).value<quintptr>(), reinterpret_cast<quintptr>(Device("D0010")));
  EXPECT_EQ(list->item(2, 0)->data(Qt::UserRole).value<quintptr>(), 0u);
  EXPECT_EQ(SelectedRows(list), std::vector<int>{2});
}

TEST_F(VariableWindow, EnterOnTheStarTypesOneEntryAfterAnother) {
  // The first step starts from the star row, so the device field must be empty and writable and
  // the type selectable.
  Open({[this](CVRKVarDescDialog& d) {
          EXPECT_TRUE(d.DeviceEdit()->text().isEmpty());
          EXPECT_FALSE(d.DeviceEdit()->isReadOnly());
          EXPECT_TRUE(d.BitRadio()->isEnabled());
          EXPECT_TRUE(d.BitRadio()->isChecked());  // BIT at first
          EXPECT_EQ(d.objectName(), Txt("165"));
          EXPECT_EQ(d.windowTitle(), Txt("Device"));
          QTest::keyClicks(d.DeviceEdit(), Txt("D0001"));
          QTest::mouseClick(d.WordRadio(), Qt::LeftButton);
          // The dialog's own flag has to follow the radio button at the click, before OK is
          // pressed.
          EXPECT_EQ(d.isBit, 0);
          QTest::keyClicks(d.VariableEdit(), Txt("pump"));
          QTest::mouseClick(d.OkButton(), Qt::LeftButton);
          // Sent only after the dialog closed.
          EXPECT_TRUE(sent.isEmpty());
          return d.result();
        },
        [this](CVRKVarDescDialog& d) {
          EXPECT_TRUE(d.DeviceEdit()->text().isEmpty());
          EXPECT_TRUE(d.VariableEdit()->text().isEmpty());
          EXPECT_FALSE(d.DeviceEdit()->isReadOnly());
          // The row is shown, and selected, while the next entry is typed.
          EXPECT_EQ(ListRows(list), (QStringList{Txt("D0001|pump|"), Txt("*||")}));
          EXPECT_EQ(SelectedRows(list), std::vector<int>{0});
          // Cancelling the second pass ends the entry; the first device, already taken over, must
          // stay in the list.
          return static_cast<int>(QDialog::Rejected);
        }});
  // Cleared so that the flag checked below can only come from the typed entry and not from loading
  // the project.
  p.project.GetVariableList()->SetModified(0);
  list->setFocus();
  // Both dialog passes run inside this one key press, because the runner returns at once instead
  // of waiting for a user.
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(ListRows(list), (QStringList{Txt("D0001|pump|"), Txt("*||")}));
  // One message for two passes: the cancelled one sends nothing.
  EXPECT_EQ(sent, QStringList{Txt("1476:7:D0001")});
  EXPECT_EQ(p.project.GetVariableList()->IsModified(), 1);
  // The selection stays on the new row instead of going back to the star.
  EXPECT_EQ(SelectedRows(list), std::vector<int>{0});
}

TEST_F(VariableWindow, AnExistingRowOpensWithItsDeviceFixed) {
  Named("D0001", "pump", "main");
  Open({[this](CVRKVarDescDialog& d) {
    EXPECT_EQ(d.DeviceEdit()->text(), Txt("D0001"));
    EXPECT_TRUE(d.DeviceEdit()->isReadOnly());
    EXPECT_FALSE(d.BitRadio()->isEnabled());
    EXPECT_FALSE(d.WordRadio()->isEnabled());
    EXPECT_TRUE(d.WordRadio()->isChecked());  // a word device
    // With the device fixed, typing starts in the first field that can still be changed.
    EXPECT_EQ(d.focusWidget(), d.VariableEdit());
    EXPECT_EQ(d.VariableEdit()->text(), Txt("pump"));
    EXPECT_EQ(d.CommentEdit()->text(), Txt("main"));
    // OK without a change still returns accepted, so the silence checked below has to come from
    // comparing the values, not from a cancelled dialog.
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);  // nothing changed
    return d.result();
  }});
  p.project.GetVariableList()->SetModified(0);
  // A double-click on the row edits it.
  const QRect cell = list->visualItemRect(list->item(0, 1));
  // Item views take mouse events on their viewport, and visualItemRect gives viewport coordinates,
  // so the click is sent there and not to the list itself.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(sent.isEmpty());
  EXPECT_EQ(p.project.GetVariableList()->IsModified(), 0);
  EXPECT_EQ(ListRows(list), (QStringList{Txt("D0001|pump|main"), Txt("*||")}));
}

// One dialog pass meets two refusals and then succeeds. Each refusal shows a message box, leaves
// the result at 0 and puts the focus on the field to correct.
TEST_F(VariableWindow, ARefusedEntryKeepsTheDialogOpenOnTheField) {
  Named("D0002", "taken", "");
  // Catches the message boxes, which would otherwise wait for a user; it has to exist before OK is
  // clicked.
  kv::testing::ScopedMessageBoxes boxes;
  QString caption;
  CVRKMessageStr().VRKGetMessage(caption, 100);
  Open({[&](CVRKVarDescDialog& d) {
    EXPECT_EQ(d.DeviceEdit()->maxLength(), 10);
    EXPECT_EQ(d.VariableEdit()->maxLength(), 20);
    EXPECT_EQ(d.CommentEdit()->maxLength(), 30);
    QTest::mouseClick(d.WordRadio(), Qt::LeftButton);
    // Both fields would be refused here, as the variable name belongs to D0002 already. The single
    // box and the focus show that the device is checked first.
    QTest::keyClicks(d.DeviceEdit(), Txt("Q0001"));
    QTest::keyClicks(d.VariableEdit(), Txt("taken"));
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(d.focusWidget(), d.DeviceEdit());
    EXPECT_EQ(boxes.shown().size(), 1u);

    // setText replaces the refused text, whereas keyClicks would append to it.
    d.DeviceEdit()->setText(Txt("D0001"));
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);  // the name is D0002's
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(d.focusWidget(), d.VariableEdit());

    d.VariableEdit()->setText(Txt("mine"));
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_EQ(d.result(), static_cast<int>(QDialog::Accepted));
    // After acceptance the dialog holds the entity found for the typed name, the same object the
    // project's container returns.
    EXPECT_EQ(d.presetDevice, Device("D0001"));
    return d.result();
  }});
  // The star is selected on opening, so this starts a new entry. After the accepted pass the view
  // asks again, finds no step left and is cancelled.
  view->OnEditVariable();
  ASSERT_EQ(boxes.shown().size(), 2u);
  // The boxes are compared in order: error 50 for the device Q0001, then error 40 for the name
  // already taken.
  EXPECT_EQ(boxes.shown()[0].text, CVRKDeviceContainer::LoadErrorString(50));
  EXPECT_EQ(boxes.shown()[1].text, CVRKDeviceContainer::LoadErrorString(40));
  EXPECT_EQ(boxes.shown()[0].caption, caption);
  EXPECT_EQ(ListRows(list), (QStringList{Txt("D0002|taken|"), Txt("D0001|mine|"), Txt("*||")}));
  EXPECT_EQ(sent, QStringList{Txt("1476:7:D0001")});
}

TEST_F(VariableWindow, DeleteKeyRemovesTheSelectedDevicesAfterYes) {
  Named("D0001", "a", "");
  Named("D0002", "b", "");
  Named("D0003", "c", "");
  Open();
  kv::testing::ScopedMessageBoxes boxes;
  // The answer is set beforehand because the box is asked and answered within the key press.
  boxes.answer(kv::Answer::Yes);
  QString question;
  CVRKMessageStr().VRKGetMessage(question, 9154);
  // An empty text would let the comparison with the box pass without proving anything.
  ASSERT_FALSE(question.isEmpty());
  // Drops the star row selected on opening, leaving just the two device rows chosen next.
  list->clearSelection();
  list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, question);
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::YesNoCancel);
  EXPECT_EQ(ListRows(list), (QStringList{Txt("D0001|a|"), Txt("*||")}));
  // The names come from the bottom row upwards, D0003 before D0002, in a single message for the
  // whole deletion.
  EXPECT_EQ(sent, QStringList{Txt("1477:7:D0003,D0002")});
  // With D0002 and D0003 gone the star has moved from row 3 to row 1, and it takes the selection.
  EXPECT_EQ(SelectedRows(list), std::vector<int>{1});

  // The star alone selected: no question.
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(list->rowCount(), 2);
}

TEST_F(VariableWindow, TheProjectsChangesShowAtOnce) {
  Named("D0001", "a", "");
  Open();
  CVRKDeviceEntity* d5 = Device("D0005");
  // The comment is set on the entity directly and D0005 had no row before, so the update has to
  // insert one ahead of the star.
  d5->SetComment(Txt("from the ladder"));
  view->UpdateDeviceRow(d5);
  EXPECT_EQ(ListRows(list), (QStringList{Txt("D0001|a|"), Txt("D0005||from the ladder"), Txt("*||")}));
  view->DeleteDeviceRow(Device("D0001"));
  EXPECT_EQ(ListRows(list), (QStringList{Txt("D0005||from the ladder"), Txt("*||")}));
  EXPECT_EQ(list->item(0, 0)->data(Qt::UserRole).value<quintptr>(), reinterpret_cast<quintptr>(d5));
}

// 31 devices and the star make two pages of 31 rows.
TEST_F(VariableWindow, PrintsThirtyOneRowsAPage) {
  for (int i = 1; i <= 31; ++i) {
    // The number is padded to four digits, so 7 gives "D0007". The temporary byte arrays live
    // until the end of the full statement, which keeps both pointers valid during the call.
    Named(QStringLiteral("D%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1().constData(),
          QStringLiteral("v%1").arg(i).toLatin1().constData(), "c");
  }
  CVRKProjectProperty& property = *p.project.GetProjectInfo()->property;
  property.company = Txt("Vantorel");
  property.writer = Txt("Kim");
  property.writtenDate = Txt("2026/12/14");
  Open();
  ASSERT_EQ(view->GetPageCount(), 2);

  kv::testing::RecordingPainter painter;
  view->DrawPage(painter, 1);
  const auto texts = painter.Of(Op::Text);
  // Finds a text by its exact rectangle, so a shift of one unit fails the test. The result points
  // into texts and is valid as long as that is.
  auto textIn = [&texts](const CellRect& rect) -> const kv::testing::RecordingPainter::Call* {
    for (const auto& c : texts) {
      if (c.rect == rect) return &c;
    }
    return nullptr;
  };
  // Y runs downwards as negative numbers and a row is 65 high. D0013 is the thirteenth row, so its
  // top lies at -390 - 12 * 65 = -1170.
  const struct {
    CellRect rect;
    const char* text;
  } expected[] = {{CellRect(155, -255, 1795, -320), "Variable name/Comment"},
                  {CellRect(155, -325, 450, -390), "Device"},
                  {CellRect(455, -325, 950, -390), "Variable name"},
                  {CellRect(955, -325, 1795, -390), "Comment"},
                  {CellRect(165, -390, 445, -455), "D0001"},
                  {CellRect(465, -390, 945, -455), "v1"},
                  {CellRect(965, -390, 1790, -455), "c"},
                  {CellRect(165, -1170, 445, -1235), "D0013"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.text);
    const auto* call = textIn(e.rect);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->text, Txt(e.text));
    EXPECT_EQ(call->font.height, 36);
    EXPECT_TRUE(call->transparent);
  }
  // Boxes: outer, title, footer, three headers and a body of its own.
  const auto rects = painter.Of(Op::Rectangle);
  std::vector<CellRect> boxes;
  for (const auto& r : rects) {
    boxes.push_back(r.rect);
    EXPECT_EQ(r.pen.width, 2);
  }
  // The body box must start below the headers, at -395; a box reaching up to the header's top at
  // -325 must not be drawn.
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), CellRect(155, -395, 1795, -2410)), boxes.end());
  EXPECT_EQ(std::find(boxes.begin(), boxes.end(), CellRect(155, -325, 1795, -2410)), boxes.end());
  EXPECT_EQ(boxes.size(), 7u);
  const auto lines = painter.Lines();
  // 31 rows need 32 rules. The last one, at -395 - 65 * 31 = -2410, falls on the bottom edge of
  // the body box.
  for (int k = 0; k <= 31; ++k) {
    const int y = -395 - 65 * k;
    EXPECT_NE(std::find(lines.begin(), lines.end(), CellRect(155, y, 1795, y)), lines.end()) << y;
  }
  // The column rules run in the gaps between the header boxes, 450 to 455 and 950 to 955.
  for (int x : {453, 953}) EXPECT_NE(std::find(lines.begin(), lines.end(), CellRect(x, -395, x, -2410)), lines.end());

  // Looks through the painter's calls at the time it is used, so after Clear it sees the second
  // page. A missing text comes back empty and fails the comparison.
  auto textOut = [&painter](int x, int y) {
    for (const auto& c : painter.calls) {
      if (c.op == Op::TextOut && c.from == QPoint(x, y)) return c.text;
    }
    return QString();
  };
  EXPECT_EQ(textOut(1030, -2565), Txt("Page : 1/2"));
  EXPECT_EQ(textOut(180, -2435), Txt("Program : Line 4"));
  EXPECT_EQ(textOut(180, -2500), Txt("Company : Vantorel"));
  EXPECT_EQ(textOut(1030, -2500), Txt("Writer : Kim"));
  EXPECT_EQ(textOut(180, -2565), Txt("Date : 2026/12/14"));

  // Page 2 holds the star row alone.
  painter.Clear();
  view->DrawPage(painter, 2);
  int rowTexts = 0;
  for (const auto& c : painter.Of(Op::Text)) {
    // Only device cells start at 165, the headers at 155, so this counts the printed rows.
    if (c.rect.left == 165) {
      ++rowTexts;
      EXPECT_EQ(c.text, Txt("*"));
      EXPECT_EQ(c.rect, CellRect(165, -390, 445, -455));
    }
  }
  EXPECT_EQ(rowTexts, 1);
  EXPECT_EQ(textOut(1030, -2565), Txt("Page : 2/2"));
}

// Builds its own frames in an MDI area and does not call Open, since activation and closing are
// what is checked. The area's subwindows take ownership of both frames.
TEST_F(VariableWindow, TheFrameIsActivatedAndLeavesTheTabBarAsTheOtherFrames) {
  QMdiArea area;
  area.resize(600, 400);
  auto* first = new CChildFrmVar;
  auto* second = new CChildFrmVar;
  QMdiSubWindow* firstChild = area.addSubWindow(first);
  QMdiSubWindow* secondChild = area.addSubWindow(second);
  area.show();
  firstChild->show();
  secondChild->show();
  area.setActiveSubWindow(secondChild);
  // Forgets the activations caused by showing the windows and choosing the second, so exactly one
  // is expected next.
  services.activated.clear();
  area.setActiveSubWindow(firstChild);
  EXPECT_EQ(services.activated, std::vector<QWidget*>{first});
  services.activated.clear();
  ASSERT_TRUE(firstChild->close());
  EXPECT_EQ(services.removedTabs, std::vector<QWidget*>{first});
  // Closing may activate the remaining frame, so only reports for the closing one are ruled out.
  // From the close on, first is compared as an address and not dereferenced.
  EXPECT_EQ(std::count(services.activated.begin(), services.activated.end(), first), 0);
}

}  // namespace
