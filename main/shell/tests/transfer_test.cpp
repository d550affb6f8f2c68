// Writing, reading and comparing programs end to end: the main window with
// a project of the shipped 8241 description, against the simulated
// controller in this process and against kvsim over TCP.

#include <gtest/gtest.h>


#include <QApplication>
#include <QEvent>
#include <QPushButton>

#include <cstring>
#include <memory>
#include <vector>

#include "comm/VRKCommManager.h"
#include "comm/sim_controller.h"
#include "comm/testing/kvsim_process.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/dialogs/VRKFileManager.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/VRKPasswordCode.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKDocManager.h"
#include "main/project/VRKKelvarionMessages.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "main/shell/OutPut.h"
#include "main/shell/ProjectWindows.h"
#include "main/shell/ShellDialogs.h"
#include "main/shell/VRKConnection.h"
#include "main/shell/VRKTransfer.h"
#include "main/testing/connected_frame_fixture.h"
#include "main/testing/frame_projects.h"
#include "main/testing/project_file_fixture.h"
#include "main/testing/project_test_support.h"
#include "main/testing/recording_documents.h"
#include "main/testing/recording_parameter_plugin.h"
#include "main/views/testing/scripted_param_library.h"
#include "platform/message_traits.h"
#include "platform/settings.h"
#include "platform/testing/modal_step.h"
#include "platform/testing/test_support.h"

namespace {

namespace tc = kv::transfer_command;

// The steps shared by the transfer tests. Download runs the command and waits for its closing
// line, Texts takes what a download of the project would send now, and ExpectSameTexts compares
// two such results. Transfers go on after OnCommand returns, so the tests wait for an output line,
// a message box or a state of the simulated controller before they check a result.
class Transfer : public kv::testing::ConnectedFrameTest {
 protected:
  bool Download() {
    // An earlier download in the same test leaves the same closing line behind, and the wait would
    // then succeed at once. Clearing comes first for that reason.
    ClearOutput();
    frame->OnCommand(tc::kDownload);
    return WaitForOutput(QStringLiteral("The download has been completed."));
  }
  // Builds the texts from the project as it is now, so a copy taken before a transfer can be held
  // against one taken after it. The default range of steps, 0 to 99999, stands for the whole
  // program. The project has to be open in the frame, because it is looked up by its id.
  CVRKDownloadTexts Texts(const CVRKDocEntity* project, int from = 0, int to = 99999) {
    CVRKDownloadTexts texts;
    EXPECT_EQ(transfer().BuildDownloadData(project->GetProjectID(), from, to, texts), 1);
    return texts;
  }
  static void ExpectSameTexts(const CVRKDownloadTexts& a, const CVRKDownloadTexts& b) {
    EXPECT_EQ(a.program, b.program);
    EXPECT_EQ(a.rungComments, b.rungComments);
    EXPECT_EQ(a.lineComments, b.lineComments);
    // The controller keeps its variables in device order.
    QStringList aVariables = a.variables;
    QStringList bVariables = b.variables;
    // Only the copies are sorted. The other lists are compared in their own order, where a changed
    // order counts as a difference.
    aVariables.sort();
    bVariables.sort();
    EXPECT_EQ(aVariables, bVariables);
    EXPECT_EQ(a.labels, b.labels);
    EXPECT_EQ(a.parameters, b.parameters);
  }
};

// Goes through a full cycle: the download, a compare that finds both sides equal, an edit in the
// project alone, and a compare that finds the step of that edit. The controller keeps the first
// download throughout, so the second compare has a difference to report.
TEST_F(Transfer, DownloadWritesTheProjectAndTheCompareFindsItConsistent) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  EXPECT_FALSE(Enabled(tc::kDownload));
  ASSERT_TRUE(Connect());
  EXPECT_TRUE(Enabled(tc::kDownload));
  ASSERT_TRUE(Download()) << Output().join(QLatin1Char('\n')).toStdString();
  CVRKLadderCmtNMManager* list = project->GetProgramContainer()->GetLadderCmtNMManager();
  // The controller works out its checksum from what it received, so equality with the list's own
  // CRC shows that the program arrived whole.
  EXPECT_EQ(sim->checksum(), list->GetProgramCRC());
  EXPECT_EQ(sim->variables().size(), 2u);

  ClearOutput();
  frame->GetCommManager()->GetClassCompare()->DoCompare(nullptr, 1, 1, 0, 99999);
  // The line about the parameters is the later of the two. Once it is there, the result for the
  // program can be checked without another wait.
  ASSERT_TRUE(WaitForOutput(QStringLiteral("Parameters consistent.")));
  EXPECT_TRUE(Output().contains(QStringLiteral("Program consistent (steps 0-99999).")));

  // The coil of step 1 names another device now.
  CVRKLadderCmtLine* rung = project->GetProgramContainer()->GetDataCmt()->GetCmtLine(1);
  ASSERT_NE(rung, nullptr);
  bool edited = false;
  for (int column = 0; column < rung->GetSize(); ++column) {
    CDiagramEntity* cell = rung->GetCell(column);
    // Devices are compared by address: the cell has to point at the project's own M10 entity.
    // Empty cells are passed over first.
    if (cell == nullptr || cell->GetUsedDeviceEntity()->GetDeviceEntity() != project_fixture::M(*project, 10)) continue;
    cell->GetUsedDeviceEntity()->SetDeviceEntity(project_fixture::M(*project, 12));
    edited = true;
  }
  // Without a match the loop changes nothing and the compare would rightly report equality, so the
  // test stops here in that case.
  ASSERT_TRUE(edited);
  // The compare works on the instruction list, not on the drawing. Convert carries the new device
  // from the cells into that list; without it the list would still name M10.
  project_fixture::Convert(*project);
  ClearOutput();
  frame->GetCommManager()->GetClassCompare()->DoCompare(nullptr, 1, 1, 0, 99999);
  ASSERT_TRUE(WaitForOutput(QStringLiteral("Program differs at step 1.")))
      << Output().join(QLatin1Char('\n')).toStdString();
}

TEST_F(Transfer, DownloadDataCutsProgramAndCommentsToTheRange) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  const CVRKDownloadTexts all = Texts(project);
  // Steps 2 to 3 leave out the first rung, so fewer program texts remain. The variables, labels
  // and parameters do not depend on the range and are expected in full.
  const CVRKDownloadTexts some = Texts(project, 2, 3);
  ASSERT_FALSE(all.program.isEmpty());
  EXPECT_LT(some.program.size(), all.program.size());
  EXPECT_EQ(all.variables.size(), 2);
  EXPECT_EQ(all.labels.size(), 1);
  EXPECT_EQ(some.variables, all.variables);
  EXPECT_EQ(some.labels, all.labels);
  EXPECT_EQ(some.parameters, all.parameters);
  QStringList parameters;
  project->GetParamHexTexts(parameters);
  EXPECT_EQ(all.parameters, parameters);
  CVRKDownloadTexts none;
  // No open project has this id, so nothing can be built and the answer is 0.
  EXPECT_EQ(transfer().BuildDownloadData(project->GetProjectID() + 1, 0, 99999, none), 0);
}

// The workspace tree keeps one node for each open project: the receiving
// project's and the other one's.
TEST_F(Transfer, UploadRefillsTheSameProjectOnYes) {
  // Added first, so the receiving project is the second in the document manager and the active
  // one. The checks on GetAt(1) and on the order of the tree depend on that.
  CVRKDocEntity* other = AddShippedProject(QStringLiteral("line2"));
  ASSERT_NE(other, nullptr);
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  const CVRKDownloadTexts before = Texts(project);
  // The answer has to be queued before the command runs, because the box takes it at the moment it
  // opens.
  boxes.answer(kv::Answer::Yes);
  frame->OnCommand(tc::kUpload);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown().empty(); }, 30000));
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Do you want to edit the uploaded program")));
  ASSERT_EQ(frame->GetDocManager().GetCount(), 2);
  // The same address as before: Yes refills the existing project and does not put a new one in its
  // place. Pointers to it stay good, and its connection stays assigned to it.
  ASSERT_EQ(frame->GetDocManager().GetAt(1), project);
  ExpectSameTexts(Texts(project), before);
  EXPECT_EQ(project->IsModified(), 1);
  EXPECT_EQ(frame->GetCommManager(project->GetProjectID()), frame->GetCommManager());
  EXPECT_EQ(frame->GetProjectTree().ProjectIds(), (std::vector<int>{other->GetProjectID(), project->GetProjectID()}));
  EXPECT_EQ(frame->GetActiveProjectID(), project->GetProjectID());
}

