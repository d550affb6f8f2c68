// The project dialogs and the exported project functions, driven as a user
// would: the dialogs run modal (offscreen) and the tests fill their controls
// and press their buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "file_manager/core/VRKFileDialog.h"
#include "file_manager/core/VRKFileManagerPaths.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/dialogs/VRKChangePLCType.h"
#include "file_manager/dialogs/VRKFileManager.h"
#include "file_manager/dialogs/VRKProjectInfoDlg.h"
#include "file_manager/dialogs/VRKProjectSelectDlg.h"
#include "file_manager/testing/scoped_controller_data.h"
#include "foundation/messages/testing/scoped_message_catalogue.h"
#include "platform/gui/code_page_limit.h"
#include "platform/testing/dialog_control.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::ScopedControllerData;
using kv::testing::ScopedMessageBoxes;
using kv::testing::ScopedMessageCatalogue;

// Runs `action` on the next modal dialog once it is shown, and closes the
// dialog with Cancel when the action left it open.
class NextModal {
 public:
  // Has to be constructed before the call that opens the dialog: that call blocks in the dialog's
  // own event loop, and the 5 ms timer keeps firing inside it. Each tick looks for an active modal
  // dialog and hands it to the action.
  explicit NextModal(std::function<void(QDialog*)> action) : action_(std::move(action)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // Null while nothing modal is shown, and also when the modal widget is no QDialog; in both
      // cases the timer keeps polling.
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      // Stopped before the action runs. The action may process events itself, and another tick
      // would then start it a second time on the same dialog.
      timer_.stop();
      ran_ = true;
      action_(dialog);
      // Without this the blocked call would not return and the test would hang. It also covers an
      // action that ended early, since a failed ASSERT inside the lambda returns from the lambda
      // alone.
      if (dialog->isVisible()) dialog->reject();
    });
    timer_.start();
  }
  // The timer's slot uses this object, so a NextModal has to live until the dialog call has
  // returned. One that never met a dialog simply stops polling here.
  ~NextModal() { timer_.stop(); }
  // A false result is useful too: it shows that a call expected to work without a dialog opened
  // none.
  bool ran() const { return ran_; }

 private:
  std::function<void(QDialog*)> action_;
  QTimer timer_;
  bool ran_ = false;
};

// The id is the control's number as text, for instance "10006" for the date edit; T is the widget
// class the caller expects to find under it.
template <typename T>
T* control(QDialog* dialog, const char* id) {
  return kv::testing::DialogControl<T>(dialog, id);
}

QStringList items(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts.push_back(box->itemText(i));
  return texts;
}

// A missing text is a fatal failure, but ASSERT returns from this helper only: the box keeps its
// selection and the calling action goes on.
void select(QComboBox* box, const QString& text) {
  const int index = box->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  // Qt signals an index change only when the index differs, so choosing the entry that is already
  // current does not trigger a refill of dependent boxes.
  box->setCurrentIndex(index);
}

// Sends a real press and release, so whatever the button's click leads to, including a message
// box, has finished when this returns.
void press(QDialog* dialog, const char* id) {
  QTest::mouseClick(control<QPushButton>(dialog, id), Qt::LeftButton);
}

// Clears first because an edit may be prefilled, as the date is; typed text would otherwise be
// added to the proposal. Key events go through the edit's own length limit, as with a user.
void typeInto(QDialog* dialog, const char* id, const QString& text) {
  QLineEdit* edit = control<QLineEdit>(dialog, id);
  edit->clear();
  QTest::keyClicks(edit, text);
}

// Chooses a file in the project file dialog as a user types it.
void chooseFile(QDialog* dialog, const QString& folder, const QString& name) {
  // Works on the project file dialog only. With another dialog the cast gives null and the helper
  // stops with a failure.
  auto* files = qobject_cast<QFileDialog*>(dialog);
  ASSERT_NE(files, nullptr);
  files->setDirectory(folder);
  // Qt's own widget file dialog names its edit this way. A native dialog has no such child, so the
  // lookup depends on the non-native one being used.
  auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setText(name);
  // Accepting need not close the dialog: a missing file or a refused replacement leaves it open.
  // Tests therefore look at isVisible() afterwards and may call this helper again on the same
  // dialog.
  dialog->accept();  // as the Open or Save button does
}

// The entries are out of order on purpose of the checks: the boxes must show them sorted. Series
// 91 has no name and type "half" has no code, so neither may be offered. Codes are hexadecimal
// text, and type code 41 occurs under both 8A and 82, so a type is identified only by series and
// type together.
const QByteArray kList = R"(<?xml version="1.0"?>
<VRKLIST>
  <SERIESINFO series="8A" name="A Series"/>
  <SERIESINFO series="82" name="S Series"/>
  <SERIESINFO series="90" name="B Series"/>
  <SERIESINFO series="91"/>
  <TYPEINFO name="K32" series="8A" type="42"/>
  <TYPEINFO name="K16" series="8A" type="41"/>
  <TYPEINFO name="Z99" series="8A" type="43"/>
  <TYPEINFO name="half" series="8A"/>
  <TYPEINFO name="S16" series="82" type="41"/>
  <TYPEINFO name="B8" series="90" type="01"/>
</VRKLIST>
)";

// Only the step count varies. It comes back as deviceConfig->programSteps, which lets a test tell
// which controller's description was loaded.
QByteArray deviceInfo(int steps) {
  return "<DEVICEINFO>\n"
         "  <PROGRAM_DEFINITION><KIND PROGRAM_STEPS=\"" +
         QByteArray::number(steps) +
         "\"/></PROGRAM_DEFINITION>\n"
         "  <DLL_INFO><KIND PARAMETER_DLL=\"VRKParam.so\"/></DLL_INFO>\n"
         "</DEVICEINFO>\n";
}

// Two commands at the low and high end of 16 bits; a loaded description gives exactly {0x0001,
// 0xFFFF}.
const QByteArray kAppCommands =
    "<APPCMD><APP_COMMANDS><CMD id=\"0001\"/><CMD id=\"FFFF\"/></APP_COMMANDS></APPCMD>";
// A single device, so a count of one means loaded once and two would mean that a second load
// appended to the first.
const QByteArray kSpecialDevices =
    "<SP><SPECIAL_DEVICE_ENTITY><D code=\"0A\" address=\"1\" variable=\"_ON\" comment=\"on\"/>"
    "</SPECIAL_DEVICE_ENTITY></SP>";

