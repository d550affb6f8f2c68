// The shell dialogs (optimisation, progress, project detail, print options)
// and the ladder toolbar's zoom slider; the main window's project detail
// step and its workspace bar.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/editor/DiagramEditor.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/shell/MainFrm.h"
#include "main/shell/ShellDialogs.h"
#include "main/shell/VRKKelvarionApp.h"
#include "main/shell/VRKProjectExplorer.h"
#include "main/shell/VRKToolBars.h"
#include "main/testing/project_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/testing/recording_documents.h"
#include "platform/gui/code_page_limit.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/test_support.h"

namespace {

// Drives the shell's dialogs and the ladder tool bar through their controls, then checks the
// fields, return values, settings and project state left behind. Controls are looked up by object
// name, which is unique only within one dialog: "1097" is the date box in the project detail but
// the start step in the print options. The lookup gives null when no child of type T has that
// name. In these dialogs "1" confirms and "2" cancels. A dialog built by a test is driven in
// place, while one opened inside a call blocks it, so its step is registered with onNextModal
// beforehand.
template <typename T>
T* Control(QWidget* dialog, const QString& id) {
  return dialog->findChild<T*>(id);
}

// A profile file of its own, empty at the start and removed at the end.
struct DetailProfile {
  // An ini file left by an interrupted run would replace the defaults that the tests expect. The
  // member is initialised before this body runs, so its path is already known here.
  DetailProfile() { QFile::remove(profile.filePath()); }
  ~DetailProfile() { QFile::remove(profile.filePath()); }
  DetailProfile(const DetailProfile&) = delete;
  DetailProfile& operator=(const DetailProfile&) = delete;
  kv::Profile profile = kv::Profile::iniFile(QStringLiteral("project_detail_test.ini"));
};

// ---- Program optimisation ----

TEST(OptimizeDialog, ClearNopRadioDisablesTheCheckBoxAndStartGivesTheChoice) {
  CVRKProgramOptimizeDialog dialog;
  EXPECT_EQ(dialog.objectName(), QStringLiteral("dialog220"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Program Optimization"));
  EXPECT_EQ(dialog.option, 0);
  EXPECT_EQ(dialog.clearNop, 0);
  auto* box = Control<QCheckBox>(&dialog, QStringLiteral("1086"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isHidden());
  EXPECT_TRUE(Control<QRadioButton>(&dialog, QStringLiteral("1089"))->isHidden());
  const struct {
    const char* radio;
    bool enabled;
  } cases[] = {{"1090", false}, {"1088", true}, {"1090", false}, {"1089", true}};
  // The order of the rows matters. 1090 comes back after 1088 to show that the box is disabled
  // again, and the loop ends on 1089, which enables the box and is the choice that Start reports
  // as option 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radio);
    // click() works on a hidden button as long as it is enabled, which is how 1089 can be chosen
    // although the dialog does not show it.
    Control<QRadioButton>(&dialog, QString::fromLatin1(c.radio))->click();
    EXPECT_EQ(box->isEnabled(), c.enabled);
  }
  box->setChecked(true);
  Control<QPushButton>(&dialog, QStringLiteral("1"))->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.option, 1);
  EXPECT_EQ(dialog.clearNop, 1);
  EXPECT_EQ(Control<QPushButton>(&dialog, QStringLiteral("1"))->text(), QStringLiteral("Start"));
}

// ---- Progress ----

TEST(ProgressDialog, FollowsTheThreeMessages) {
  CVRKProgressDialog dialog;
  EXPECT_EQ(dialog.objectName(), QStringLiteral("dialog232"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("The conversion is currently proceeding."));
  EXPECT_FALSE(dialog.isModal());
  QProgressBar* bar = Control<QProgressBar>(&dialog, QStringLiteral("1080"));
  ASSERT_EQ(bar, dialog.GetProgressBar());
  // kv::send returns the handler's result, so the bar can be read right after each message. With
  // the range 0 to 200, two steps of 50 add up to 100.
  EXPECT_EQ(kv::send<kv::wm::UM_PROGRESS_RANGE>(&dialog, 0, 200), 0);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 200);
  EXPECT_EQ(kv::send<kv::wm::UM_PROGRESS_STEP>(&dialog, 0, 50), 0);
  EXPECT_EQ(kv::send<kv::wm::UM_PROGRESS_STEP>(&dialog, 0, 50), 0);
  EXPECT_EQ(bar->value(), 100);
  EXPECT_EQ(kv::send<kv::wm::UM_PROGRESS_RESET>(&dialog), 0);
  EXPECT_EQ(bar->value(), 0);
  // Steps past the end stop at the end.
  kv::send<kv::wm::UM_PROGRESS_STEP>(&dialog, 0, 500);
  // QProgressBar ignores a value outside its range, so handing it 100 too many would leave the bar
  // where it was. The sum has to be limited first: 0 + 500 becomes 200.
  EXPECT_EQ(bar->value(), 200);
}

// ---- Project detail ----

class ProjectDetailDialog : public ::testing::Test {
 protected:
  ProjectDetailDialog() {
    CVRKProjectProperty& p = *built.project.GetProjectInfo()->property;
    p.writtenDate = QStringLiteral("2026/12/01");
    p.title = QStringLiteral("Press line");
    p.writer = QStringLiteral("J. Park");
    p.comment = QStringLiteral("first draft");
    p.company = QStringLiteral("Morvanex");
    // Filling in the property must not count as a change. With the flag cleared last, a later
    // IsModified() of 1 can only come from the dialog.
    built.project.SetModified(0);
  }
  // setText cuts the text at the box's maxLength but is not held back by a validator, so a text
  // within that length reaches the dialog's own checks on OK.
  static void Type(QDialog* dialog, const char* id, const QString& text) {
    Control<QLineEdit>(dialog, QString::fromLatin1(id))->setText(text);
  }
  // A dialog on the project with `text` in box `id` (typed past the box's
  // own length when `maxLength` raises it) and OK pressed: whether it stayed
  // open; `said` gets the texts of the boxes it showed.
  bool StaysOpenOnOk(const char* id, const QString& text, QStringList& said, int maxLength = -1) {
    // Each call builds a new dialog from the project, so a text refused in one case cannot spill
    // over into the next. It is shown without a modal loop, so control comes back here even when
    // OK is refused.
    CVRKProjectDetail probe(nullptr, t.profile);
    probe.SetFromProject(built.project);
    probe.show();
    auto* edit = Control<QLineEdit>(&probe, QString::fromLatin1(id));
    // The limit has to be raised before the text is set. Otherwise "100" in the two-character box
    // 1102 would be cut to "10" and the range check would not see the bad value.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    edit->setText(text);
    // The list of shown boxes grows through the whole test, so only the entries from this index on
    // belong to this dialog.
    const size_t before = boxes.shown().size();
    Control<QPushButton>(&probe, QStringLiteral("1"))->click();
    said.clear();
    for (size_t i = before; i < boxes.shown().size(); ++i) said << boxes.shown()[i].text;
    // Visibility tells the outcome because accepting hides a dialog. It needs the show() above,
    // since a dialog that was not shown would also read as closed.
    return probe.isVisible();
  }

  project_test::Built built;
  DetailProfile t;
  kv::testing::ScopedMessageBoxes boxes;
};

TEST_F(ProjectDetailDialog, ShowsThePropertyAndTheClampedProfileNumbers) {
  ASSERT_EQ(built.built, 1);
  {
    CVRKProjectDetail dialog(nullptr, t.profile);
    dialog.SetFromProject(built.project);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("dialog233"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Register Information"));
    const struct {
      const char* id;
      QString text;
    } shown[] = {{"1102", QStringLiteral("0")},          {"1103", QStringLiteral("10")},
                 {"1100", QStringLiteral("J. Park")},    {"1099", QStringLiteral("Morvanex")},
                 {"1097", QStringLiteral("2026/12/01")}, {"1098", QStringLiteral("Press line")},
                 {"1101", QStringLiteral("first draft")}};
    // The profile is still empty here, so "0" and "10" are the defaults for the save interval and
    // the undo count. The other texts come from the property set in the fixture.
    for (const auto& s : shown) EXPECT_EQ(Control<QLineEdit>(&dialog, QString::fromLatin1(s.id))->text(), s.text) << s.id;
    EXPECT_EQ(Control<QLabel>(&dialog, QStringLiteral("1126"))->text(), QStringLiteral("VT130"));
    EXPECT_EQ(Control<QLabel>(&dialog, QStringLiteral("1127"))->text(), QStringLiteral("VT130-A"));
    EXPECT_EQ(Control<QLineEdit>(&dialog, QStringLiteral("1102"))->maxLength(), 2);
  }
  t.profile.writeString(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"), QStringLiteral("120"));
  t.profile.writeString(QStringLiteral("UNDO_INFO"), QStringLiteral("UNDO_COUNT"), QStringLiteral("-4"));
  // The numbers are read from the profile during construction, so the entries must be written
  // first. SetFromProject is not called here, and the boxes are filled all the same: 120 is
  // brought down to 99 and -4 up to 0.
  CVRKProjectDetail dialog(nullptr, t.profile);
  EXPECT_EQ(Control<QLineEdit>(&dialog, QStringLiteral("1102"))->text(), QStringLiteral("99"));
  EXPECT_EQ(Control<QLineEdit>(&dialog, QStringLiteral("1103"))->text(), QStringLiteral("0"));
}

TEST_F(ProjectDetailDialog, OkWritesTheNumbersAndTheProperty) {
  // Run does not return until the dialog closes, so the step that fills in the boxes and presses
  // OK must be waiting before the call.
  kv::testing::onNextModal(QStringLiteral("dialog233"), [](QDialog* dialog) {
    Type(dialog, "1102", QStringLiteral("5"));
    Type(dialog, "1103", QStringLiteral("20"));
    Type(dialog, "1100", QStringLiteral("K. Lee"));
    Type(dialog, "1099", QStringLiteral("Vantorel"));
    Type(dialog, "1097", QStringLiteral("2026/12/15"));
    Type(dialog, "1098", QStringLiteral("Mixer"));
    Type(dialog, "1101", QStringLiteral("second"));
    Control<QPushButton>(dialog, QStringLiteral("1"))->click();
  });
  // A start value outside the 0 to 99 range shows that the 5 was really written by Run.
  int interval = -7;
  // The undo count is the return value and the save interval comes back through the reference.
  // Both also go to the profile, while the texts go to the project's property and mark the program
  // as modified.
  EXPECT_EQ(CVRKProjectDetail::Run(built.project, interval, nullptr, t.profile), 20);
  EXPECT_EQ(interval, 5);
  EXPECT_EQ(t.profile.readString(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL")), QStringLiteral("5"));
  EXPECT_EQ(t.profile.readString(QStringLiteral("UNDO_INFO"), QStringLiteral("UNDO_COUNT")), QStringLiteral("20"));
  const CVRKProjectProperty& p = *built.project.GetProjectInfo()->property;
  EXPECT_EQ(p.writer, QStringLiteral("K. Lee"));
  EXPECT_EQ(p.company, QStringLiteral("Vantorel"));
  EXPECT_EQ(p.writtenDate, QStringLiteral("2026/12/15"));
  EXPECT_EQ(p.title, QStringLiteral("Mixer"));
  EXPECT_EQ(p.comment, QStringLiteral("second"));
  EXPECT_EQ(built.program().IsModified(), 1);
  EXPECT_TRUE(boxes.shown().empty());
}

// Within their characters the texts must also fit the project file's
// fields in bytes of the code page (a Korean character takes two) and hold
// no character the code page lacks: else a box says why, the dialog stays
// and the project is unchanged.
TEST_F(ProjectDetailDialog, TextsTheFileCannotKeepWholeAreRefusedWithWhy) {
  QString sixteen;
  for (int i = 0; i < 16; ++i) sixteen += QChar(0xAC00 + i);
  // The accepted rows fill their field exactly: 16 syllables make 32 bytes for the title and 21
  // make 42 for the comment. One more "x" gives 33 and 43 bytes, which is refused. The last two
  // rows are short and fail only because of one character, which the box names.
  const struct {
    const char* id;
    QString text;
    QString said;  // empty: accepted
  } cases[] = {
      {"1098", sixteen, QString()},
      {"1098", sixteen + QStringLiteral("x"), kv::TooLongRefusalText(32)},
      {"1101", QString(21, QChar(0xAC00)), QString()},
      {"1101", QString(21, QChar(0xAC00)) + QStringLiteral("x"), kv::TooLongRefusalText(42)},
      {"1100", QStringLiteral("Kim \u20A9"), kv::CharacterRefusalText(QStringLiteral("\u20A9"))},
      {"1099", QStringLiteral("Caf\u00E9"), kv::CharacterRefusalText(QStringLiteral("\u00E9"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    QStringList said;
    EXPECT_EQ(StaysOpenOnOk(c.id, c.text, said), !c.said.isEmpty());
    EXPECT_EQ(said, c.said.isEmpty() ? QStringList() : QStringList{c.said});
  }
  EXPECT_EQ(built.project.GetProjectInfo()->property->writer, QStringLiteral("J. Park"));
  // The flag stays 0 even though two rows were accepted. Pressing OK on a dialog shown directly
  // only closes it; the project is marked as changed when the dialog goes through Run.
  EXPECT_EQ(built.program().IsModified(), 0);
}

TEST_F(ProjectDetailDialog, RefusedValuesKeepTheDialogOpenAndCancelChangesNothing) {
  // 100 is one past the highest number allowed, and an empty box or a letter is no number at all.
  // The 41 letters for the comment would fit its 42 bytes, so that row is refused for its count of
  // characters, a separate limit from the one in bytes.
  const struct {
    const char* id;
    QString text;
  } refused[] = {{"1102", QStringLiteral("100")},       {"1103", QStringLiteral("100")},
                 {"1102", QString()},                   {"1103", QStringLiteral("x")},
                 {"1100", QString(31, QLatin1Char('w'))}, {"1101", QString(41, QLatin1Char('c'))},
                 {"1097", QString(21, QLatin1Char('d'))}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.id);
    QStringList said;
    EXPECT_TRUE(StaysOpenOnOk(r.id, r.text, said, 100));  // typed past the box's own limit
    EXPECT_EQ(said.size(), 1);
  }
  EXPECT_FALSE(t.profile.contains(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL")));

  // Both new values are valid, so only the cancel button keeps them out of the profile and the
  // project.
  kv::testing::onNextModal(QStringLiteral("dialog233"), [](QDialog* d) {
    Type(d, "1102", QStringLiteral("7"));
    Type(d, "1100", QStringLiteral("changed"));
    Control<QPushButton>(d, QStringLiteral("2"))->click();
  });
  int interval = 3;
  // -1 cannot be mistaken for an undo count, which is 0 or more. The caller's interval keeps its
  // 3, so a cancel needs no restoring.
  EXPECT_EQ(CVRKProjectDetail::Run(built.project, interval, nullptr, t.profile), -1);
  EXPECT_EQ(interval, 3);
  // The check is for the entry itself, since writing back even an unchanged number would create
  // it.
  EXPECT_FALSE(t.profile.contains(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL")));
  EXPECT_FALSE(t.profile.contains(QStringLiteral("UNDO_INFO"), QStringLiteral("UNDO_COUNT")));
  EXPECT_EQ(built.project.GetProjectInfo()->property->writer, QStringLiteral("J. Park"));
  EXPECT_EQ(built.program().IsModified(), 0);
}

// ---- Print options ----

TEST(PrintDialog, TextsFollowTheCommand) {
  const struct {
    int command;
    const char *group, *whole, *parts, *title;
  } cases[] = {{57607, "Print Program", "Print whole program", "Print parts", "Print"},
               {57609, "Preview", "Preview whole program", "Preview parts", "Preview Print"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    CVRKProjectPrintDialog dialog;
    dialog.SetPrintCommand(c.command);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("dialog221"));
    EXPECT_EQ(dialog.GetPrintCommand(), c.command);
    // Without a name, findChild returns the first group box it meets, so this check relies on the
    // range group being found before any other.
    EXPECT_EQ(dialog.findChild<QGroupBox*>()->title(), QLatin1String(c.group));
    EXPECT_EQ(Control<QRadioButton>(&dialog, QStringLiteral("1095"))->text(), QLatin1String(c.whole));
    EXPECT_EQ(Control<QRadioButton>(&dialog, QStringLiteral("1096"))->text(), QLatin1String(c.parts));
    EXPECT_EQ(dialog.windowTitle(), QLatin1String(c.title));
  }
}

TEST(PrintDialog, StepsOnlyWithPartsAndOkNeedsABox) {
  CVRKProjectPrintDialog dialog;
  dialog.SetPrintCommand(57607);
  EXPECT_EQ(dialog.printRange, 0);
  EXPECT_EQ(dialog.startStep, 0);
  EXPECT_EQ(dialog.endStep, 99999);
  EXPECT_EQ(dialog.ladderProgram, 1);
  // The three flags are checked together: a sum of 0 means that mnemonic, parameter and comment
  // all start unset, leaving the ladder as the only part chosen.
  EXPECT_EQ(dialog.mnemonicProgram + dialog.parameter + dialog.comment, 0);
  auto* start = Control<QLineEdit>(&dialog, QStringLiteral("1097"));
  auto* end = Control<QLineEdit>(&dialog, QStringLiteral("1099"));
  EXPECT_EQ(start->text(), QStringLiteral("0"));
  EXPECT_EQ(end->text(), QStringLiteral("99999"));
  EXPECT_FALSE(start->isEnabled());
  EXPECT_FALSE(end->isEnabled());
  for (const char* id : {"1092", "1093", "1100", "1101"}) {
    EXPECT_TRUE(Control<QCheckBox>(&dialog, QString::fromLatin1(id))->isHidden()) << id;
  }

  Control<QRadioButton>(&dialog, QStringLiteral("1096"))->click();
  EXPECT_TRUE(start->isEnabled());
  EXPECT_TRUE(end->isEnabled());
  // Digits only, five at most.
  start->clear();
  // Key events pass through the box's input checks, which setText would bypass. The "a" is dropped
  // and 6789 comes after the fifth digit, leaving 12345. The default "0" was cleared first because
  // it would have taken one of the five places.
  QTest::keyClicks(start, QStringLiteral("12a3456789"));
  EXPECT_EQ(start->text(), QStringLiteral("12345"));
  end->setText(QStringLiteral("200"));
  // Going to the whole program and back disables and enables the step boxes but must keep their
  // texts: 12345 and 200 are still expected after OK.
  Control<QRadioButton>(&dialog, QStringLiteral("1095"))->click();
  EXPECT_FALSE(start->isEnabled());
  Control<QRadioButton>(&dialog, QStringLiteral("1096"))->click();

  // No box set: OK does nothing.
  dialog.show();
  Control<QCheckBox>(&dialog, QStringLiteral("1092"))->setChecked(false);
  Control<QPushButton>(&dialog, QStringLiteral("1"))->click();
  // This is the check that counts. A new dialog's result is already Rejected, so the result alone
  // would look the same if OK had closed nothing or had not been pressed.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);

  // The mnemonic box alone is enough; a start after the end passes as typed.
  Control<QCheckBox>(&dialog, QStringLiteral("1093"))->setChecked(true);
  Control<QPushButton>(&dialog, QStringLiteral("1"))->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.printRange, 1);
  EXPECT_EQ(dialog.startStep, 12345);
  EXPECT_EQ(dialog.endStep, 200);
  EXPECT_EQ(dialog.ladderProgram, 0);
  EXPECT_EQ(dialog.mnemonicProgram, 1);
}

// ---- Zoom slider ----

// An editor that records its zoom calls.
class ZoomRecordingEditor : public CDiagramEditor {
 public:
  // The call is only recorded and not passed to the base class, so the list shows exactly how
  // often and with which factor the tool bar asked for a zoom.
  void SetZoom(double zoom) override { zooms.push_back(zoom); }
  std::vector<double> zooms;
};

TEST(ZoomSlider, PositionsMapToFactorsAndTexts) {
  // Each position adds a quarter: position 4 gives (4 + 1) * 0.25 = 1.25. Positions outside 0 to 6
  // are covered too: 9 counts as 6, while -2 gives the factor of position 2 and not the lowest
  // one.
  const struct {
    int position;
    double factor;
    const char* text;
  } cases[] = {{0, 0.25, "25%"},  {1, 0.5, "50%"},   {2, 0.75, "75%"},  {3, 1.0, "100%"},
               {4, 1.25, "125%"}, {5, 1.5, "150%"},  {6, 1.75, "175%"}, {-2, 0.75, "75%"},
               {9, 1.75, "175%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_DOUBLE_EQ(CVRKToolLadder::ZoomFactor(c.position), c.factor);
    EXPECT_EQ(CVRKToolLadder::ZoomText(c.position), QLatin1String(c.text));
  }
}

TEST(ZoomSlider, ZoomsTheActiveLadderViewOnly) {
  CVRKToolLadder bar(QStringLiteral("Ladder"));
  QSlider* slider = bar.GetSlider();
  ASSERT_EQ(slider, bar.findChild<QSlider*>(QStringLiteral("32991")));
  QLabel* label = bar.findChild<QLabel*>(QStringLiteral("32992"));
  ASSERT_EQ(label, bar.GetZoomLabel());

  // No active view: back to 3 and "100%".
  slider->setValue(5);
  // The slider is put back while setValue is still running, so 5 is already gone when the call
  // returns.
  EXPECT_EQ(slider->value(), 3);
  EXPECT_EQ(label->text(), QStringLiteral("100%"));

  ZoomRecordingEditor editor;
  kv::testing::RecordingLadderView ladder(&editor);
  CVRKToolLadder::ActiveView view;
  view.present = true;
  view.ladder = &ladder;
  // The finder reads the local `view` each time it is called, so changing that variable later
  // changes what the bar finds without setting a new finder.
  bar.SetActiveViewFinder([&view] { return view; });
  slider->setValue(6);
  EXPECT_EQ(label->text(), QStringLiteral("175%"));
  // The vector holds a single entry, so one move of the slider must ask for one zoom, here (6 + 1)
  // * 0.25.
  EXPECT_EQ(editor.zooms, std::vector<double>{1.75});

  // End of scroll changes nothing.
  slider->blockSignals(true);
  // With signals blocked the slider moves to 1 and the bar is not told. Whatever happens next
  // comes from the OnHScroll calls alone.
  slider->setValue(1);
  slider->blockSignals(false);
  bar.OnHScroll(CVRKToolLadder::kEndScroll);
  EXPECT_EQ(label->text(), QStringLiteral("175%"));
  EXPECT_EQ(editor.zooms.size(), 1u);

  // Another kind of view: the label follows, no editor is zoomed.
  view.ladder = nullptr;
  // The slider still stands at 1 from the blocked move, so this scroll code makes the bar catch
  // up: (1 + 1) * 0.25 is 50%.
  bar.OnHScroll(CVRKToolLadder::kThumbPosition);
  EXPECT_EQ(label->text(), QStringLiteral("50%"));
  EXPECT_EQ(editor.zooms.size(), 1u);
}

// A zoom set another way is shown without zooming anything again: the
// label its percentage, the slider the nearest position.
TEST(ZoomSlider, ShowsAZoomSetElsewhereWithoutZooming) {
  CVRKToolLadder bar(QStringLiteral("Ladder"));
  ZoomRecordingEditor editor;
  kv::testing::RecordingLadderView ladder(&editor);
  CVRKToolLadder::ActiveView view;
  view.present = true;
  view.ladder = &ladder;
  // An active ladder view is supplied on purpose. Without one the bar would have nothing to zoom,
  // and the empty list at the end would prove nothing.
  bar.SetActiveViewFinder([&view] { return view; });
  // The slider stops at its ends while the label does not: 3.0 puts it at 6 with "300%", and 0.1
  // at 0 with "10%". 1.01 lies closest to position 3, yet the label keeps "101%".
  const struct {
    double zoom;
    int position;
    const char* text;
  } cases[] = {{0.25, 0, "25%"}, {0.5, 1, "50%"}, {1.0, 3, "100%"}, {1.75, 6, "175%"},
               {1.01, 3, "101%"}, {0.1, 0, "10%"}, {3.0, 6, "300%"}, {1.5, 5, "150%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    bar.ShowZoom(c.zoom);
    EXPECT_EQ(bar.GetSlider()->value(), c.position);
    EXPECT_EQ(bar.GetZoomLabel()->text(), QLatin1String(c.text));
  }
  EXPECT_TRUE(editor.zooms.empty());
}

// ---- The main window's part ----

class FrameWorkspace : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    // The main window works with these shared settings files instead of one made for the test, so
    // they are removed before and after each test to keep a saved interval or undo count from
    // carrying over.
    for (const kv::Profile& p : {kv::Profile::application(), kv::Profile::windows()}) QFile::remove(p.filePath());
  }
  project_test::SharedToolOption tools;
};

TEST_F(FrameWorkspace, DockHoldsTheTreeAndTheLadderBarHasNoViewToZoom) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  CVRKProjectExplorer* explorer = &frame->GetProjectTree();
  EXPECT_EQ(frame->GetWorkspaceBar(), explorer);
  EXPECT_EQ(explorer->GetTabWindow()->count(), 1);
  EXPECT_EQ(frame->GetToolBar(154), frame->GetLadderBar());
  EXPECT_NE(dynamic_cast<CVRKToolDetail*>(frame->GetToolBar(234)), nullptr);
  EXPECT_TRUE(frame->GetToolBar(234)->isHidden());
  // The new window has no active view, so the slider falls back to 3 as it does for a bar without
  // a finder.
  frame->GetLadderBar()->GetSlider()->setValue(0);
  EXPECT_EQ(frame->GetLadderBar()->GetSlider()->value(), 3);
  EXPECT_EQ(frame->GetLadderBar()->GetZoomLabel()->text(), QStringLiteral("100%"));
}

TEST_F(FrameWorkspace, ProjectDetailTellsTheOpenProjectsWhenConfirmed) {
  auto frame = CVRKKelvarionApp::CreateMainFrame({QStringLiteral("VRKKelvarion")});
  CVRKDocEntity* project = frame->GetDocManager().AddNewProject(kv::testing::HandMadeProjectInfo(QStringLiteral("a")));
  ASSERT_NE(project, nullptr);
  frame->GetProjectTree().AddProject(project);
  CVRKDocManager& projects = frame->GetDocManager();
  // The values in force are read before any dialog opens, so the cancel check does not depend on
  // what the defaults are.
  const int minutes = projects.GetAutoSaveMinutes();
  const int undo = projects.GetUndoCount();

  kv::testing::onNextModal(QStringLiteral("dialog233"), [](QDialog* d) {
    Control<QPushButton>(d, QStringLiteral("2"))->click();
  });
  frame->ProjectDetail(project->GetProjectID());
  EXPECT_EQ(projects.GetAutoSaveMinutes(), minutes);
  EXPECT_EQ(projects.GetUndoCount(), undo);

  // No modal step is waiting at this point, so a dialog opened here would have nothing to close
  // it. The confirming step is registered only after this call.
  frame->ProjectDetail(project->GetProjectID() + 1);  // not open: no dialog

  kv::testing::onNextModal(QStringLiteral("dialog233"), [](QDialog* d) {
    Control<QLineEdit>(d, QStringLiteral("1102"))->setText(QStringLiteral("5"));
    Control<QLineEdit>(d, QStringLiteral("1103"))->setText(QStringLiteral("20"));
    Control<QPushButton>(d, QStringLiteral("1"))->click();
  });
  frame->ProjectDetail(project->GetProjectID());
  // One confirmed dialog has to reach three places: the document manager, the window's own
  // auto-save interval and the saved settings.
  EXPECT_EQ(projects.GetAutoSaveMinutes(), 5);
  EXPECT_EQ(projects.GetUndoCount(), 20);
  EXPECT_EQ(frame->GetAutoSaveInterval(), 5);
  EXPECT_EQ(kv::Profile::windows().readString(QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL")),
            QStringLiteral("5"));
}

}  // namespace