// One condition driving several outputs, written without stack
// instructions: the ladder rebuilt from the program read back may convert
// to another list, but right after the read the project's list is the
// controller's, and the compare finds them equal.
TEST_F(Transfer, CompareFindsTheProgramConsistentRightAfterAnUpload) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  CVRKAppCommand* catalogue = project->GetAppCommand();
  ASSERT_NE(catalogue, nullptr);
  QString program;
  for (const char* line : {"LOAD M0", "DMOV D0 D10", "ADD D0 D2 D4", "MOV D0 D6", "MOV D2 D8"}) {
    // Each mnemonic line is translated by the project's own instruction catalogue. An empty result
    // means that the line is unknown there, and the test stops and names it. The codes are joined
    // into one program text.
    const QString code = catalogue->GetNmemonicCode(QString::fromLatin1(line));
    ASSERT_FALSE(code.isEmpty()) << line;
    program += code;
  }
  CVRKLadderCmtNMManager* list = project->GetProgramContainer()->GetLadderCmtNMManager();
  const QStringList texts{program};
  // The codes go straight into the instruction list, past the drawing. No Convert follows in this
  // test, because that would build the list from the ladder again and lose the form under test.
  ASSERT_EQ(list->ParsingUploadData(nullptr, 1, &texts, nullptr), 1);
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download()) << Output().join(QLatin1Char('\n')).toStdString();
  const CVRKDownloadTexts written = Texts(project);

  boxes.answer(kv::Answer::Yes);
  frame->OnCommand(tc::kUpload);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown().empty(); }, 30000));
  ASSERT_EQ(frame->GetDocManager().GetAt(0), project);
  // The list after the upload has to be the text that was written, not what a conversion of the
  // rebuilt ladder would give. The compare below reads the same list.
  EXPECT_EQ(Texts(project).program, written.program);
  ClearOutput();
  frame->GetCommManager()->GetClassCompare()->DoCompare(nullptr, 1, 1, 0, 99999);
  ASSERT_TRUE(WaitForOutput(QStringLiteral("Parameters consistent.")))
      << Output().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(Output().contains(QStringLiteral("Program consistent (steps 0-99999).")))
      << Output().join(QLatin1Char('\n')).toStdString();
}

// A window of the receiving project that stays open (a parameter form
// refuses to let go) ends the upload like Cancel: the project keeps its
// program and the window stays.
TEST_F(Transfer, UploadStopsWhenAWindowOfTheProjectStaysOpen) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  const CVRKDownloadTexts before = Texts(project);
  // The script is reset before the window is opened, so answers left by another test cannot reach
  // this one.
  auto& script = kv::testing::ResetParamLibraryScript();
  CVRKMdiDocumentRegistry& registry = frame->GetDocumentRegistry();
  // Has to be in place before OpenDocument, which makes the parameter window and with it the
  // library that answers from the script.
  registry.SetParamLibraryFactory([] { return std::make_unique<kv::testing::ScriptedParamLibrary>(); });
  ASSERT_NE(registry.OpenDocument(2, project->GetProjectID(), QStringLiteral("Parameter( line1 )"), 0), nullptr);
  ASSERT_EQ(frame->logoWindow()->subWindowList().size(), 1);
  // Among these answers the 0 is the refusal: it keeps the parameter window open although the user
  // chose Yes.
  script.releaseAnswers = {1, 0};
  // Cleared so that the check for 0 at the end shows that the stopped upload left the project
  // alone.
  project->SetModified(0);
  boxes.answer(kv::Answer::Yes);
  frame->OnCommand(tc::kUpload);
  // Two boxes are expected: the question about the uploaded program and one more after it. Waiting
  // for the first alone would check the project before the upload had met the open window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown().size() >= 2; }, 30000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Do you want to edit the uploaded program")));
  EXPECT_EQ(frame->logoWindow()->subWindowList().size(), 1);
  ASSERT_EQ(frame->GetDocManager().GetCount(), 1);
  EXPECT_EQ(frame->GetDocManager().GetAt(0), project);
  ExpectSameTexts(Texts(project), before);
  EXPECT_EQ(project->IsModified(), 0);
  // The window is still open at this point, as the test demands, so it is closed here while the
  // project and the script are both there.
  project->CloseDocuments();
}

TEST_F(Transfer, OpenFromPlcReplacesEveryProjectAndEndsItsConnection) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  // Taken by value before the read, because the project it describes is replaced and its pointer
  // must not be used afterwards.
  const CVRKDownloadTexts before = Texts(project);
  frame->OnCommand(kv::online_command::kDisconnect);
  ASSERT_EQ(frame->GetCommManager(), nullptr);

  // Flag 0 replaces the open projects; flag 1, used by the OpenFromPlc tests, adds to them.
  connection().ConnectForOpenFromPlc(0);
  ASSERT_NE(transfer().GetOpenFromPlcManager(), nullptr);
  // The manager exists only while the read is going on. Its return to null is the sign that the
  // read has ended, for whatever reason, so the results are checked separately below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return transfer().GetOpenFromPlcManager() == nullptr; }, 30000));
  ASSERT_EQ(frame->GetDocManager().GetCount(), 1);
  CVRKDocEntity* read = frame->GetDocManager().GetAt(0);
  EXPECT_EQ(frame->GetProjectTree().ProjectIds(), std::vector<int>{read->GetProjectID()});
  EXPECT_EQ(frame->GetActiveProjectID(), read->GetProjectID());
  EXPECT_EQ(read->GetCommManager(), nullptr);
  ExpectSameTexts(Texts(read), before);
}

// A refused connection opens the communication settings of the active
// project's series; Cancel ends the read, OK tries again.
TEST_F(Transfer, OpenFromPlcRetriesAfterTheCommunicationSettings) {
  ASSERT_NE(AddFilledProject(), nullptr);
  frame->SetUserDialogLibrary(QStringLiteral("kvuserdialogstandin"));
  unsetenv("KV_USERDIALOG_STANDIN_CALLS");
  unsetenv("KV_USERDIALOG_STANDIN_SERIES");

  // The fault holds for one attempt only. The retry in the second half gets through because of
  // that, and the fault has to be injected again there.
  sim->inject(0, kv::comm::Fault::ConnectRefused);
  qputenv("KV_USERDIALOG_STANDIN_RESULT", "0");
  connection().ConnectForOpenFromPlc(0);
  // No wait is needed: the refusal, the settings dialog and its Cancel are all dealt with before
  // ConnectForOpenFromPlc returns.
  EXPECT_EQ(transfer().GetOpenFromPlcManager(), nullptr);
  EXPECT_EQ(qgetenv("KV_USERDIALOG_STANDIN_CALLS"), QByteArray("1"));
  EXPECT_EQ(qgetenv("KV_USERDIALOG_STANDIN_SERIES"), QByteArray("130"));
  EXPECT_EQ(frame->GetDocManager().GetCount(), 1);

  sim->inject(0, kv::comm::Fault::ConnectRefused);
  qputenv("KV_USERDIALOG_STANDIN_RESULT", "1");
  connection().ConnectForOpenFromPlc(0);
  // The dialog has already given its answer inside the call above, so the variable can go before
  // the read is finished.
  unsetenv("KV_USERDIALOG_STANDIN_RESULT");
  // The count goes on from the first half: one call for Cancel and one for OK. A retry that was
  // refused again would raise it further.
  EXPECT_EQ(qgetenv("KV_USERDIALOG_STANDIN_CALLS"), QByteArray("2"));
  ASSERT_NE(transfer().GetOpenFromPlcManager(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return transfer().GetOpenFromPlcManager() == nullptr; }, 30000));
  // The environment belongs to the whole process, so what this test set must not stay behind for
  // the ones after it.
  unsetenv("KV_USERDIALOG_STANDIN_CALLS");
  unsetenv("KV_USERDIALOG_STANDIN_SERIES");
}

// Cancel has to leave the project itself, its texts and its modified flag as they were, and the
// connection has to stay. The flag is cleared beforehand, since an upload that went through would
// set it.
TEST_F(Transfer, UploadCancelChangesNothing) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  const CVRKDownloadTexts before = Texts(project);
  project->SetModified(0);
  boxes.answer(kv::Answer::Cancel);
  frame->OnCommand(tc::kUpload);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown().empty(); }, 30000));
  ASSERT_EQ(frame->GetDocManager().GetCount(), 1);
  EXPECT_EQ(frame->GetDocManager().GetAt(0), project);
  EXPECT_EQ(project->IsModified(), 0);
  ExpectSameTexts(Texts(project), before);
  EXPECT_NE(frame->GetCommManager(), nullptr);
}