// GoogleTest builds a new fixture for each test, so the controller data, the project folder and
// info_ start fresh. The clock of CVRKNewProjectChoice is static and is the one thing that has to
// be put back by hand.
class ProjectFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.writeList(kList));
    // Controllers with complete descriptions; the steps tell them apart. 8a43
    // (Z99) has none.
    for (const auto& [folder, steps] :
         {std::pair{"8a41", 8000}, std::pair{"8A42", 16000}, std::pair{"8241", 4000}, std::pair{"9001", 2000}}) {
      // A folder is named by the series and type codes in hex, 8A and 42 giving "8A42". One is
      // created in upper case and one in lower case, so that lookups must cope with a stored path
      // spelled in the other case.
      const QString name = QString::fromLatin1(folder);
      ASSERT_TRUE(data_.writeDescription(name, QStringLiteral("deviceinfo.xml"), deviceInfo(steps)));
      ASSERT_TRUE(data_.writeDescription(name, QStringLiteral("appcmd.xml"), kAppCommands));
      ASSERT_TRUE(data_.writeDescription(name, QStringLiteral("spdevices.xml"), kSpecialDevices));
    }
    // Fixes today at 5 March 2024, so the proposed date is a known text. The former clock is kept
    // for TearDown.
    previousClock_ = CVRKNewProjectChoice::SetClock([] { return QDate(2024, 3, 5); });
  }
  // The clock is shared by the whole process; left in place, the fixed date would leak into later
  // tests.
  void TearDown() override { CVRKNewProjectChoice::SetClock(previousClock_); }

  QString path(const QString& name) const { return files_.filePath(name); }

  // A project file written for the controller (series, type).
  QString writeProject(const QString& name, int series, int type) {
    // Uses the program's own writer, so the reading tests get the real file format. The dialog
    // object is never shown: setting its path and name is enough for WriteProjectFile.
    CVRKProjectInfo info;
    info.property->seriesCode = series;
    // Only the codes identify the controller here; the series and type names stay empty. A test
    // that opens the file thus depends on the codes to find the description.
    info.property->typeCode = type;
    info.property->title = QStringLiteral("saved");
    CVRKFileDialog dialog(0, QStringLiteral("kvp"), QString(), 0, QString());
    dialog.pathName = path(name);
    dialog.fileName = name;
    // EXPECT and not ASSERT, because a fatal assertion can be used only in a function returning
    // void.
    EXPECT_EQ(dialog.WriteProjectFile(&info), 1);
    return path(name);
  }

  // Message numbers with the texts the tests compare against. Each failure has its own text, so a
  // test can tell a failed description load (6031) from an unreadable project file (6005). The %s
  // in 6003 is replaced by the file name.
  ScopedMessageCatalogue catalogue_{{{100, QStringLiteral("Kelvarion")},
                                     {6000, QStringLiteral("No such file.")},
                                     {6003, QStringLiteral("Replace %s?")},
                                     {6004, QStringLiteral("Cannot write.")},
                                     {6005, QStringLiteral("Cannot read.")},
                                     {6011, QStringLiteral("No description path.")},
                                     {6020, QStringLiteral("list reader")},
                                     {6021, QStringLiteral("list load")},
                                     {6022, QStringLiteral("list empty")},
                                     {6030, QStringLiteral("description reader")},
                                     {6031, QStringLiteral("description load")},
                                     {6032, QStringLiteral("description empty")}}};
  ScopedControllerData data_;
  QTemporaryDir files_;
  // A default-constructed project already counts as new. Tests that want to see the flag being set
  // therefore clear it first with SetNewProject(0).
  CVRKProjectInfo info_;
  std::function<QDate()> previousClock_;
};

// ---- New project ----

TEST_F(ProjectFunctions, NewProjectDialogProposesTheDateAndFillsTheInformation) {
  // The action runs while FileMGR_ProjectNew below is blocked in its dialog; the checks after that
  // call see the state once the dialog has closed.
  NextModal user([](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Project Information"));
    // The proposal comes from the clock set in SetUp, written as yyyy/MM/dd.
    EXPECT_EQ(control<QLineEdit>(dialog, "10006")->text(), QStringLiteral("2024/03/05"));
    EXPECT_TRUE(control<QRadioButton>(dialog, "10004")->isChecked());
    EXPECT_FALSE(control<QRadioButton>(dialog, "10005")->isChecked());
    QComboBox* series = control<QComboBox>(dialog, "10002");
    QComboBox* type = control<QComboBox>(dialog, "10003");
    // Valid entries only, sorted as the combo boxes list them; the first selected.
    EXPECT_EQ(items(series), (QStringList{"A Series", "B Series", "S Series"}));
    EXPECT_EQ(series->currentText(), QStringLiteral("A Series"));
    EXPECT_EQ(items(type), (QStringList{"K16", "K32", "Z99"}));
    EXPECT_EQ(type->currentText(), QStringLiteral("K16"));
    // Another series fills the types again and selects the first.
    select(series, QStringLiteral("S Series"));
    EXPECT_EQ(items(type), QStringList{"S16"});
    EXPECT_EQ(type->currentIndex(), 0);
    select(series, QStringLiteral("A Series"));
    select(type, QStringLiteral("K32"));

    typeInto(dialog, "10007", QStringLiteral("Press line"));
    typeInto(dialog, "10008", QStringLiteral("Morvanex"));
    typeInto(dialog, "10009", QStringLiteral("Kim"));
    typeInto(dialog, "10010", QStringLiteral("first try"));
    // The second radio button stands for language 1, checked below; leaving the first one checked
    // gives 0.
    QTest::mouseClick(control<QRadioButton>(dialog, "10005"), Qt::LeftButton);
    press(dialog, "1");
  });
  // No control of the dialog edits this field, so it shows that creating a project fills the
  // property in place and does not replace it with an empty one.
  info_.property->spare = QStringLiteral("kept");
  ScopedMessageBoxes boxes;
  ASSERT_EQ(FileMGR_ProjectNew(&info_), 1);
  EXPECT_TRUE(user.ran());
  EXPECT_TRUE(boxes.shown().empty());

  const CVRKProjectProperty& p = *info_.property;
  EXPECT_EQ(p.version, QStringLiteral("VT VER1.00"));
  // A new project has no file yet. The empty file name is what later makes a save ask for one.
  EXPECT_TRUE(p.pathName.isEmpty());
  EXPECT_TRUE(p.fileName.isEmpty());
  EXPECT_EQ(std::make_tuple(p.seriesCode, p.typeCode), std::make_tuple(0x8A, 0x42));
  EXPECT_EQ(p.seriesName, QStringLiteral("A Series"));
  EXPECT_EQ(p.typeName, QStringLiteral("K32"));
  // The stored path uses a backslash and lower-case hex, while the folder on disk is "8A42". Such
  // a path has to go through ResolveStoredPath before it is used with the file system, as the last
  // check here does.
  EXPECT_EQ(p.deviceInfoPath, QStringLiteral("8a42\\deviceinfo.xml"));
  EXPECT_EQ(p.writtenDate, QStringLiteral("2024/03/05"));
  EXPECT_EQ(p.title, QStringLiteral("Press line"));
  EXPECT_EQ(p.company, QStringLiteral("Morvanex"));
  EXPECT_EQ(p.writer, QStringLiteral("Kim"));
  EXPECT_EQ(p.comment, QStringLiteral("first try"));
  EXPECT_EQ(p.language, 1);
  EXPECT_EQ(p.spare, QStringLiteral("kept"));
  EXPECT_EQ(info_.IsNewProject(), 1);
  // The chosen type's description (the folder "8A42" found as "8a42").
  EXPECT_EQ(info_.deviceConfig->programSteps, 16000);
  EXPECT_EQ(info_.appCommands, (std::vector<quint16>{0x0001, 0xFFFF}));
  EXPECT_EQ(info_.deviceConfig->specialDevices.size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(VRKFileManagerPaths::ResolveStoredPath(p.deviceInfoPath)));
}

