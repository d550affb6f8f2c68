// The colour dialog: its nine entries, changing, resetting, previewing and
// cancelling on a working copy, and the preview's pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>

#include <vector>

#include "dialogs/user_dialog/core/CVRKColorDialog.h"
#include "platform/testing/test_support.h"

namespace {

using T = CVRKToolOption;
using Getter = COLORREF (T::*)() const;
using Setter = void (T::*)(COLORREF);

// One colour of the tool options as a pair of member pointers, so that the tests can loop over the
// colours instead of naming each accessor.
struct AllColours {
  Getter get;
  Setter set;
};

// All thirteen colours of the tool options.
const std::vector<AllColours>& allColours() {
  // Four of these have no entry in the dialog: the three edit area colours and the effect IO text.
  // They are listed so that the tests also notice a change to a colour the dialog should leave
  // alone.
  static const std::vector<AllColours> all{
      {&T::GetColorCommandText, &T::SetColorCommandText},
      {&T::GetColorBackground, &T::SetColorBackground},
      {&T::GetColorSelectArea, &T::SetColorSelectArea},
      {&T::GetColorSelectAreaCursor, &T::SetColorSelectAreaCursor},
      {&T::GetColorEditAreaBackground, &T::SetColorEditAreaBackground},
      {&T::GetColorEditSelectArea, &T::SetColorEditSelectArea},
      {&T::GetColorEditSelectAreaCursor, &T::SetColorEditSelectAreaCursor},
      {&T::GetColorIOCommentText, &T::SetColorIOCommentText},
      {&T::GetColorIOCommentBackground, &T::SetColorIOCommentBackground},
      {&T::GetColorRungCommentText, &T::SetColorRungCommentText},
      {&T::GetColorRungCommentBackground, &T::SetColorRungCommentBackground},
      {&T::GetColorMonitoringText, &T::SetColorMonitoringText},
      {&T::GetColorEffectIOText, &T::SetColorEffectIOText},
  };
  return all;
}

// Thirteen distinct colours, none a reset value, and a font.
CVRKToolOption distinct() {
  CVRKToolOption o;
  COLORREF c = 0x102030;
  for (const auto& a : allColours()) {
    (o.*a.set)(c);
    // The step raises each byte separately and none overflows into the next: the first colour is
    // 0x102030, the second 0x1A2B3C and the thirteenth 0x88A4C0. A colour stored under the wrong
    // setter therefore shows up as a mismatch.
    c += 0x0A0B0C;
  }
  // The font is set so that the tests can see that cancelling or applying colours leaves it as it
  // was.
  o.SetFontName(QStringLiteral("NanumGothic"));
  o.SetFontSize(17);
  return o;
}

// Returns the values in the order of allColours(), so two results can be compared as whole
// vectors.
std::vector<COLORREF> coloursOf(const CVRKToolOption& o) {
  std::vector<COLORREF> v;
  for (const auto& a : allColours()) v.push_back((o.*a.get)());
  return v;
}

// Plays the colour chooser: it notes the colour each call starts from and returns the preset
// answer. An empty answer stands for a chooser that was cancelled.
struct ScriptedColours {
  std::vector<COLORREF> initials;
  std::optional<COLORREF> answer;
  kv::userdlg::ColorChooser chooser() {
    // The lambda keeps a pointer to this object and reads the answer when it is called, so a test
    // may change the answer between clicks. The object must still exist whenever the chooser is
    // called.
    return [this](QWidget*, COLORREF initial) {
      initials.push_back(initial);
      return answer;
    };
  }
};

void clickPushButton(QWidget* dialog, const char* id) {
  auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(id));
  // ASSERT returns from this helper only, so after a missing button the calling test goes on; the
  // message names the id.
  ASSERT_NE(b, nullptr) << id;
  b->click();
}

QListWidget* list(QWidget* dialog) { return dialog->findChild<QListWidget*>(QStringLiteral("17072")); }