TEST_F(Transfer, VariableDownloadsGoToTheConnectedProjectOnly) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(Connect());
  // Holds pointers to the project's own variables, not copies, so the project has to outlive the
  // messages sent with it.
  CObArray devices;
  for (CObject* device : *project->GetVariableList()) devices.Add(device);
  ASSERT_EQ(devices.GetSize(), 2);
  ClearOutput();

  // Another project's id sends nothing.
  sim->clearLog();
  kv::send<kv::wm::UM_DOWNLOAD_VARIABLE_INSERT>(frame.get(), project->GetProjectID() + 1, &devices);
  // That nothing is sent can only be checked once the traffic has settled. Without this wait the
  // next line could pass before a wrong message had arrived.
  ASSERT_TRUE(Quiet());
  EXPECT_TRUE(sim->variables().empty());

  kv::send<kv::wm::UM_DOWNLOAD_VARIABLE_INSERT>(frame.get(), project->GetProjectID(), &devices);
  ASSERT_TRUE(WaitForOutput(QStringLiteral("Edited variable name has been downloaded.")));
  EXPECT_EQ(sim->variables().size(), 2u);

  kv::send<kv::wm::UM_DOWNLOAD_VARIABLE_DELETE>(frame.get(), project->GetProjectID(), &devices);
  // The delete is followed in the controller's own table and not by an output line, so the wait
  // ends when both variables are really gone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim->variables().empty(); }, 30000));
}

// The change is reported twice, first without a connection and then connected but not editing
// online. Neither may ask. The case that does ask is OnlineEditWritesTheParametersOnYesOnly.
TEST_F(Transfer, ProgramChangeAsksOnlyWhileEditingOnline) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  kv::send<kv::wm::UM_PROGRAM_CHANGED>(frame.get(), {}, 1);
  ASSERT_TRUE(Connect());
  kv::send<kv::wm::UM_PROGRAM_CHANGED>(frame.get(), {}, 1);
  EXPECT_TRUE(boxes.shown().empty());
}

// The module type name comes from the project's parameter library; without
// one 9143 is shown and nothing is named.
TEST_F(Transfer, ModuleTypeNameThroughTheParameterLibrary) {
  CVRKDocEntity* project = AddShippedProject();
  ASSERT_NE(project, nullptr);
  const QString notLoaded = project_test::MessageText(VRKKelvarionMessages::kParamLibraryNotLoaded);
  // Takes the array by reference, so only an array of exactly two strings fits. The first one goes
  // in with the request, and the second receives the name.
  auto ask = [this](quintptr code, QString (&names)[2]) {
    return kv::send<kv::wm::UM_EXT_MODULE_TYPE_NAME>(frame.get(), code, names);
  };
  {
    // No plug-in at all.
    QString names[2] = {QStringLiteral("0011"), QString()};
    EXPECT_EQ(ask(3, names), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, notLoaded);
    EXPECT_TRUE(names[1].isEmpty());
  }
  // Installed only now, because the block above needs a process without a plug-in.
  kv::testing::ScopedParameterPlugin plugin;
  const struct {
    kv::ParameterCall call;
    int answer;
    bool box;
  } cases[] = {{kv::ParameterCall::NotLoaded, 0, true},
               {kv::ParameterCall::NoEntryPoint, 0, true},
               {kv::ParameterCall::Done, 1, false},
               {kv::ParameterCall::Done, 0, false}};
  // A library that cannot be loaded and one without the entry point look the same to the user:
  // answer 0 and the box. Once the call is done, its result is passed on as it is, so an answer of
  // 0 then brings no box.
  for (const auto& c : cases) {
    plugin->nameCall = c.call;
    plugin->nameResult = c.answer;
    plugin->nameText = QStringLiteral("V2.10");
    const std::size_t before = boxes.shown().size();
    QString names[2] = {QStringLiteral("00D2"), QString()};
    // Packs two numbers into one code: 0x40 in the upper part and 2 in the lower 16 bits, which
    // gives 0x400002. The plug-in has to receive the code undivided, as the check on moduleCode
    // shows.
    const quintptr code = (quintptr{0x40} << 16) | 2;
    EXPECT_EQ(ask(code, names), c.answer);
    EXPECT_EQ(boxes.shown().size() > before, c.box);
    if (c.box) {
      EXPECT_EQ(boxes.shown().back().text, notLoaded);
    }
    // The text is taken over whenever the call was made, even if the library answered 0. It stays
    // empty only when there was no call.
    EXPECT_EQ(names[1], c.call == kv::ParameterCall::Done ? QStringLiteral("V2.10") : QString());
    ASSERT_FALSE(plugin->nameCalls.empty());
    const auto& call = plugin->nameCalls.back();
    EXPECT_EQ(call.libraryName, project->GetParamLibraryName());
    EXPECT_EQ(call.deviceMap, project->GetDeviceContainer());
    EXPECT_EQ(call.series, 130);
    EXPECT_EQ(call.type, 'A');
    EXPECT_EQ(call.moduleCode, static_cast<int>(code));
    EXPECT_EQ(call.input, QStringLiteral("00D2"));
  }
}

// The project's parameters hold the main unit (0x40, version 210) in slot 0
// and, where a case adds it, module 0x01 (version 100) in slot 3.
kv::ParameterSlots MainUnitSlots(bool withSlot3 = false) {
  // The number of slots has to agree with the entries filled in, and an entry sits at the index of
  // its slot number. An entry holds whether it exists, the slot, the module and the version.
  // moduleVersions is indexed by the module and has both versions even when slot 3 is left empty.
  kv::ParameterSlots slots_;
  slots_.count = withSlot3 ? 2 : 1;
  slots_.user[0] = {true, 0, 0x40, 210};
  if (withSlot3) slots_.user[3] = {true, 3, 0x01, 100};
  slots_.moduleVersions[0x40] = 210;
  slots_.moduleVersions[0x01] = 100;
  return slots_;
}

// Sends the controller's slots to the frame and returns 1 if the download may go on, otherwise 0.
// A row holds slot, module and version as text. Slot and module are read as hexadecimal and the
// version as decimal: "10" is slot 16, "40" is module 0x40, and "0210" is 210, which the report
// prints as D2.
qintptr CheckSlots(CMainFrame* frame, const std::vector<QStringList>& body) {
  return kv::send<kv::wm::UM_CHECK_EXT_SLOTS>(frame, {}, &body);
}

TEST_F(Transfer, ExtensionSlotCheckAgainstTheProjectsParameters) {
  CVRKDocEntity* project = AddShippedProject();
  ASSERT_NE(project, nullptr);
  project->SetModified(1);
  kv::testing::ScopedParameterPlugin plugin;
  plugin->slotsCall = kv::ParameterCall::Done;
  plugin->slotData = MainUnitSlots();
  // The library's Init clears the flag it is given.
  plugin->write = [](const kv::testing::RecordingParameterPlugin::Call& call) { *call.modified = 0; };
  // The project has one slot: module 0x40 with version 210 in slot 0. A match needs the same slots
  // with the same module and version on both sides, and text after the version's number is
  // ignored. Slots run from 0 to 15, so "10", which is 16, is refused. Rows that cannot be read
  // count as a difference and are not skipped.
  const struct {
    const char* name;
    std::vector<QStringList> body;
    int answer;
  } cases[] = {
      {"the same slots", {{"0", "40", "0210"}}, 1},
      {"text after the version", {{"0", "40", "0210 VS-A"}}, 1},
      {"another module", {{"0", "1", "0100"}}, 0},
      {"another version", {{"0", "40", "0211"}}, 0},
      {"a slot the project lacks", {{"1", "40", "0210"}}, 0},
      {"one slot more", {{"0", "40", "0210"}, {"1", "1", "0100"}}, 0},
      {"no slots", {}, 0},
      {"a slot past the sixteenth", {{"10", "40", "0210"}}, 0},
      {"an unreadable slot", {{"0", "40"}}, 0},
      {"an unreadable version", {{"0", "40", "V2.1"}}, 0},
  };
  for (const auto& c : cases) {
    const std::size_t before = boxes.shown().size();
    EXPECT_EQ(CheckSlots(frame.get(), c.body), c.answer) << c.name;
    EXPECT_EQ(boxes.shown().size(), before + (c.answer == 0 ? 1 : 0)) << c.name;
    // The second condition matters when the box did not come: back() would then give a box of an
    // earlier case, or be called on an empty list.
    if (c.answer == 0 && boxes.shown().size() > before) {
      EXPECT_TRUE(boxes.shown().back().text.startsWith(QStringLiteral("Extended SLOT information is inconsistent.")))
          << c.name;
    }
  }
  // The library is asked once in each case, also where the controller's rows are empty or
  // unreadable.
  ASSERT_EQ(plugin->slotCalls.size(), std::size(cases));
  const auto& call = plugin->slotCalls[0];
  EXPECT_EQ(call.libraryName, project->GetParamLibraryName());
  EXPECT_EQ(call.buffer, project->GetParamBuffer());
  EXPECT_EQ(call.buffer2, nullptr);
  EXPECT_EQ(call.deviceMap, project->GetDeviceContainer());
  EXPECT_EQ(call.series, 130);
  EXPECT_EQ(call.type, 'A');
  // Init's clearing does not stick: unsaved edits still ask before closing.
  EXPECT_EQ(project->IsModified(), 1);
}