// The property texts are kept in fields of bytes of the code page: a title
// of twenty characters holds sixteen Korean ones (32 bytes), a character the
// code page lacks is not taken, and the edit says why.
TEST_F(ProjectFunctions, NewProjectDialogTextsTakeWhatTheFileKeeps) {
  // Seventeen consecutive Hangul syllables from U+AC00 on, two bytes each: 34 bytes against a
  // field of 32. The edit's limit of twenty characters would let them all pass, so the byte limit
  // alone stops the last one.
  QString seventeen;
  for (int i = 0; i < 17; ++i) seventeen += QChar(0xAC00 + i);
  QString said;
  QString saidCharacter;
  NextModal user([&](QDialog* dialog) {
    QLineEdit* title = control<QLineEdit>(dialog, "10007");
    title->setFocus();
    // Sent as input method commits, the way composed text reaches an edit. One commit per
    // character puts the sixteen that fit into the edit before the seventeenth is refused.
    for (const QChar c : seventeen) {
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      QApplication::sendEvent(title, &commit);
    }
    // Read at once, while the dialog is open and before the next edit brings up a refusal of its
    // own.
    said = kv::ShownRefusal();
    QLineEdit* company = control<QLineEdit>(dialog, "10008");
    company->setFocus();
    QTest::keyClicks(company, QStringLiteral("ACME"));
    QInputMethodEvent won;
    // The won sign is a single character in a nearly empty field, so its refusal can come only
    // from the code page and not from the length.
    won.setCommitString(QStringLiteral("\u20A9"));
    QApplication::sendEvent(company, &won);
    saidCharacter = kv::ShownRefusal();
    press(dialog, "1");
  });
  ASSERT_EQ(FileMGR_ProjectNew(&info_), 1);
  EXPECT_EQ(info_.property->title, seventeen.left(16));
  // The refusal names the limit in bytes, 32, not the edit's twenty characters.
  EXPECT_EQ(said, kv::TooLongRefusalText(32));
  EXPECT_EQ(info_.property->company, QStringLiteral("ACME"));
  EXPECT_EQ(saidCharacter, kv::CharacterRefusalText(QStringLiteral("\u20A9")));
}

TEST_F(ProjectFunctions, NewProjectDialogEditsKeepTheirLengths) {
  NextModal user([](QDialog* dialog) {
    // These limits count characters and apply in addition to the byte limit of the stored fields.
    EXPECT_EQ(control<QLineEdit>(dialog, "10006")->maxLength(), 20);
    EXPECT_EQ(control<QLineEdit>(dialog, "10007")->maxLength(), 20);
    EXPECT_EQ(control<QLineEdit>(dialog, "10008")->maxLength(), 30);
    EXPECT_EQ(control<QLineEdit>(dialog, "10009")->maxLength(), 20);
    EXPECT_EQ(control<QLineEdit>(dialog, "10010")->maxLength(), 40);
    EXPECT_EQ(control<QPushButton>(dialog, "1")->text(), QStringLiteral("OK"));
    EXPECT_EQ(control<QPushButton>(dialog, "2")->text(), QStringLiteral("Cancel"));
    // Twenty-five key presses into an edit of twenty: the last five are dropped, and the writer is
    // stored with twenty letters.
    typeInto(dialog, "10009", QString(25, QLatin1Char('w')));
    // The proposed date can be overwritten, and the project keeps what was typed and not the
    // clock's date.
    typeInto(dialog, "10006", QStringLiteral("1999/12/31"));
    press(dialog, "1");
  });
  ASSERT_EQ(FileMGR_ProjectNew(&info_), 1);
  EXPECT_EQ(info_.property->writer, QString(20, QLatin1Char('w')));
  EXPECT_EQ(info_.property->writtenDate, QStringLiteral("1999/12/31"));
  EXPECT_EQ(info_.property->language, 0);
  EXPECT_EQ(info_.property->typeName, QStringLiteral("K16"));
}

TEST_F(ProjectFunctions, NewProjectCancelledChangesNothing) {
  NextModal user([](QDialog* dialog) { press(dialog, "2"); });
  // Set before the call so that a dialog that wrote its values in spite of Cancel would be
  // noticed. The empty version below shows that filling had not even begun.
  info_.property->title = QStringLiteral("before");
  EXPECT_EQ(FileMGR_ProjectNew(&info_), 0);
  EXPECT_TRUE(user.ran());
  EXPECT_EQ(info_.property->title, QStringLiteral("before"));
  EXPECT_TRUE(info_.property->version.isEmpty());
}

TEST_F(ProjectFunctions, NewProjectWithoutDescriptionFails) {
  // Both entry points show the same dialog and fail at the same step; they differ in the new flag
  // they leave behind.
  for (const bool import : {false, true}) {
    SCOPED_TRACE(import ? "import" : "new");
    CVRKProjectInfo info;
    // Without this both runs would end with the flag at 1 and the difference could not be seen.
    info.SetNewProject(0);
    NextModal user([](QDialog* dialog) {
      // Z99 is a valid list entry, so the dialog accepts it; the failure comes later, when its
      // description is loaded.
      select(control<QComboBox>(dialog, "10003"), QStringLiteral("Z99"));
      press(dialog, "1");
    });
    ScopedMessageBoxes boxes;
    EXPECT_EQ(import ? FileMGR_ProjectImportNew(&info) : FileMGR_ProjectNew(&info), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("description load"));
    // The property is filled before the description is loaded and is not rolled back, so after a
    // result of 0 it still names the chosen controller.
    EXPECT_EQ(info.property->typeName, QStringLiteral("Z99"));
    // ProjectNew sets the flag before the load and keeps it on failure; the import sets it only
    // once the load has succeeded.
    EXPECT_EQ(info.IsNewProject(), import ? 0 : 1);
  }
}

TEST_F(ProjectFunctions, ImportNewMarksTheProjectNewOnSuccess) {
  info_.SetNewProject(0);
  NextModal user([](QDialog* dialog) { press(dialog, "1"); });
  EXPECT_EQ(FileMGR_ProjectImportNew(&info_), 1);
  EXPECT_EQ(info_.IsNewProject(), 1);
  // OK without a choice takes the first series and its first type, A Series and K16, whose folder
  // 8a41 has 8000 steps.
  EXPECT_EQ(info_.deviceConfig->programSteps, 8000);
}