TEST(ColorDialog, NineEntriesInOrder) {
  const struct {
    const char* text;
    Getter get;
    COLORREF reset;
  } table[] = {
      {"명령문자색", &T::GetColorCommandText, 0x000000},
      {"배경색", &T::GetColorBackground, 0xFFFFFF},
      {"선택영역 배경색", &T::GetColorSelectArea, 0xCBCD98},
      {"선택영역 테두리색", &T::GetColorSelectAreaCursor, 0x808040},
      {"렁코멘트 문자색", &T::GetColorRungCommentText, 0x000000},
      {"렁코멘트 배경색", &T::GetColorRungCommentBackground, 0xFFFFFF},
      {"출력코멘트 문자색", &T::GetColorIOCommentText, 0x000000},
      {"출력코멘트 배경색", &T::GetColorIOCommentBackground, 0xFFFFFF},
      {"모니터링 표시색", &T::GetColorMonitoringText, 0x4040C0},
  };
  CVRKToolOption shared = distinct();
  ScriptedColours colours;
  CVRKColorDialog dialog(&shared, colours.chooser());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Color Settings"));
  QListWidget* l = list(&dialog);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->count(), 9);
  colours.answer = 0x0000AB;
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l->item(i)->text(), QString::fromUtf8(table[i].text));
    // The number stored with an item counts from 1, while rows count from 0: row 0 holds 1 and row
    // 8 holds 9.
    EXPECT_EQ(l->item(i)->data(Qt::UserRole).toInt(), i + 1);
    EXPECT_EQ(kv::userdlg::colorEntries()[static_cast<std::size_t>(i)].reset, table[i].reset);
    // The entry edits the colour the table names: the chooser starts from it
    // and its answer lands there.
    l->setCurrentRow(i);
    clickPushButton(&dialog, "17073");
    // The shared options still hold the original colour, because changes go to the working copy.
    // Each entry is visited once, so the chooser must start from exactly that value.
    EXPECT_EQ(colours.initials.back(), (shared.*table[i].get)());
    EXPECT_EQ((dialog.working().*table[i].get)(), 0x0000ABu);
  }
}

TEST(ColorDialog, ChangeWithoutSelectionShowsOneBox) {
  kv::testing::ScopedMessageBoxes boxes;
  CVRKToolOption shared = distinct();
  ScriptedColours colours;
  colours.answer = 0x112233;
  CVRKColorDialog dialog(&shared, colours.chooser());
  clickPushButton(&dialog, "17073");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("색상변경 대상을 선택하세요."));
  // The box comes in place of the chooser, which must not have been opened at all.
  EXPECT_TRUE(colours.initials.empty());
  EXPECT_EQ(coloursOf(dialog.working()), coloursOf(shared));
  EXPECT_FALSE(dialog.changed());
}

TEST(ColorDialog, ChangeSetsWorkingColourAndFlag) {
  CVRKToolOption shared = distinct();
  ScriptedColours colours;
  CVRKColorDialog dialog(&shared, colours.chooser());
  list(&dialog)->setCurrentRow(2);  // entry 3: selected area
  colours.answer = 0x112233;
  clickPushButton(&dialog, "17073");
  EXPECT_EQ(dialog.working().GetColorSelectArea(), 0x112233u);
  EXPECT_TRUE(dialog.changed());
  // distinct() builds the same values on every call, so a fresh copy serves as the untouched
  // original.
  EXPECT_EQ(shared.GetColorSelectArea(), distinct().GetColorSelectArea());  // not yet applied
  // Cancelled chooser: nothing changes.
  colours.answer.reset();
  clickPushButton(&dialog, "17073");
  // Cancelling the chooser keeps the colour from the first change; it does not go back to the
  // original.
  EXPECT_EQ(dialog.working().GetColorSelectArea(), 0x112233u);
}

TEST(ColorDialog, SameColourLeavesFlagClear) {
  CVRKToolOption shared = distinct();
  ScriptedColours colours;
  CVRKColorDialog dialog(&shared, colours.chooser());
  list(&dialog)->setCurrentRow(2);
  // The chooser is accepted here, but with the colour already in place, which must not count as a
  // change.
  colours.answer = shared.GetColorSelectArea();
  clickPushButton(&dialog, "17073");
  EXPECT_FALSE(dialog.changed());
  EXPECT_EQ(dialog.working().GetColorSelectArea(), shared.GetColorSelectArea());
}