// The report lists the user slots that exist and every controller slot.
TEST_F(Transfer, ExtensionSlotReportListsBothSides) {
  ASSERT_NE(AddShippedProject(), nullptr);
  kv::testing::ScopedParameterPlugin plugin;
  plugin->slotsCall = kv::ParameterCall::Done;
  plugin->slotData = MainUnitSlots(true);
  EXPECT_EQ(CheckSlots(frame.get(), {{"0", "40", "0210"}}), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The versions are given in decimal but printed with eight hexadecimal digits: 210 becomes
  // 000000D2 and 100 becomes 00000064. The project's gap between slots 0 and 3 is not printed. The
  // Korean counter after the number of slots is part of the compared text, so the source has to be
  // kept in its encoding.
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("Extended SLOT information is inconsistent.\n\n"
                           "EDIT\t==>>\tSLOT[2개]\n"
                           "\t\tSLOT 00 : Module ID[0040] Version[000000D2]\n"
                           "\t\tSLOT 03 : Module ID[0001] Version[00000064]\n"
                           "\n\nBODY\t==>>\tSLOT[1개]\n"
                           "\t\tSLOT 00 : Module ID[0040] Version[000000D2]\n"));
}

// A broken or missing parameter library.
TEST_F(Transfer, ExtensionSlotCheckWithoutUsableLibrary) {
  ASSERT_NE(AddShippedProject(), nullptr);
  // The second row would not fit a project with a single slot, so an answer of 1 below shows that
  // nothing was compared.
  const std::vector<QStringList> body = {{"0", "40", "0210"}, {"1", "1", "0100"}};
  // No plug-in installed: nothing to check.
  EXPECT_EQ(CheckSlots(frame.get(), body), 1);
  EXPECT_TRUE(boxes.shown().empty());
  kv::testing::ScopedParameterPlugin plugin;
  const struct {
    kv::ParameterCall call;
    int answer;
    QString box;
  } cases[] = {{kv::ParameterCall::NotLoaded, 1, QString()},
               {kv::ParameterCall::NoEntryPoint, 0, QStringLiteral("Function not found in DLL")},
               {kv::ParameterCall::NoData, 0,
                project_test::MessageText(VRKKelvarionMessages::kParamLibraryNotLoaded)}};
  for (const auto& c : cases) {
    plugin->slotsCall = c.call;
    const std::size_t before = boxes.shown().size();
    EXPECT_EQ(CheckSlots(frame.get(), body), c.answer) << static_cast<int>(c.call);
    if (c.box.isEmpty()) {
      EXPECT_EQ(boxes.shown().size(), before);
    } else {
      ASSERT_EQ(boxes.shown().size(), before + 1);
      EXPECT_EQ(boxes.shown().back().text, c.box);
    }
  }
}

// End to end with the shipped parameter library: the simulated controller
// holds the main unit the default parameters expect; another module in
// slot 1 stops the download before anything is written.
TEST_F(Transfer, DownloadChecksTheControllersSlotsWithTheShippedLibrary) {
  kv::testing::ScopedLibraryParameterPlugin plugin;
  CVRKDocEntity* project = AddShippedProject();
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download()) << Output().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(project->IsModified(), 0);

  // The identity is read, extended and set again as a whole, so the main unit stays in slot 0. The
  // connection stays open; the next download meets the new module when it checks the slots.
  kv::comm::SimController::Identity identity = sim->identity();
  identity.modules.push_back({1, 0x01, QStringLiteral("0100"), QStringLiteral("IN16")});
  sim->setIdentity(identity);
  // A program of a single entry serves as a mark. A download would replace it, so finding one
  // entry at the end shows that nothing was written.
  sim->setProgram({{0, 1, "FFFF"}});
  ClearOutput();
  frame->OnCommand(tc::kDownload);
  ASSERT_TRUE(WaitForOutput(QStringLiteral("The download has been cancelled.")));
  ASSERT_EQ(boxes.shown().size(), 1u);
  // Only the controller's half of the report is compared, since the project's half depends on the
  // library's default parameters. The version "0100" is decimal 100 and appears as 64.
  EXPECT_TRUE(boxes.shown()[0].text.endsWith(
      QStringLiteral("BODY\t==>>\tSLOT[2개]\n\t\tSLOT 00 : Module ID[0040] Version[000000D2]\n"
                     "\t\tSLOT 01 : Module ID[0001] Version[00000064]\n")))
      << boxes.shown()[0].text.toStdString();
  EXPECT_EQ(sim->program().size(), 1u);
  EXPECT_FALSE(Output().contains(QStringLiteral("The download has been completed.")));
}

TEST_F(Transfer, CommandEnabling) {
  struct Case {
    int id;
    bool active, connected, confirmed, monitoring;
    int type;
    bool enabled;
  };
  // A download needs an active project, a confirmed connection and no monitoring. An upload needs
  // no project, because it can make one. The firmware goes the other way: it needs an active
  // project but no connection, and among the types listed here it takes 'E' and 'c' only.
  const Case cases[] = {
      {tc::kDownload, true, true, true, false, 'A', true},
      {tc::kDownload, false, true, true, false, 'A', false},
      {tc::kDownload, true, true, false, false, 'A', false},
      {tc::kDownload, true, true, true, true, 'A', false},
      {tc::kUpload, false, true, true, false, 0, true},
      {tc::kUpload, false, true, true, true, 0, false},
      {tc::kUpload, false, true, false, false, 0, false},
      {tc::kFirmwareDownload, true, false, false, false, 'E', true},
      {tc::kFirmwareDownload, true, false, false, false, 'c', true},
      {tc::kFirmwareDownload, true, true, true, false, 'E', false},
      {tc::kFirmwareDownload, false, false, false, false, 0, false},
      {tc::kFirmwareDownload, true, false, false, false, 'A', false},
      {tc::kFirmwareDownload, true, false, false, false, 'D', false},
      {tc::kFirmwareDownload, true, false, false, false, 'a', false},
      {tc::kFirmwareDownload, true, false, false, false, 'b', false},
  };
  for (const Case& c : cases) {
    kv::OnlineState state;
    state.activeProject = c.active;
    state.connected = c.connected;
    state.confirmed = c.confirmed;
    state.monitoring = c.monitoring;
    state.mode = 32;
    // Starts as the opposite of the expected value, so a call that leaves it untouched fails the
    // check.
    bool enabled = !c.enabled;
    // The return value tells whether the command belongs to the transfers at all; whether it is
    // enabled comes back through the last argument. The id after the loop is one that does not
    // belong to them.
    ASSERT_TRUE(CVRKTransfer::IsCommandEnabled(c.id, state, c.type, enabled)) << c.id;
    EXPECT_EQ(enabled, c.enabled) << c.id << " type " << c.type;
  }
  bool enabled = false;
  EXPECT_FALSE(CVRKTransfer::IsCommandEnabled(32946, kv::OnlineState(), 0, enabled));
}

TEST_F(Transfer, FirmwareNeedsItsEntryPoint) {
  ASSERT_NE(AddFilledProject(), nullptr);
  transfer().SetOnlineLibraryName(QStringLiteral("kvdebugstandin"));
  // Called directly and not through the command, so the rule checked in CommandEnabling plays no
  // part. The 'A' type of a project would otherwise keep the firmware download disabled.
  transfer().OnFirmwareDownload();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("VRKComm.dll DLL Library Load Error"));
}