TEST_F(ProjectFunctions, SelectSeriesGivesBothCodesAndLoadsNothing) {
  NextModal user([](QDialog* dialog) {
    // Choosing the series also selects its first type, S16, so OK has a complete pair.
    select(control<QComboBox>(dialog, "10002"), QStringLiteral("S Series"));
    press(dialog, "1");
  });
  info_.SetNewProject(0);
  // The series is the high byte and the type the low one: 0x82 * 256 + 0x41 = 33280 + 65 = 33345.
  EXPECT_EQ(FileMGR_SelectSeries(&info_), 33345);
  EXPECT_EQ(info_.property->seriesCode, 130);
  EXPECT_EQ(info_.property->typeCode, 65);
  EXPECT_EQ(info_.IsNewProject(), 1);
  // Folder 8241 does have a description with 4000 steps, so zero shows that it was not read.
  EXPECT_EQ(info_.deviceConfig->programSteps, 0);
  EXPECT_TRUE(info_.appCommands.empty());

  // The first helper has run and its timer is stopped, so it cannot interfere with the second
  // dialog. Cancel gives 0 in place of a code pair.
  NextModal cancel([](QDialog* dialog) { press(dialog, "2"); });
  EXPECT_EQ(FileMGR_SelectSeries(&info_), 0);
}

TEST_F(ProjectFunctions, NewProjectChoiceWithoutControllerShows6011) {
  CVRKNewProjectChoice choice;
  // Confirm looks the names up in the loaded list, so the list has to be read first.
  ASSERT_EQ(choice.LoadList(), 1);
  ScopedMessageBoxes boxes;
  // Three ways to miss: a type of another series, an entry without a code, and an unknown series.
  // All give the same message, and a miss leaves the choice's path empty.
  EXPECT_EQ(choice.Confirm(QStringLiteral("A Series"), QStringLiteral("S16")), 0);   // another series' type
  EXPECT_EQ(choice.Confirm(QStringLiteral("A Series"), QStringLiteral("half")), 0);  // not valid
  EXPECT_EQ(choice.Confirm(QStringLiteral("Z Series"), QStringLiteral("K16")), 0);
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("No description path."));
  EXPECT_TRUE(choice.deviceInfoPath.isEmpty());

  ASSERT_EQ(choice.Confirm(QStringLiteral("B Series"), QStringLiteral("B8")), 1);
  EXPECT_EQ(choice.deviceInfoPath, QStringLiteral("9001\\deviceinfo.xml"));
  // The list entry carries the same description path as the choice after a confirmed selection.
  EXPECT_EQ(choice.plcList.FindType(0x90, QStringLiteral("B8"))->deviceInfoPath, choice.deviceInfoPath);
  EXPECT_EQ(std::make_tuple(choice.seriesCode, choice.typeCode), std::make_tuple(0x90, 0x01));
}

TEST_F(ProjectFunctions, NewProjectChoiceProposesTodayFromItsClock) {
  EXPECT_EQ(CVRKNewProjectChoice::ProposedDate(), QStringLiteral("2024/03/05"));
  CVRKNewProjectChoice::SetClock([] { return QDate(987, 12, 1); });
  // The year is padded to four digits, so the text keeps its length of ten characters. TearDown
  // restores the clock saved in SetUp, whatever was set in between.
  EXPECT_EQ(CVRKNewProjectChoice::ProposedDate(), QStringLiteral("0987/12/01"));
}

// ---- Create ----

TEST_F(ProjectFunctions, CreateForKnownCodesFillsAndLoads) {
  ScopedMessageBoxes boxes;
  info_.SetNewProject(0);
  // The codes replace the dialog: names are taken from the list, and the description of folder
  // 8241 is loaded, with 4000 steps.
  ASSERT_EQ(FileMGR_ProjectCreate(&info_, 0x82, 0x41), 1);
  const CVRKProjectProperty& p = *info_.property;
  EXPECT_EQ(p.version, QStringLiteral("VT VER1.00"));
  EXPECT_EQ(p.seriesName, QStringLiteral("S Series"));
  EXPECT_EQ(p.typeName, QStringLiteral("S16"));
  EXPECT_EQ(std::make_tuple(p.seriesCode, p.typeCode, p.language), std::make_tuple(0x82, 0x41, 0));
  // In contrast to a project made in the dialog, the path, date and title stay empty although the
  // description was loaded.
  EXPECT_TRUE(p.deviceInfoPath.isEmpty());
  EXPECT_TRUE(p.writtenDate.isEmpty());
  EXPECT_TRUE(p.title.isEmpty());
  EXPECT_EQ(info_.IsNewProject(), 1);
  EXPECT_EQ(info_.deviceConfig->programSteps, 4000);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ProjectFunctions, CreateForUnknownCodesGivesZeroAndShowsNothing) {
  ScopedMessageBoxes boxes;
  // An unknown series, then an unknown type of a known series. The caller learns of it by the 0
  // alone, as no message is shown and the property is not touched.
  EXPECT_EQ(FileMGR_ProjectCreate(&info_, 0x99, 0x41), 0);
  EXPECT_EQ(FileMGR_ProjectCreate(&info_, 0x8A, 0x77), 0);
  EXPECT_EQ(FileMGR_ProjectCreate(&info_, 0x91, 0x00), 0);  // a series without name is not valid
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(info_.property->version.isEmpty());
}

TEST_F(ProjectFunctions, LoadingTwiceDoesNotDoubleTheDescription) {
  ASSERT_EQ(FileMGR_ProjectCreate(&info_, 0x8A, 0x41), 1);
  // The second load has to replace the first. Appending would give four commands and two special
  // devices.
  ASSERT_EQ(FileMGR_ProjectCreate(&info_, 0x8A, 0x41), 1);
  EXPECT_EQ(info_.appCommands.size(), 2u);
  EXPECT_EQ(info_.deviceConfig->specialDevices.size(), 1u);
}

// ---- Change of controller ----

struct ChangeDialogState {
  // Copies of what the boxes showed, because the checks run after the call has returned and must
  // not touch the dialog's widgets then.
  QStringList series;
  QString selectedSeries;
  QStringList types;
  QString selectedType;
};