TEST(ColorDialog, PreviewThenCancelRestores) {
  // Supplies the receiver that counts the refresh message the preview sends.
  kv::testing::ScopedMainWindow main;
  // A separate copy is needed because the preview writes into the shared options before Cancel.
  const CVRKToolOption start = distinct();
  CVRKToolOption shared = distinct();
  ScriptedColours colours;
  CVRKColorDialog dialog(&shared, colours.chooser());
  list(&dialog)->setCurrentRow(1);
  colours.answer = 0x445566;
  clickPushButton(&dialog, "17073");
  clickPushButton(&dialog, "17074");
  EXPECT_EQ(main.receiver.count(kv::UM_REFRESH_ALL_VIEWS), 1);
  // The preview has to reach the shared options themselves, not only the working copy.
  EXPECT_EQ(shared.GetColorBackground(), 0x445566u);
  clickPushButton(&dialog, "2");
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // Cancel must undo the preview as well: the background goes from 0x445566 back to its starting
  // value, and all other colours match the start.
  EXPECT_EQ(coloursOf(shared), coloursOf(start));
  EXPECT_EQ(shared.GetFontName(), start.GetFontName());
  EXPECT_EQ(shared.GetFontSize(), start.GetFontSize());
}

TEST(ColorDialog, ResetThenCancelOrApply) {
  const CVRKToolOption start = distinct();
  {
    CVRKToolOption shared = distinct();
    CVRKColorDialog dialog(&shared, ScriptedColours().chooser());
    clickPushButton(&dialog, "17076");
    clickPushButton(&dialog, "2");
    // Reset followed by Cancel must leave no trace in the shared options.
    EXPECT_EQ(coloursOf(shared), coloursOf(start));
  }
  CVRKToolOption shared = distinct();
  ScriptedColours colours;
  CVRKColorDialog dialog(&shared, colours.chooser());
  clickPushButton(&dialog, "17076");
  clickPushButton(&dialog, "1");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Applying after a reset gives each entry of the dialog its own reset value.
  for (const auto& e : kv::userdlg::colorEntries()) EXPECT_EQ((shared.*e.get)(), e.reset) << e.text;
  // The four colours without an entry and the font are outside the reset and keep their starting
  // values.
  EXPECT_EQ(shared.GetColorEditAreaBackground(), start.GetColorEditAreaBackground());
  EXPECT_EQ(shared.GetColorEditSelectArea(), start.GetColorEditSelectArea());
  EXPECT_EQ(shared.GetColorEditSelectAreaCursor(), start.GetColorEditSelectAreaCursor());
  EXPECT_EQ(shared.GetColorEffectIOText(), start.GetColorEffectIOText());
  EXPECT_EQ(shared.GetFontName(), start.GetFontName());
  EXPECT_EQ(shared.GetFontSize(), start.GetFontSize());
}

TEST(ColorPreView, PixelsInClientCoordinates) {
  CVRKToolOption colours = distinct();
  CColorPreView preview(&colours);
  // grab() paints the widget into a pixmap without showing it. The points below are pixels of that
  // image, which equal widget coordinates at a device pixel ratio of 1.
  const QImage image = preview.grab().toImage();
  // Each point lies inside one painted part. The frame at x 30 and the selected area at x 35 share
  // row 55, so a frame that is shifted or too wide is noticed.
  const struct {
    int x, y;
    Getter get;
    const char* what;
  } table[] = {
      {10, 5, &T::GetColorBackground, "background"},
      {35, 55, &T::GetColorSelectArea, "selected area"},
      {30, 55, &T::GetColorSelectAreaCursor, "selection frame"},
      {250, 15, &T::GetColorRungCommentBackground, "rung comment background"},
      {345, 43, &T::GetColorIOCommentBackground, "output comment background"},
  };
  for (const auto& c : table) {
    EXPECT_EQ(image.pixelColor(c.x, c.y), kv::ColorFromRef((colours.*c.get)())) << c.what;
  }
}

}  // namespace