// ---------------------------------------------------------------------------
// Download refusals

// A new project of the shipped controller 130/`type`, in the tree and active.
CVRKDocEntity* AddTypedProject(CMainFrame* frame, int type, const QString& name) {
  // The file manager fills the new project's information for the type, and any answer but 1 means
  // that there is no project. The name is set before the information is handed over. The frame
  // owns the result, so callers get a plain pointer, which they have to check for null and must
  // not delete.
  auto info = std::make_unique<CVRKProjectInfo>();
  if (FileMGR_ProjectCreate(info.get(), 130, type) != 1) return nullptr;
  info->property->fileName = name;
  return kv::testing::AddActiveProject(*frame, std::move(info));
}

// Two rungs: M0001 drives the coil M0010, M0002 (closed contact) M0011.
kv::testing::LadderDrawing DrawTwoRungs(CVRKDocEntity& project) {
  // The room has to be made before the rungs are drawn into it, and Convert comes last because the
  // instruction list is built from the finished drawing. The returned drawing finds a cell by its
  // device name; a test uses it to take the device from the coil M0011 and to give it back.
  project_fixture::MakeRoom(project, 2);
  kv::testing::LadderDrawing drawn = project_fixture::Draw(
      project, 0, {QStringLiteral("C:M0001 ~ O:M0010"), QStringLiteral("N:M0002 ~ O:M0011")});
  project_fixture::Convert(project);
  return drawn;
}

// A coil without its device fails the check: 9159, and nothing is sent.
TEST_F(Transfer, AFailingProgramCheckSendsNothing) {
  CVRKDocEntity* project = AddShippedProject();
  ASSERT_NE(project, nullptr);
  kv::testing::LadderDrawing drawn = DrawTwoRungs(*project);
  ASSERT_TRUE(Connect());
  // The cell stays in the ladder and only loses its device. Convert follows so that the list is
  // built from the changed drawing.
  drawn[QStringLiteral("M0011")]->GetUsedDeviceEntity()->SetDeviceEntity(nullptr);
  project_fixture::Convert(*project);
  ClearOutput();
  frame->OnCommand(tc::kDownload);
  // The check runs inside the command, before anything is sent, so the box is there without a
  // wait.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, project_test::MessageText(VRKKelvarionMessages::kProgramCheckFailed));
  // The first rung takes steps 0 and 1, its contact and its coil. The rung with the missing device
  // therefore begins at step 2, the number the message gives.
  EXPECT_TRUE(Output().contains(QStringLiteral("(Error):The program syntax error has been found in 2 step rung.")))
      << Output().join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(Quiet());
  // One entry is what the simulated controller holds before a first download.
  EXPECT_EQ(sim->program().size(), 1u);
  EXPECT_FALSE(Output().contains(QStringLiteral("The download has been completed.")));

  // Bound again, the program goes.
  drawn[QStringLiteral("M0011")]->GetUsedDeviceEntity()->SetDeviceEntity(project_fixture::M(*project, 11));
  project_fixture::Convert(*project);
  ASSERT_TRUE(Download()) << Output().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(sim->checksum(), project->GetProgramContainer()->GetLadderCmtNMManager()->GetProgramCRC());
}

// The parameter window of one project, answering the motion questions as
// a case sets them.
class MotionAnswers : public kv::ProjectParameterView {
 public:
  // Both questions are answered with 1 for "go on", unless a case sets a 0. The two release calls
  // only note their names in order, so a test can see that they came and which was first.
  int CheckMotionDownDataOption() override { return check; }
  int MakeMotionData() override { return make; }
  void ReleaseMotionParamData() override { released << QStringLiteral("motion"); }
  void ReleaseSpeedCounterParamData() override { released << QStringLiteral("counter"); }
  int make = 1;
  int check = 1;
  QStringList released;
};

class ParameterWindowDocuments : public kv::testing::RecordingDocuments {
 public:
  kv::ProjectParameterView* FindParameterView(int projectId) override {
    // Only the chosen project has a parameter window. For any other id the caller gets null, which
    // is how a closed window looks to it.
    return projectId == windowProject ? window : nullptr;
  }
  int windowProject = 0;
  // Not owned. The test keeps the window as a local object, which has to live longer than this
  // registry.
  kv::ProjectParameterView* window = nullptr;
};

// Installs ParameterWindowDocuments as the document registry while it lives.
class ScopedParameterWindow {
 public:
  // The registry is filled before it is installed, so nobody can meet it half set up. Installing
  // it hands back the one in force until then, which is kept for the destructor.
  ScopedParameterWindow(int projectId, kv::ProjectParameterView* window) {
    auto documents = std::make_unique<ParameterWindowDocuments>();
    documents->windowProject = projectId;
    documents->window = window;
    previous_ = kv::setDocumentRegistry(std::move(documents));
  }
  // Puts the earlier registry back, which also lets go of the window pointer. The window therefore
  // has to be declared before this object, as both tests that use it do.
  ~ScopedParameterWindow() { kv::setDocumentRegistry(std::move(previous_)); }
  ScopedParameterWindow(const ScopedParameterWindow&) = delete;
  ScopedParameterWindow& operator=(const ScopedParameterWindow&) = delete;

 private:
  std::unique_ptr<kv::DocumentRegistry> previous_;
};

// A controller type with motion: the parameter window's answers, then the
// parameter library's Init over the project's parameters.
TEST_F(Transfer, MotionStepsOfAMotionType) {
  CVRKDocEntity* project = AddShippedProject();
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(Connect());
  kv::testing::ScopedParameterPlugin plugin;
  plugin->write = [](const kv::testing::RecordingParameterPlugin::Call& call) { *call.modified = 0; };
  const QString notBuilt = project_test::MessageText(VRKKelvarionMessages::kMotionDataNotBuilt);
  const QString noAddress = QStringLiteral("the Device Addrress of Download Motion Data Not Exist");
  const QString noInit = QStringLiteral("Function not found in DLL");
  // `inits`: the library's Init calls, the download's and the slot
  // check's; a library without Init stops at the slot check.
  const struct {
    const char* name;
    bool window;
    int make;
    int check;
    kv::ParameterCall library;
    QStringList shown;
    std::size_t inits;
    const char* outcome;
  } cases[] = {
      {"no parameter window", false, 0, 0, kv::ParameterCall::NotLoaded, {}, 2, "The download has been completed."},
      {"motion data ready", true, 1, 1, kv::ParameterCall::NotLoaded, {}, 2, "The download has been completed."},
      {"motion data not built", true, 0, 1, kv::ParameterCall::NotLoaded, {notBuilt}, 0, nullptr},
      {"no address for the motion data", true, 1, 0, kv::ParameterCall::NotLoaded, {noAddress}, 0, nullptr},
      {"a library without Init", true, 1, 1, kv::ParameterCall::NoEntryPoint, {noInit, noInit}, 2,
       "The download has been cancelled."},
  };
  for (const auto& c : cases) {
    MotionAnswers answers;
    answers.make = c.make;
    answers.check = c.check;
    // Id 0 fits none of the projects, so FindParameterView finds no window in that case. The
    // answers are declared first and so outlive the registry that points to them.
    ScopedParameterWindow window(c.window ? project->GetProjectID() : 0, &answers);
    plugin->slotsCall = c.library;
    plugin->slotCalls.clear();
    // Two entries mark the state before the download. The drawn-up project is expected to leave
    // another number of them, so a count of 2 afterwards means that nothing was written.
    sim->setProgram({{0, 1, "FFFF"}, {1, 1, "FFFF"}});
    // The library's Init, as scripted above, clears the flag it is given. Setting it here and
    // finding it set after the download shows that the clearing does not reach the project.
    project->SetModified(1);
    const std::size_t shown = boxes.shown().size();
    ClearOutput();
    frame->OnCommand(tc::kDownload);
    // Where no closing line is expected there is nothing to wait for in the output. The wait for
    // the boxes and the quiet line below then decide when the case is over.
    if (c.outcome != nullptr) {
      ASSERT_TRUE(WaitForOutput(QLatin1String(c.outcome))) << c.name;
    }
    (void)QTest::qWaitFor([&] { return boxes.shown().size() >= shown + static_cast<std::size_t>(c.shown.size()); },
                          30000);
    ASSERT_TRUE(Quiet()) << c.name;
    QStringList texts;
    // The boxes pile up over the cases, so only those from position shown onwards belong to this
    // one.
    for (std::size_t i = shown; i < boxes.shown().size(); ++i) texts << boxes.shown()[i].text;
    EXPECT_EQ(texts, c.shown) << c.name;
    ASSERT_EQ(plugin->slotCalls.size(), c.inits) << c.name;
    for (const auto& call : plugin->slotCalls) {
      EXPECT_EQ(call.libraryName, project->GetParamLibraryName());
      EXPECT_EQ(call.buffer, project->GetParamBuffer());
      EXPECT_EQ(call.buffer2, nullptr);
      EXPECT_EQ(call.deviceMap, project->GetDeviceContainer());
      EXPECT_EQ(call.series, 130);
      EXPECT_EQ(call.type, 'A');
      EXPECT_NE(call.modified, nullptr);
    }
    const bool written =
        c.outcome != nullptr && QLatin1String(c.outcome) == QLatin1String("The download has been completed.");
    // Both sides are truth values: the count differs from 2 exactly when the case says that the
    // download was completed.
    EXPECT_EQ(sim->program().size() != 2u, written) << c.name;
    EXPECT_EQ(project->IsModified(), 1) << c.name;
  }
  EXPECT_TRUE(plugin->calls.empty());
}