TEST_F(ProjectFunctions, ChangeDialogSelectsTheCurrentController) {
  // The names say S Series while the call passes 0x8A. The dialog must start at A Series.
  info_.property->seriesName = QStringLiteral("S Series");  // the code wins over the name
  info_.property->typeName = QStringLiteral("K32");
  ChangeDialogState state;
  NextModal user([&state](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Change PLC type"));
    EXPECT_EQ(control<QPushButton>(dialog, "1")->text(), QStringLiteral("확인"));
    EXPECT_EQ(control<QPushButton>(dialog, "2")->text(), QStringLiteral("취소"));
    QComboBox* series = control<QComboBox>(dialog, "16002");
    QComboBox* type = control<QComboBox>(dialog, "16003");
    // Taken before the selection below refills the type box.
    state = {items(series), series->currentText(), items(type), type->currentText()};
    EXPECT_EQ(type->currentData().toInt(), 0x42);
    // Another series: its types, none selected; OK then does nothing.
    select(series, QStringLiteral("B Series"));
    EXPECT_EQ(items(type), QStringList{"B8"});
    // The new project dialog selects the first type at this point; this one waits for an explicit
    // choice, so a change of series alone cannot confirm a controller.
    EXPECT_EQ(type->currentIndex(), -1);
    press(dialog, "1");
    EXPECT_TRUE(dialog->isVisible());
    press(dialog, "2");
  });
  ScopedMessageBoxes boxes;
  // The result has three values: 1 for a change made, 2 for a dialog closed without one, and 0 for
  // a failure.
  EXPECT_EQ(FileMGR_ChangePLCType(&info_, 0x8A, 0x42), 2);
  EXPECT_EQ(state.series, (QStringList{"A Series", "B Series", "S Series"}));
  EXPECT_EQ(state.selectedSeries, QStringLiteral("A Series"));
  EXPECT_EQ(state.types, (QStringList{"K16", "K32", "Z99"}));
  EXPECT_EQ(state.selectedType, QStringLiteral("K32"));
  EXPECT_TRUE(boxes.shown().empty());
}

struct ChangeCase {
  // Also becomes the test's name through the generator below, so it may hold only letters, digits
  // and underscores, and must differ between cases.
  const char* name;
  const char* series;  // chosen in the dialog
  const char* type;
  // Given to the message boxes in the order they appear.
  std::vector<kv::Answer> answers;
  std::vector<const char*> texts;  // boxes shown
};

// Combines the project fixture with the parameter, so each case runs with its own controller data
// and property.
class ChangeWithoutEffect : public ProjectFunctions, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeWithoutEffect, GivesTwoAndLeavesTheProperty) {
  const ChangeCase& c = GetParam();
  info_.property->seriesName = QStringLiteral("A Series");
  info_.property->typeName = QStringLiteral("K16");
  info_.property->seriesCode = 0x8A;
  info_.property->typeCode = 0x41;
  bool stayedOpen = false;
  NextModal user([&c, &stayedOpen](QDialog* dialog) {
    select(control<QComboBox>(dialog, "16002"), QString::fromLatin1(c.series));
    select(control<QComboBox>(dialog, "16003"), QString::fromLatin1(c.type));
    press(dialog, "1");
    // Has to be read here: as soon as the action returns, NextModal rejects a dialog that is still
    // open.
    stayedOpen = dialog->isVisible();
  });
  ScopedMessageBoxes boxes;
  // Queued before the call, because the boxes come up while it is blocked in the dialog.
  for (kv::Answer answer : c.answers) boxes.answer(answer);
  EXPECT_EQ(FileMGR_ChangePLCType(&info_, 0x8A, 0x41), 2);
  std::vector<std::string> shown;
  for (const auto& box : boxes.shown()) shown.push_back(box.text.toStdString());
  EXPECT_EQ(shown, std::vector<std::string>(c.texts.begin(), c.texts.end()));
  // Only Cancel in the question returns to the dialog. The test for an empty list comes first,
  // since back() on an empty vector is undefined.
  EXPECT_EQ(stayedOpen, !c.answers.empty() && c.answers.back() == kv::Answer::Cancel);
  EXPECT_EQ(info_.property->typeName, QStringLiteral("K16"));
  EXPECT_EQ(info_.property->typeCode, 0x41);
  // The description is loaded only after a confirmed change, so in these cases nothing has been
  // read.
  EXPECT_EQ(info_.deviceConfig->programSteps, 0);
}

// The cases cover the ways to end with 2: the same controller, which asks nothing; the step from A
// to S Series, which is refused with a message; and the answers No and Cancel to the question.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeWithoutEffect,
    ::testing::Values(
        ChangeCase{"Unchanged", "A Series", "K16", {}, {}},
        ChangeCase{"AToSRefused",
                   "S Series",
                   "S16",
                   {kv::Answer::Ok},
                   {"It is not possible to change from A Series to S Series"}},
        ChangeCase{"AnsweredNo", "A Series", "K32", {kv::Answer::No}, {"Do you want to change a PLC type?"}},
        ChangeCase{"AnsweredCancelStaysOpen",
                   "B Series",
                   "B8",
                   {kv::Answer::Cancel},
                   {"Do you want to change a PLC type?"}}),
    [](const ::testing::TestParamInfo<ChangeCase>& p) { return std::string(p.param.name); });

TEST_F(ProjectFunctions, ChangeConfirmedLoadsTheNewControllerAndChangesTheProperty) {
  info_.property->seriesName = QStringLiteral("A Series");
  info_.property->typeName = QStringLiteral("K16");
  NextModal user([](QDialog* dialog) {
    // The series box already stands on A Series because of the code 0x8A passed in, so only the
    // type has to be chosen.
    select(control<QComboBox>(dialog, "16003"), QStringLiteral("K32"));
    press(dialog, "1");
  });
  ScopedMessageBoxes boxes;
  boxes.answer(kv::Answer::Yes);
  ASSERT_EQ(FileMGR_ChangePLCType(&info_, 0x8A, 0x41), 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[0].icon, kv::Icon::Question);
  EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Kelvarion"));
  const CVRKProjectProperty& p = *info_.property;
  EXPECT_EQ(std::make_tuple(p.seriesCode, p.typeCode), std::make_tuple(0x8A, 0x42));
  EXPECT_EQ(p.typeName, QStringLiteral("K32"));
  EXPECT_EQ(p.seriesName, QStringLiteral("A Series"));
  EXPECT_EQ(p.deviceInfoPath, QStringLiteral("8A42\\deviceinfo.xml"));  // upper-case hex here
  EXPECT_TRUE(QFileInfo::exists(VRKFileManagerPaths::ResolveStoredPath(p.deviceInfoPath)));
  // 16000 steps belong to folder 8A42 and so prove that the new type's description was loaded, not
  // that of K16 with 8000.
  EXPECT_EQ(info_.deviceConfig->programSteps, 16000);
}

TEST_F(ProjectFunctions, ChangeFromSToAIsAllowed) {
  info_.property->seriesName = QStringLiteral("S Series");
  info_.property->typeName = QStringLiteral("S16");
  NextModal user([](QDialog* dialog) {
    select(control<QComboBox>(dialog, "16002"), QStringLiteral("A Series"));
    select(control<QComboBox>(dialog, "16003"), QStringLiteral("K16"));
    press(dialog, "1");
  });
  ScopedMessageBoxes boxes;
  boxes.answer(kv::Answer::Yes);
  // 130 is 0x82, the S Series. This direction leads to the usual question, whereas A to S is
  // refused.
  ASSERT_EQ(FileMGR_ChangePLCType(&info_, 130, 0x41), 1);
  EXPECT_EQ(info_.property->seriesCode, 138);
  // The path is stored in upper-case hex while SetUp created the folder as "8a41"; the result of 1
  // depends on the load finding it all the same.
  EXPECT_EQ(info_.property->deviceInfoPath, QStringLiteral("8A41\\deviceinfo.xml"));
}