// A controller type without motion refuses a connected program that uses a
// motion instruction; another project's does not matter.
TEST_F(Transfer, MotionInstructionsInATypeWithoutMotion) {
  CVRKDocEntity* connected = AddTypedProject(frame.get(), 'E', QStringLiteral("line1"));
  ASSERT_NE(connected, nullptr);
  DrawTwoRungs(*connected);
  // The simulated controller has to be of the project's model here, type 'E' in series 130, in
  // place of the one the other tests connect to.
  sim->plugIn(130, 'E');
  ASSERT_TRUE(Connect()) << Output().join(QLatin1Char('\n')).toStdString();
  CDiagramEntity* cell = connected->GetProgramContainer()->GetDataCmt()->GetEntity(1, 0);
  ASSERT_NE(cell, nullptr);
  const QString original = cell->GetCmdString();
  cell->SetCmdString(QStringLiteral("DMTSET D0001"));
  frame->OnCommand(tc::kDownload);
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The message has a %s where the instruction goes. It is filled with the cell's whole command
  // text, operand included.
  EXPECT_EQ(boxes.shown()[0].text, project_test::MessageText(VRKKelvarionMessages::kMotionInstructionUsed)
                                       .replace(QLatin1String("%s"), QLatin1String("DMTSET D0001")));
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(sim->program().size(), 1u);

  // With the connected project free of motion instructions again, only the second project still
  // holds one. That project is also the active one, so the download that follows shows that the
  // check looks at the connected project. The checksum at the end confirms whose program was sent.
  cell->SetCmdString(original);
  CVRKDocEntity* other = AddTypedProject(frame.get(), 'E', QStringLiteral("line2"));
  ASSERT_NE(other, nullptr);
  DrawTwoRungs(*other);
  other->GetProgramContainer()->GetDataCmt()->GetEntity(1, 0)->SetCmdString(QStringLiteral("PMTRUN K1"));
  ASSERT_EQ(frame->GetActiveProjectID(), other->GetProjectID());
  ASSERT_TRUE(Download()) << Output().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(sim->checksum(), connected->GetProgramContainer()->GetLadderCmtNMManager()->GetProgramCRC());
}

// ---------------------------------------------------------------------------
// Editing while the controller runs

TEST_F(Transfer, OnlineEditWritesTheParametersOnYesOnly) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  // Kept to show later that the program in the controller was not written again, only the
  // parameters.
  const quint32 checksum = sim->checksum();
  CVRKCommManager* manager = frame->GetCommManager();
  // Starting to monitor is what brings the manager into online editing; the connection alone is
  // not enough, as ProgramChangeAsksOnlyWhileEditingOnline shows.
  manager->MonitorStart(1);
  ASSERT_EQ(manager->IsOnlineEditMode(), 1);
  MotionAnswers window;
  ScopedParameterWindow windows(project->GetProjectID(), &window);
  // Gives the project's parameters in the form the controller keeps them: the separate hexadecimal
  // texts joined into one run of characters.
  auto hexOfProject = [project] {
    QStringList texts;
    project->GetParamHexTexts(texts);
    return texts.join(QString()).toLatin1();
  };
  const QString question = project_test::MessageText(VRKTovicLadderEditorMessages::kOnlineEditConfirm);

  // Flipping all eight bits changes the byte whatever it held, for example 0x5A to 0xA5. The
  // assertion below makes sure that the controller still has the old parameters at this point.
  project->GetParamBuffer()[10] ^= 0xFF;
  const QByteArray edited = hexOfProject();
  ASSERT_NE(sim->parameters(), edited);
  boxes.answer(kv::Answer::Yes);
  kv::send<kv::wm::UM_PROGRAM_CHANGED>(frame.get(), {}, 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, question);
  // On Yes the open parameter window gives up its motion data first and its counter data second.
  EXPECT_EQ(window.released, (QStringList{QStringLiteral("motion"), QStringLiteral("counter")}));
  // The download is told to leave out the program and send the parameters. These fields are set by
  // the time the message returns, while the transfer itself still has to be waited for.
  EXPECT_EQ(manager->GetClassDownload()->m_nProgramPart, 0u);
  EXPECT_EQ(manager->GetClassDownload()->m_nParamPart, 1u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim->parameters() == edited; }, 30000));
  EXPECT_EQ(sim->checksum(), checksum);

  for (kv::Answer answer : {kv::Answer::No, kv::Answer::Cancel}) {
    project->GetParamBuffer()[11] ^= 0xFF;
    boxes.answer(answer);
    kv::send<kv::wm::UM_PROGRAM_CHANGED>(frame.get(), {}, 1);
    ASSERT_TRUE(Quiet());
    EXPECT_EQ(sim->parameters(), edited);
  }
  EXPECT_EQ(boxes.shown().size(), 3u);
  // Ends the monitoring before the fixture takes the connection down.
  manager->MonitorStart(0);
}

// ---------------------------------------------------------------------------
// Reading into the connected context

TEST_F(Transfer, UploadNoMakesANewProjectAfterTheSaveQuestion) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  const CVRKDownloadTexts before = Texts(project);
  // The number is copied because the old project is gone after the upload, and its pointer must
  // not be followed then.
  const int oldId = project->GetProjectID();
  // An unsaved change is what brings the second question. Without it only the first box would
  // appear, and the second answer would be left over.
  project->SetModified(1);
  // The answers are used in the order in which they are queued, so they have to follow the order
  // of the questions.
  boxes.answer(kv::Answer::No);  // a new project
  boxes.answer(kv::Answer::No);  // the old one is not saved
  frame->OnCommand(tc::kUpload);
  CVRKDocManager& projects = frame->GetDocManager();
  // There is one project before the upload as well, so the count alone would be true at once. Only
  // the new id shows that the old project has been replaced.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return projects.GetCount() == 1 && projects.GetAt(0)->GetProjectID() != oldId; }, 30000));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Do you want to edit the uploaded program")));
  CVRKDocEntity* read = projects.GetAt(0);
  ExpectSameTexts(Texts(read), before);
  EXPECT_EQ(read->IsModified(), 1);
  EXPECT_EQ(frame->GetActiveProjectID(), read->GetProjectID());
  EXPECT_EQ(frame->GetProjectTree().ProjectIds(), std::vector<int>{read->GetProjectID()});
  // The connection passes to the new project: the frame finds the manager under the new id, and
  // the project points to the same one.
  EXPECT_EQ(frame->GetCommManager(read->GetProjectID()), frame->GetCommManager());
  EXPECT_EQ(read->GetCommManager(), frame->GetCommManager());
}