TEST_F(ProjectFunctions, ChangeToAControllerWithoutDescriptionFailsAndKeepsTheProperty) {
  info_.property->seriesName = QStringLiteral("A Series");
  info_.property->typeName = QStringLiteral("K16");
  info_.property->seriesCode = 0x8A;
  info_.property->typeCode = 0x41;
  NextModal user([](QDialog* dialog) {
    select(control<QComboBox>(dialog, "16003"), QStringLiteral("Z99"));
    press(dialog, "1");
  });
  ScopedMessageBoxes boxes;
  boxes.answer(kv::Answer::Yes);
  EXPECT_EQ(FileMGR_ChangePLCType(&info_, 0x8A, 0x41), 0);
  // First the question, answered Yes, then the failure of the load.
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("description load"));
  // The description is loaded before the property is changed, so a failed change leaves the old
  // controller in place. A failed new project, by contrast, keeps the new names.
  EXPECT_EQ(info_.property->typeName, QStringLiteral("K16"));
  EXPECT_EQ(info_.property->typeCode, 0x41);
  EXPECT_TRUE(info_.property->deviceInfoPath.isEmpty());
}

TEST(ChangePLCTypeChoice, SelectsByNameThenByCode) {
  const std::vector<CVRKChangePLCTypeChoice::Entry> entries{{"A", 1}, {"B", 2}, {"C", 3}};
  // The result is an index. Code 3 belongs to C at index 2 and overrides the name B; with the
  // unknown code 9 the name decides and gives index 1; with neither known the result is -1.
  EXPECT_EQ(CVRKChangePLCTypeChoice::SelectSeries(entries, QStringLiteral("B"), 3), 2);
  EXPECT_EQ(CVRKChangePLCTypeChoice::SelectSeries(entries, QStringLiteral("B"), 9), 1);
  EXPECT_EQ(CVRKChangePLCTypeChoice::SelectSeries(entries, QStringLiteral("X"), 9), -1);
  // Types are matched by name alone, and the case of the letters counts.
  EXPECT_EQ(CVRKChangePLCTypeChoice::SelectType(entries, QStringLiteral("C")), 2);
  EXPECT_EQ(CVRKChangePLCTypeChoice::SelectType(entries, QStringLiteral("c")), -1);
}

TEST_F(ProjectFunctions, ChangeChoiceDecidesWithoutTheDialog) {
  CVRKChangePLCTypeChoice choice;
  ASSERT_EQ(choice.LoadList(), 1);
  const auto series = choice.SeriesEntries();
  ASSERT_EQ(series.size(), 3u);
  // The entries come sorted by name, so B Series is second although the list file has it third.
  EXPECT_EQ(std::make_tuple(series[1].name, series[1].code), std::make_tuple(QStringLiteral("B Series"), 0x90));
  const auto types = choice.TypeEntries(0x8A);
  ASSERT_EQ(types.size(), 3u);
  EXPECT_EQ(std::make_tuple(types[0].name, types[0].code), std::make_tuple(QStringLiteral("K16"), 0x41));

  // The current controller, 0x8A with 0x41; Confirm compares each choice with it.
  choice.currentSeries = 138;
  choice.currentType = 0x41;
  using Outcome = CVRKChangePLCTypeChoice::Outcome;
  ScopedMessageBoxes boxes;
  // Choosing the current controller again counts as no change and asks nothing.
  EXPECT_EQ(choice.Confirm({QStringLiteral("A Series"), 138}, {QStringLiteral("K16"), 0x41}), Outcome::Cancel);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(choice.Confirm({QStringLiteral("S Series"), 130}, {QStringLiteral("S16"), 0x41}), Outcome::Cancel);
  EXPECT_TRUE(choice.newTypeName.isEmpty());  // a refused change keeps no texts
  // Queued only after the refusal above, whose box would otherwise have used up the first answer.
  // The next three calls take them in turn: Yes gives Ok, No gives Cancel, and Cancel gives Stay.
  boxes.answer(kv::Answer::Yes);
  boxes.answer(kv::Answer::No);
  boxes.answer(kv::Answer::Cancel);
  EXPECT_EQ(choice.Confirm({QStringLiteral("A Series"), 138}, {QStringLiteral("K32"), 0x42}), Outcome::Ok);
  EXPECT_EQ(choice.newTypeName, QStringLiteral("K32"));
  EXPECT_EQ(choice.Confirm({QStringLiteral("A Series"), 138}, {QStringLiteral("K32"), 0x42}), Outcome::Cancel);
  EXPECT_EQ(choice.Confirm({QStringLiteral("A Series"), 138}, {QStringLiteral("K32"), 0x42}), Outcome::Stay);
  // One refusal and three questions; the first call added no box.
  EXPECT_EQ(boxes.shown().size(), 4u);
}

// ---- Save ----