// Only the second flag (parameters without a program) set.
TEST_F(Transfer, UploadOfParametersAlone) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  const int id = project->GetProjectID();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  const CVRKDownloadTexts before = Texts(project);
  // This leaves the controller without a program while the parameters from the download stay,
  // which is the state the test is about.
  sim->setProgram({{0, 1, "FFFF"}});

  // The same id and model: the parameter image alone is read.
  project->GetParamBuffer()[10] ^= 0xFF;
  // The flag is cleared here so that its change to 1 can serve as the sign that the read is done;
  // no box appears to wait for.
  project->SetModified(0);
  frame->OnCommand(tc::kUpload);
  ASSERT_TRUE(QTest::qWaitFor([&] { return project->IsModified() == 1; }, 30000));
  CVRKDownloadTexts after = Texts(project);
  // The byte flipped in the project has its old value back, so the parameters did come from the
  // controller. The program and the labels are the project's own and were not emptied.
  EXPECT_EQ(after.parameters, before.parameters);
  EXPECT_EQ(after.program, before.program);
  EXPECT_EQ(after.labels, before.labels);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(frame->GetDocManager().GetCount(), 1);

  // Another id asks before the active project takes the controller's
  // program; Cancel keeps everything.
  sim->setProjectId(static_cast<quint32>(id + 1));
  // Cleared again for two reasons: the check after Cancel needs it, and a project without changes
  // brings no save question when the last step replaces it.
  project->SetModified(0);
  boxes.answer(kv::Answer::Cancel);
  frame->OnCommand(tc::kUpload);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown().empty(); }, 30000));
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Do you want to edit the uploaded program")));
  EXPECT_EQ(frame->GetDocManager().GetAt(0), project);
  EXPECT_EQ(project->IsModified(), 0);
  EXPECT_EQ(Texts(project).program, before.program);

  // The same id with another model: a new project of that model.
  sim->setProjectId(static_cast<quint32>(id));
  kv::comm::SimController::Identity identity = sim->identity();
  identity.type = 'B';
  sim->setIdentity(identity);
  frame->OnCommand(tc::kUpload);
  CVRKDocManager& projects = frame->GetDocManager();
  ASSERT_TRUE(QTest::qWaitFor([&] { return projects.GetCount() == 1 && projects.GetAt(0)->GetProjectID() != id; },
                              30000));
  EXPECT_EQ(projects.GetAt(0)->GetTypeCode(), 'B');
  // The count is still the one from the cancelled read. A different model makes a new project
  // without asking.
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(Transfer, AnUnreadableUploadGives9161) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  // "ZZZZ" is no hexadecimal number, so the program is received but cannot be turned into
  // instructions.
  sim->setProgram({{0, 1, "ZZZZ"}, {1, 1, "FFFF"}});
  boxes.answer(kv::Answer::Yes);
  frame->OnCommand(tc::kUpload);
  // The first box is the usual question, answered with Yes. The failure shows only after that,
  // when the program is read into the project.
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown().size() == 2; }, 30000));
  EXPECT_EQ(boxes.shown()[1].text, project_test::MessageText(VRKKelvarionMessages::kUploadNotRead));
  ASSERT_TRUE(Quiet());
  // The progress dialog has to go on this path as well. Its removal may need another turn of the
  // event loop, so it is waited for and not checked at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame->findChildren<CVRKProgressDialog*>().isEmpty(); }, 30000));
  EXPECT_EQ(frame->GetDocManager().GetCount(), 1);
}

// The progress messages of the parsing, as the dialog they reach gets them.
class ProgressMessageLog : public QObject {
 public:
  struct Entry {
    int message;
    qint64 wParam;
    qint64 lParam;
    bool toProgressDialog;  // a shown conversion progress dialog
  };
  // Installed on the application object, so it sees the events of all objects in the main thread.
  // It only takes notes and passes each event on; returning true would keep the message from the
  // dialog.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The type has to be checked before the cast, since static_cast does not check that the event
    // is a window message.
    if (event->type() == kv::WindowMessageEvent::eventType()) {
      const auto* message = static_cast<kv::WindowMessageEvent*>(event);
      const int number = message->message();
      if (number == kv::UM_PROGRESS_STEP || number == kv::UM_PROGRESS_RESET || number == kv::UM_PROGRESS_RANGE) {
        // Gives null when the receiver is something else. Such a message is still recorded, with
        // the last field false, so the test can report it.
        const auto* dialog = dynamic_cast<CVRKProgressDialog*>(watched);
        entries.push_back({number, static_cast<qint64>(message->wParam()), static_cast<qint64>(message->lParam()),
                           dialog != nullptr && dialog->isVisible() &&
                               dialog->windowTitle() == QStringLiteral("The conversion is currently proceeding.")});
      }
    }
    return QObject::eventFilter(watched, event);
  }
  std::vector<Entry> entries;
};

// Reading the program shows the conversion progress dialog, which takes
// the parsing's range and steps, and goes when the reading is done.
TEST_F(Transfer, UploadShowsTheConversionProgress) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  // The texts are joined because the progress counts characters over the whole program, not the
  // number of texts.
  const QString program = Texts(project).program.join(QString());
  ASSERT_FALSE(program.isEmpty());
  ProgressMessageLog log;
  qApp->installEventFilter(&log);
  boxes.answer(kv::Answer::Yes);
  frame->OnCommand(tc::kUpload);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown().empty() && project->IsModified() == 1; }, 30000));
  qApp->removeEventFilter(&log);
  ASSERT_FALSE(log.entries.empty());
  // A range of -1 cannot equal a text length, so a range message that never came shows as a
  // failure.
  qint64 range = -1;
  qint64 position = 0;
  // Plays the messages back as a progress bar would take them: a reset returns to 0 and a step
  // adds its amount. With a program of 40 characters the steps after the last reset have to add up
  // to 40.
  for (const ProgressMessageLog::Entry& entry : log.entries) {
    EXPECT_TRUE(entry.toProgressDialog) << entry.message;
    if (entry.message == kv::UM_PROGRESS_RANGE) {
      EXPECT_EQ(entry.wParam, 0);
      range = entry.lParam;
    } else if (entry.message == kv::UM_PROGRESS_RESET) {
      position = 0;
    } else {
      position += entry.lParam;
    }
  }
  // The range has to come first; steps sent before it would be measured against the wrong maximum.
  EXPECT_EQ(log.entries.front().message, kv::UM_PROGRESS_RANGE);
  EXPECT_EQ(range, program.size()) << "the program's texts";
  EXPECT_EQ(position, range) << "the steps fill the bar";
  EXPECT_TRUE(frame->findChildren<CVRKProgressDialog*>().isEmpty());
}

// A label of six operands widens the ladder to nine columns; every cell
// carries its line, a cell with a line comment its column too, and every
// cell belongs to the project's program.
TEST_F(Transfer, UploadSetsTheColumnCountAndNumbersAndBindsTheCells) {
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  // The controller's table holds a user function of six operands.
  ASSERT_TRUE(sim->setLabelText(QByteArrayLiteral("0506010101FN6\r")));
  // Eight columns are one fewer than the label needs, so the 9 found below can only come from the
  // upload.
  project->SetLadderColumnCount(8);
  boxes.answer(kv::Answer::Yes);
  frame->OnCommand(tc::kUpload);
  ASSERT_TRUE(QTest::qWaitFor([&] { return project->IsModified() == 1 && !boxes.shown().empty(); }, 30000));
  // The project is marked as changed before the upload has finished with the windows, so its
  // activation is waited for separately.
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetActiveProjectID() == project->GetProjectID(); }, 30000));
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(project->GetProgramContainer()->GetMinWorkAreaWidth(), 9);

  CVRKLadderCmtManager* grid = project->GetProgramContainer()->GetDataCmt();
  int cells = 0;
  int commented = 0;
  for (int line = 0; line < grid->GetSize(); ++line) {
    CVRKLadderCmtLine* row = grid->GetCmtLine(line);
    // Lines and cells may be missing in the grid, so both are checked for null before use.
    if (row == nullptr) continue;
    for (int column = 0; column < row->GetSize(); ++column) {
      CDiagramEntity* cell = row->GetCell(column);
      if (cell == nullptr) continue;
      ++cells;
      EXPECT_EQ(cell->GetLineNo(), line) << line << ":" << column;
      // Its dialogs reach the project's device map and catalogue through it.
      EXPECT_EQ(cell->GetParent(), project->GetProgramContainer()) << line << ":" << column;
      // The column number is only relied on for cells with a line comment, so it is not checked
      // for the others.
      if (!cell->GetLineComment().isEmpty()) {
        ++commented;
        EXPECT_EQ(cell->GetColNo(), column);
      }
    }
  }
  // Makes sure that the loop really met cells; the checks inside it would pass on an empty grid
  // too.
  EXPECT_GT(cells, 4);
  EXPECT_EQ(commented, 1);
}

// ---------------------------------------------------------------------------
// Open from PLC