TEST_F(ProjectFunctions, SaveWithAFileNameWritesWithoutDialog) {
  // Path and file name are both preset, which lets the save write at once without asking.
  info_.SetPathName(path(QStringLiteral("line1.kvp")));
  info_.SetFileName(QStringLiteral("line1.kvp"));
  ScopedMessageBoxes boxes;
  ASSERT_EQ(FileMGR_ProjectSave(&info_), 1);
  // The temporary save and Save As give the same size with their own contents, so this checks that
  // a complete project was written.
  EXPECT_EQ(QFileInfo(path(QStringLiteral("line1.kvp"))).size(), 1934);
  EXPECT_EQ(info_.IsNewProject(), 0);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ProjectFunctions, SaveThatCannotWriteGivesZeroAndKeepsTheNewFlag) {
  // The folder does not exist, so the file cannot be created. The project stays marked as new
  // because nothing reached the disk.
  info_.SetPathName(path(QStringLiteral("missing folder/line1.kvp")));
  info_.SetFileName(QStringLiteral("line1.kvp"));
  ScopedMessageBoxes boxes;
  EXPECT_EQ(FileMGR_ProjectSave(&info_), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Cannot write."));
  EXPECT_EQ(info_.IsNewProject(), 1);
}

TEST_F(ProjectFunctions, SaveWithoutAFileNameOffersNewProjectAndCancelChangesNothing) {
  QString offered;
  NextModal user([&offered](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    // A failed assertion leaves only this action; NextModal then rejects the dialog, and the save
    // returns.
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(files->defaultSuffix(), QStringLiteral("kvp"));
    EXPECT_EQ(files->nameFilters(), (QStringList{"Project File (*.kvp)", "All Files (*)"}));
    offered = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    files->reject();
  });
  EXPECT_EQ(FileMGR_ProjectSave(&info_), 0);
  EXPECT_EQ(offered, QStringLiteral("NewProject.kvp"));
  EXPECT_EQ(info_.IsNewProject(), 1);
  EXPECT_TRUE(info_.GetPathName().isEmpty());
}

TEST_F(ProjectFunctions, SaveAsAddsTheExtensionAndTakesTheChosenPath) {
  info_.SetPathName(path(QStringLiteral("old.kvp")));
  info_.SetFileName(QStringLiteral("old.kvp"));
  const QString folder = files_.path();
  // Typed without an extension; the default suffix makes it "Plant.kvp". The new path then
  // replaces "old.kvp" in the project.
  NextModal user([folder](QDialog* dialog) { chooseFile(dialog, folder, QStringLiteral("Plant")); });
  ASSERT_EQ(FileMGR_ProjectSaveAs(&info_), 1);
  EXPECT_EQ(info_.GetFileName(), QStringLiteral("Plant.kvp"));
  EXPECT_EQ(info_.GetPathName(), path(QStringLiteral("Plant.kvp")));
  EXPECT_EQ(QFileInfo(path(QStringLiteral("Plant.kvp"))).size(), 1934);
  EXPECT_EQ(info_.IsNewProject(), 0);
}

TEST_F(ProjectFunctions, SaveAsOverAnExistingFileAsksFirst) {
  writeProject(QStringLiteral("Plant.kvp"), 0x8A, 0x41);
  const QString folder = files_.path();
  bool stayedOpen = false;
  NextModal user([folder, &stayedOpen](QDialog* dialog) {
    // Accepting asks whether to replace the file. The first answer, No, keeps the dialog open, so
    // the same dialog can be used for a second try.
    chooseFile(dialog, folder, QStringLiteral("Plant.kvp"));  // answered No: stays open
    stayedOpen = dialog->isVisible();
    chooseFile(dialog, folder, QStringLiteral("Plant.kvp"));  // answered Yes
  });
  ScopedMessageBoxes boxes;
  boxes.answer(kv::Answer::No);
  boxes.answer(kv::Answer::Yes);
  info_.property->title = QStringLiteral("replacement");
  ASSERT_EQ(FileMGR_ProjectSaveAs(&info_), 1);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(boxes.shown().size(), 2u);
  // The question shows the file name in lower case although the file is "Plant.kvp".
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Replace plant.kvp?"));
  // Read into a separate object, so the title checked below comes from the file and not from
  // info_.
  CVRKProjectInfo read;
  read.SetPathName(path(QStringLiteral("Plant.kvp")));
  read.SetFileName(QStringLiteral("Plant.kvp"));
  CVRKFileDialog reader(1, QStringLiteral("kvp"), QString(), 0, QString());
  reader.pathName = read.GetPathName();
  ASSERT_EQ(reader.ReadProjectFile(&read), 1);
  EXPECT_EQ(read.property->title, QStringLiteral("replacement"));
}

// With `write` 0 the file is only chosen: the main program writes it whole.
TEST_F(ProjectFunctions, SaveWithoutWritingMakesTheBackupAndTakesThePathOnly) {
  const QString target = writeProject(QStringLiteral("line1.kvp"), 0x8A, 0x41);
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The bytes before the call; both the target and its backup have to match them afterwards.
  const QByteArray old = f.readAll();
  f.close();
  info_.SetPathName(target);
  info_.SetFileName(QStringLiteral("line1.kvp"));
  info_.SetNewProject(1);
  ScopedMessageBoxes boxes;
  // With 0 the existing file is copied to "line1_Backup.kvp" and left as it is. The new flag stays
  // set, because the project has not been written yet.
  ASSERT_EQ(FileMGR_ProjectSave(&info_, 0), 1);
  EXPECT_TRUE(boxes.shown().empty());
  QFile again(target);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), old);
  QFile backup(path(QStringLiteral("line1_Backup.kvp")));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_EQ(backup.readAll(), old);
  EXPECT_EQ(info_.GetPathName(), target);
  EXPECT_EQ(info_.IsNewProject(), 1);
}

TEST_F(ProjectFunctions, SaveAsWithoutWritingTakesTheChosenNameOrGivesZeroOnCancel) {
  info_.SetNewProject(1);
  NextModal cancel([](QDialog* dialog) { dialog->reject(); });
  // Cancel must leave the path empty, so that a caller about to write does not take a file the
  // user never chose.
  EXPECT_EQ(FileMGR_ProjectSaveAs(&info_, 0), 0);
  EXPECT_TRUE(info_.GetPathName().isEmpty());

  const QString folder = files_.path();
  NextModal user([folder](QDialog* dialog) { chooseFile(dialog, folder, QStringLiteral("Plant")); });
  ASSERT_EQ(FileMGR_ProjectSaveAs(&info_, 0), 1);
  EXPECT_EQ(info_.GetFileName(), QStringLiteral("Plant.kvp"));
  EXPECT_EQ(info_.GetPathName(), path(QStringLiteral("Plant.kvp")));
  // Choosing a name creates no file; the project only takes over the name and path for the writing
  // that follows.
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Plant.kvp"))));
  EXPECT_EQ(info_.IsNewProject(), 1);
}

TEST_F(ProjectFunctions, TemporarySaveWritesTheGivenPathOnly) {
  info_.SetPathName(path(QStringLiteral("line1.kvp")));
  info_.SetFileName(QStringLiteral("line1.kvp"));
  // Writes a copy beside the real file. The project keeps its own path and its new flag, so a
  // temporary save does not count as a save.
  ASSERT_EQ(FileMGR_ProjectSaveAsTemp(&info_, path(QStringLiteral("$line1.kvp")), QStringLiteral("line1.kvp")), 1);
  EXPECT_EQ(QFileInfo(path(QStringLiteral("$line1.kvp"))).size(), 1934);
  EXPECT_EQ(info_.GetPathName(), path(QStringLiteral("line1.kvp")));
  EXPECT_EQ(info_.IsNewProject(), 1);

  ScopedMessageBoxes boxes;
  // The folder "gone" does not exist; the failure is reported with one box, like that of a normal
  // save.
  EXPECT_EQ(FileMGR_ProjectSaveAsTemp(&info_, path(QStringLiteral("gone/$x.kvp")), QStringLiteral("x.kvp")), 0);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// ---- Open ----

TEST_F(ProjectFunctions, OpenWithAPresetFileReadsItWithoutDialog) {
  writeProject(QStringLiteral("Line1.kvp"), 0x82, 0x41);
  info_.SetPathName(path(QStringLiteral("Line1.kvp")));
  info_.SetFileName(QStringLiteral("Line1.kvp"));
  ScopedMessageBoxes boxes;
  // No dialog appears because path and name are preset. The title "saved" comes from writeProject
  // and shows that the file was read.
  ASSERT_EQ(FileMGR_ProjectOpen(&info_), 1);
  EXPECT_EQ(info_.property->title, QStringLiteral("saved"));
  EXPECT_EQ(info_.GetPathName(), path(QStringLiteral("Line1.kvp")));
  EXPECT_EQ(info_.IsNewProject(), 0);
  EXPECT_EQ(info_.deviceConfig->programSteps, 4000);  // read again from the description
  EXPECT_EQ(info_.appCommands.size(), 2u);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ProjectFunctions, OpenThroughTheDialogAsksAgainForAMissingFile) {
  writeProject(QStringLiteral("MyProject.KVP"), 0x8A, 0x41);
  const QString folder = files_.path();
  bool stayedOpen = false;
  NextModal user([folder, &stayedOpen](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptOpen);
    // The missing file brings up a message and the dialog stays open, so the second choice is made
    // in the same dialog.
    chooseFile(dialog, folder, QStringLiteral("gone.kvp"));
    stayedOpen = dialog->isVisible();
    chooseFile(dialog, folder, QStringLiteral("MyProject.KVP"));
  });
  ScopedMessageBoxes boxes;
  info_.SetFileName(QStringLiteral("ignored.kvp"));  // the import always asks
  ASSERT_EQ(FileMGR_ProjectImportOpen(&info_), 1);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("No such file."));
  // A name chosen in the dialog is stored in lower case, while the path keeps the spelling of the
  // file. Code that needs the file has to use the path.
  EXPECT_EQ(info_.GetFileName(), QStringLiteral("myproject.kvp"));
  EXPECT_EQ(info_.GetPathName(), path(QStringLiteral("MyProject.KVP")));
  EXPECT_EQ(info_.deviceConfig->programSteps, 8000);
  EXPECT_EQ(info_.IsNewProject(), 0);
}

TEST_F(ProjectFunctions, OpenCancelledGivesZero) {
  NextModal user([](QDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(FileMGR_ProjectOpen(&info_), 0);
  EXPECT_TRUE(user.ran());
  EXPECT_EQ(info_.IsNewProject(), 1);
}

TEST_F(ProjectFunctions, OpenOfAProjectWhoseControllerHasNoDescriptionFails) {
  // Series 8A with type 43 is Z99: it is in the list but has no description folder. The file
  // itself can be read, so the failure comes from the load, and the new flag is not cleared.
  writeProject(QStringLiteral("z.kvp"), 0x8A, 0x43);
  ScopedMessageBoxes boxes;
  EXPECT_EQ(FileMGR_ProjectImportOpenEx(path(QStringLiteral("z.kvp")), &info_), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("description load"));
  EXPECT_EQ(info_.IsNewProject(), 1);
}

TEST_F(ProjectFunctions, OpenByPathTakesTheNameAfterTheLastSeparator) {
  writeProject(QStringLiteral("Line2.kvp"), 0x90, 0x01);
  ASSERT_EQ(FileMGR_ProjectImportOpenEx(path(QStringLiteral("Line2.kvp")), &info_), 1);
  // Opened by path, the name keeps its capitals, unlike a name chosen in the dialog.
  EXPECT_EQ(info_.GetFileName(), QStringLiteral("Line2.kvp"));
  EXPECT_EQ(info_.deviceConfig->programSteps, 2000);
}

TEST_F(ProjectFunctions, OpenByPathOfABareFileNameOpensNoDialog) {
  writeProject(QStringLiteral("Line3.kvp"), 0x90, 0x01);
  const QString previous = QDir::currentPath();
  // A bare name is looked up in the current folder. That setting belongs to the whole process, so
  // it is restored right after the call and before the checks.
  ASSERT_TRUE(QDir::setCurrent(files_.path()));
  // A guard: if a dialog did open, it would be closed instead of blocking the test, and ran()
  // would report it.
  NextModal user([](QDialog* dialog) { dialog->reject(); });
  const int opened = FileMGR_ProjectImportOpenEx(QStringLiteral("Line3.kvp"), &info_);
  QDir::setCurrent(previous);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(user.ran());
  EXPECT_EQ(info_.GetFileName(), QStringLiteral("Line3.kvp"));
  EXPECT_EQ(info_.deviceConfig->programSteps, 2000);

  // Nothing to open is a failure, not a dialog.
  ScopedMessageBoxes boxes;
  EXPECT_EQ(FileMGR_ProjectImportOpenEx(QString(), &info_), 0);
  EXPECT_FALSE(user.ran());
}

TEST_F(ProjectFunctions, OpenOfAShortFileShows6005) {
  {
    // The inner block closes the file, so all its bytes are on disk before the project is opened.
    QFile file(path(QStringLiteral("short.kvp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1000 bytes are fewer than the 1934 of a complete project file, so reading must fail.
    file.write(QByteArray(1000, 'x'));
  }
  info_.SetPathName(path(QStringLiteral("short.kvp")));
  info_.SetFileName(QStringLiteral("short.kvp"));
  ScopedMessageBoxes boxes;
  EXPECT_EQ(FileMGR_ProjectOpen(&info_), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Cannot read."));
}

TEST_F(ProjectFunctions, NoInformationGivesZero) {
  // Each function has to return before it opens a dialog; no NextModal waits here to close one.
  EXPECT_EQ(FileMGR_ProjectNew(nullptr), 0);
  EXPECT_EQ(FileMGR_ProjectCreate(nullptr, 0x8A, 0x41), 0);
  EXPECT_EQ(FileMGR_ProjectOpen(nullptr), 0);
  EXPECT_EQ(FileMGR_ProjectSave(nullptr), 0);
  EXPECT_EQ(FileMGR_ProjectSaveAsTemp(nullptr, path(QStringLiteral("x.kvp")), QStringLiteral("x.kvp")), 0);
  EXPECT_EQ(FileMGR_ChangePLCType(nullptr, 0x8A, 0x41), 0);
}

// ---- Project selection ----

TEST(ProjectSelectDialog, EachButtonClosesWithItsChoice) {
  // Pairs of a button's id and the choice it must leave. Both buttons close the dialog as
  // accepted, so a caller tells them apart by the choice and not by the result of exec().
  for (const auto& [id, choice] : {std::pair{"10000", 1}, std::pair{"10001", 2}}) {
    CVRKProjectSelectDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Project selection"));
    // The id is copied by an init-capture because a lambda cannot capture a structured binding
    // directly before C++20.
    NextModal user([id = id](QDialog* shown) { press(shown, id); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.choice, choice);
  }
  CVRKProjectSelectDlg dialog;
  EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("10000"))->text(), QStringLiteral("New Project"));
  EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("10001"))->text(), QStringLiteral("Open Project"));
  // A dialog that was never run has choice 0, which differs from both buttons.
  EXPECT_EQ(dialog.choice, 0);
}

}  // namespace