class OpenFromPlc : public Transfer {
 protected:
  // The filled project, written to the controller; the connection ended.
  void SetUp() override {
    // The base class sets up the frame and the simulated controller, which all the steps after it
    // use.
    Transfer::SetUp();
    project = AddFilledProject();
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Download());
    before = Texts(project);
    frame->OnCommand(kv::online_command::kDisconnect);
    ASSERT_EQ(frame->GetCommManager(), nullptr);
    // The lines of the preparing download are removed, so a test can demand that the output stays
    // empty.
    ClearOutput();
  }
  // Starts a read and waits until its manager is gone. True means only that the read has ended,
  // which is also so after Cancel; false means that 30 seconds were not enough. Flag 0 replaces
  // the open projects and flag 1 adds to them.
  bool Read(int flag) {
    connection().ConnectForOpenFromPlc(flag);
    return QTest::qWaitFor([&] { return transfer().GetOpenFromPlcManager() == nullptr; }, 30000);
  }

  // After a read with flag 0 that went through, this project has been replaced and the pointer
  // must not be followed. The texts in before are a copy and stay good.
  CVRKDocEntity* project = nullptr;
  CVRKDownloadTexts before;
};

// Compared as a whole, line ends included, unlike the question of the upload, of which only the
// beginning is checked.
const QString kSameProjectQuestion = QStringLiteral(
    "The project is the same with uploaded project. Do you want to edit it in corresponding project?\r\n\r\n"
    "[Yes] Open Current Project.\r\n[No] Open New Project.");

// Three reads in a row against one controller, one for each answer. The boxes add up over them:
// one after Cancel, two after Yes, and four after No, which brings a second question about
// activating the new project.
TEST_F(OpenFromPlc, AddingTheSameProjectAsks) {
  const int id = project->GetProjectID();
  CVRKDocManager& projects = frame->GetDocManager();

  // Cancel: the connection goes, nothing is read.
  project->SetModified(0);
  boxes.answer(kv::Answer::Cancel);
  ASSERT_TRUE(Read(1));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, kSameProjectQuestion);
  ASSERT_EQ(projects.GetCount(), 1);
  EXPECT_EQ(project->IsModified(), 0);

  // Yes: the project takes the program again.
  boxes.answer(kv::Answer::Yes);
  ASSERT_TRUE(Read(1));
  ASSERT_EQ(boxes.shown().size(), 2u);
  ASSERT_EQ(projects.GetCount(), 1);
  EXPECT_EQ(projects.GetAt(0), project);
  EXPECT_EQ(project->IsModified(), 1);
  ExpectSameTexts(Texts(project), before);
  EXPECT_EQ(project->GetCommManager(), nullptr);

  // No: a second project with an id of its own, activated on Yes.
  boxes.answer(kv::Answer::No);
  // Answers the second question of this read. It has to be queued together with the first, as both
  // boxes appear while Read is waiting.
  boxes.answer(kv::Answer::Yes);
  ASSERT_TRUE(Read(1));
  ASSERT_EQ(boxes.shown().size(), 4u);
  EXPECT_EQ(boxes.shown()[3].text, QStringLiteral("Do you want to activate the uploaded project?"));
  ASSERT_EQ(projects.GetCount(), 2);
  // The test does not depend on where the new project is put in the list; it takes the one that is
  // not the old project.
  CVRKDocEntity* added = projects.GetAt(0) == project ? projects.GetAt(1) : projects.GetAt(0);
  EXPECT_NE(added->GetProjectID(), id);
  EXPECT_EQ(frame->GetActiveProjectID(), added->GetProjectID());
  EXPECT_EQ(frame->GetProjectTree().ProjectIds().size(), 2u);
  ExpectSameTexts(Texts(added), before);
  EXPECT_EQ(added->GetCommManager(), nullptr);
}

TEST_F(OpenFromPlc, AStoredIdOfZeroGetsANewOne) {
  // An id of 0 cannot be taken over as it is. It fits no open project either, so the read asks
  // nothing.
  sim->setProjectId(0);
  ASSERT_TRUE(Read(0));
  ASSERT_EQ(frame->GetDocManager().GetCount(), 1);
  EXPECT_NE(frame->GetDocManager().GetAt(0)->GetProjectID(), 0);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(OpenFromPlc, CancelAtThePasswordEndsSilently) {
  quint32 code = 0;
  // The controller keeps the password in its transformed form, so the text goes through the same
  // conversion before it is stored there.
  ASSERT_EQ(CVRKPasswordCode::Transform(QStringLiteral("1234"), code), 1);
  sim->setPassword(code);
  // The handler has to be registered before the read starts, because the password dialog is modal
  // and holds up the code that opened it. The button named "2" is its Cancel.
  kv::testing::onNextModal(QStringLiteral("214"),
                           [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("2"))->click(); });
  ASSERT_TRUE(Read(0));
  EXPECT_TRUE(Output().isEmpty()) << Output().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(boxes.shown().empty());
  ASSERT_EQ(frame->GetDocManager().GetCount(), 1);
  // The flag asks for the projects to be replaced, but the old one is still there: it is given up
  // only when a read gets through.
  EXPECT_EQ(frame->GetDocManager().GetAt(0), project);
}

TEST_F(OpenFromPlc, ARefusedConnectionWithoutSettingsLibrary) {
  frame->SetUserDialogLibrary(QStringLiteral("kvnosuchuserdialog"));
  sim->inject(0, kv::comm::Fault::ConnectRefused);
  connection().ConnectForOpenFromPlc(0);
  // Without the settings library nothing can be changed for another attempt, so the read ends
  // inside the call, with a single box and the projects untouched.
  EXPECT_EQ(transfer().GetOpenFromPlcManager(), nullptr);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("VRKUserDialog.dll Initialize Error"));
  EXPECT_EQ(frame->GetDocManager().GetCount(), 1);
}

// ---------------------------------------------------------------------------
// Verify

TEST_F(Transfer, VerifyRunsTheOnlineLibrarysCompare) {
  ASSERT_NE(AddFilledProject(), nullptr);
  frame->OnCommand(kv::online_command::kVerify);
  EXPECT_FALSE(qgetenv("KV_DIALOG_STANDIN_LOG").contains("VRKOnline_Compare"));
  ASSERT_TRUE(Connect());
  frame->OnCommand(kv::online_command::kVerify);
  EXPECT_TRUE(qgetenv("KV_DIALOG_STANDIN_LOG").contains("VRKOnline_Compare"))
      << qgetenv("KV_DIALOG_STANDIN_LOG").toStdString();
}

// ---------------------------------------------------------------------------
// Over TCP

TEST_F(Transfer, KvsimDownloadCompareAndOpenFromPlc) {
  // Runs the controller as a process of its own, so the same path as above is tested over a real
  // TCP connection. It has to be up before the frame connects.
  kv::testing::KvsimProcess kvsim;
  ASSERT_TRUE(kvsim.started());
  UseProfileSetup();
  // Replaces the scripted plug-in of the other tests with the shipped library, whose Init really
  // fills the parameter buffer.
  kv::testing::ScopedLibraryParameterPlugin plugin;
  CVRKDocEntity* project = AddFilledProject();
  ASSERT_NE(project, nullptr);
  // No parameters yet: the library's Init writes the defaults before the
  // download, and the slot check finds kvsim's main unit.
  std::memset(project->GetParamBuffer(), 0, 4);
  ASSERT_TRUE(Connect()) << Output().join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(Download()) << Output().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(boxes.shown().empty());
  ClearOutput();
  frame->GetCommManager()->GetClassCompare()->DoCompare(nullptr, 1, 1, 0, 99999);
  ASSERT_TRUE(WaitForOutput(QStringLiteral("Parameters consistent.")));
  EXPECT_TRUE(Output().contains(QStringLiteral("Program consistent (steps 0-99999).")));
  // Taken after the download, when the library has already written the default parameters; a copy
  // from before it would not match what is read back.
  const CVRKDownloadTexts before = Texts(project);
  frame->OnCommand(kv::online_command::kDisconnect);

  connection().ConnectForOpenFromPlc(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return transfer().GetOpenFromPlcManager() == nullptr; }, 30000));
  ASSERT_EQ(frame->GetDocManager().GetCount(), 1);
  CVRKDocEntity* read = frame->GetDocManager().GetAt(0);
  EXPECT_NE(read, project);
  ExpectSameTexts(Texts(read), before);
}

}  // namespace
