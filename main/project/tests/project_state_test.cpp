// The project's own state: parameter hex texts, the modified state, the
// variable list, auto-save, the reset after an upload and what destruction
// deletes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "comm/testing/recording_comm_manager.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/shared_data/VRKBreakPointInfo.h"
#include "foundation/shared_data/VRKFileDirUtility.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/VRKMonitorDeviceEntity.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "main/testing/project_test_support.h"
#include "main/testing/recording_documents.h"
#include "platform/testing/recording_cursor.h"
#include "platform/testing/scoped_clock.h"
#include "platform/testing/test_support.h"

namespace {

using project_test::Built;
using project_test::Codes;
using project_test::SharedToolOption;

// ---------------------------------------------------------------------------
// Parameter hex texts

// Writes an image of `length` (stored as is) whose bytes from 4 on count up.
void SetImage(CVRKDocEntity& project, qint32 length) {
  // The first four bytes hold the length in the machine's byte order, and it is stored unchecked
  // so that tests can plant damaged values. The rest counts up in steps of 7 modulo 256, so byte 4
  // is 0x1C and byte 5 is 0x23; neighbours differ, and a shifted or dropped byte shows up in a
  // comparison.
  unsigned char* buffer = project.GetParamBuffer();
  std::memset(buffer, 0, CVRKDocEntity::kParamBufferSize);
  std::memcpy(buffer, &length, sizeof length);
  for (int i = 4; i < CVRKDocEntity::kParamBufferSize; ++i) buffer[i] = static_cast<unsigned char>(i * 7);
}

QString HexOfImage(const CVRKDocEntity& project, int length) {
  // The length includes its own four bytes, so an image of length 5 has one data byte and gives
  // "1C", and a length of 4 or less gives an empty text. The caller must keep the length within
  // the buffer.
  QString hex;
  for (int i = 4; i < length; ++i) hex += QString::asprintf("%02X", project.GetParamBuffer()[i]);
  return hex;
}

qint32 StoredLength(const CVRKDocEntity& project) {
  // Copying with memcpy reads the length without relying on the alignment of the byte buffer.
  qint32 length = 0;
  std::memcpy(&length, project.GetParamBuffer(), sizeof length);
  return length;
}

TEST(ProjectParamHex, TextsCloseAtFiveHundredDigits) {
  Built b;
  // A text takes 250 bytes as 500 digits. Length 254 has 250 data bytes and fills one text
  // exactly, with no empty one after it; 255 has 251 bytes, so the last byte opens a second text
  // of 2 digits. Lengths 0 and 4 have no data and give no text.
  const struct {
    qint32 length;
    std::vector<int> sizes;
  } cases[] = {
      {0, {}},
      {4, {}},
      {5, {2}},
      {254, {500}},
      {255, {500, 2}},
      {504, {500, 500}},
      {1004, {500, 500, 500, 500}},
      {16384, std::vector<int>(65, 500)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    SetImage(b.project, c.length);
    // The stale entry shows that the list is emptied first, not appended to.
    QStringList texts{QStringLiteral("stale")};
    b.project.GetParamHexTexts(texts);
    std::vector<int> sizes;
    for (const QString& t : texts) sizes.push_back(static_cast<int>(t.size()));
    std::vector<int> expected = c.sizes;
    // 16384 leaves 16380 data bytes, or 32760 digits: 65 full texts make 32500, and the remaining
    // 260 form a last, shorter one.
    if (c.length == 16384) expected.push_back(260);
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(texts.join(QString()), c.length > 4 ? HexOfImage(b.project, c.length) : QString());
  }
}

TEST(ProjectParamHex, ADamagedLengthGivesNoTexts) {
  Built b;
  // 1 and 3 are shorter than the length field itself, the negative values would turn huge if read
  // as unsigned, and 16385 is one more than the largest length that the texts test accepts.
  for (qint32 length : {1, 3, -1, -16384, 16385, 0x7FFFFFFF}) {
    SCOPED_TRACE(length);
    SetImage(b.project, length);
    QStringList texts{QStringLiteral("stale")};
    b.project.GetParamHexTexts(texts);
    EXPECT_TRUE(texts.isEmpty());
  }
}

TEST(ProjectParamHex, ControllerTextsBecomeTheImage) {
  Built b;
  // An older, longer image is in place, so the zero check at the end proves that its remains are
  // cleared and not just overwritten at the front.
  SetImage(b.project, 100);
  EXPECT_EQ(b.project.SetParamFromHexTexts({QStringLiteral("0A0B"), QStringLiteral("0C")}), 1);
  // The texts are joined to three bytes, and the four bytes of the length field are counted in: 3
  // + 4 = 7.
  EXPECT_EQ(StoredLength(b.project), 7);
  const unsigned char* buffer = b.project.GetParamBuffer();
  EXPECT_EQ(buffer[4], 0x0A);
  EXPECT_EQ(buffer[5], 0x0B);
  EXPECT_EQ(buffer[6], 0x0C);
  for (int i = 7; i < CVRKDocEntity::kParamBufferSize; ++i) ASSERT_EQ(buffer[i], 0) << i;
}

TEST(ProjectParamHex, OddAndForeignDigits) {
  Built b;
  // When no whole byte comes out, the stored length is 0, not 4. In "zz1G" the first pair gives
  // 0x00 and the pair "1G" gives 0x10, so bad digits keep their place and do not shift the ones
  // after them.
  const struct {
    const char* text;
    qint32 length;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"", 0, {}},                // nothing: the buffer stays zero
      {"F", 0, {}},               // a lone digit makes no byte
      {"0A0", 5, {0x0A}},         // the odd last digit is ignored
      {"zz1G", 6, {0x00, 0x10}},  // a non-hex digit counts 0
      {"ff", 5, {0xFF}},          // lower case
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetImage(b.project, 50);
    EXPECT_EQ(b.project.SetParamFromHexTexts({QString::fromLatin1(c.text)}), 1);
    EXPECT_EQ(StoredLength(b.project), c.length);
    for (std::size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(b.project.GetParamBuffer()[4 + i], c.bytes[i]) << i;
    // The byte just after the new data must be zero; the image of 50 set before had its counting
    // pattern there.
    EXPECT_EQ(b.project.GetParamBuffer()[4 + c.bytes.size()], 0);
  }
  // An empty list behaves like a list with one empty text: it succeeds and wipes the old image.
  SetImage(b.project, 50);
  EXPECT_EQ(b.project.SetParamFromHexTexts({}), 1);
  EXPECT_EQ(StoredLength(b.project), 0);
  EXPECT_EQ(b.project.GetParamBuffer()[4], 0);
}

TEST(ProjectParamHex, AThousandBytesRoundTrip) {
  Built b;
  SetImage(b.project, 1004);
  std::vector<unsigned char> before(b.project.GetParamBuffer(), b.project.GetParamBuffer() + 1004);
  QStringList texts;
  b.project.GetParamHexTexts(texts);
  // 1000 data bytes make 2000 digits, hence four full texts.
  ASSERT_EQ(texts.size(), 4);
  SetImage(b.project, 0);
  // SetImage writes its pattern whatever the length, so the whole buffer is wiped here. Otherwise
  // leftover bytes could match the saved image even if SetParamFromHexTexts wrote nothing.
  std::memset(b.project.GetParamBuffer(), 0, CVRKDocEntity::kParamBufferSize);
  ASSERT_EQ(b.project.SetParamFromHexTexts(texts), 1);
  EXPECT_EQ(std::vector<unsigned char>(b.project.GetParamBuffer(), b.project.GetParamBuffer() + 1004), before);
  EXPECT_EQ(b.project.GetParamBuffer()[1004], 0);
}

TEST(ProjectParamHex, MoreThanTheBufferTakesIsRefused) {
  Built b;
  // Two digits for each byte that fits behind the length field, so this text fills the buffer to
  // its last byte.
  const QString full(2 * CVRKDocEntity::kMaxParamBytes, QLatin1Char('E'));
  ASSERT_EQ(b.project.SetParamFromHexTexts({full}), 1);
  EXPECT_EQ(StoredLength(b.project), CVRKDocEntity::kParamBufferSize);
  EXPECT_EQ(b.project.GetParamBuffer()[CVRKDocEntity::kParamBufferSize - 1], 0xEE);

  // One byte more, split over two texts: refused, and the buffer is zero.
  EXPECT_EQ(b.project.SetParamFromHexTexts({full, QStringLiteral("12")}), 0);
  const unsigned char* buffer = b.project.GetParamBuffer();
  EXPECT_TRUE(
      std::all_of(buffer, buffer + CVRKDocEntity::kParamBufferSize, [](unsigned char c) { return c == 0; }));
  // An odd digit more still fits.
  EXPECT_EQ(b.project.SetParamFromHexTexts({full, QStringLiteral("1")}), 1);
  EXPECT_EQ(StoredLength(b.project), CVRKDocEntity::kParamBufferSize);
}

// ---------------------------------------------------------------------------
// Modified state

TEST(ProjectModified, EachTrackedPartAloneModifiesTheProject) {
  // The last two rows expect 0: changes to the system monitor list or the trigger list do not make
  // the project count as modified. A list added to IsModified needs a row here.
  const struct {
    const char* name;
    std::function<void(Built&)> change;
    int modified;
  } cases[] = {
      {"program container", [](Built& b) { b.program().SetModified(1); }, 1},
      {"variable list", [](Built& b) { b.project.GetVariableList()->SetModified(1); }, 1},
      {"monitor list", [](Built& b) { b.project.GetMonitorList()->SetModified(1); }, 1},
      {"time-chart list", [](Built& b) { b.project.GetTimeChartList()->SetModified(1); }, 1},
      {"step breaks", [](Built& b) { b.project.GetStepBreakList()->SetModified(1); }, 1},
      {"bit breaks", [](Built& b) { b.project.GetBitBreakList()->SetModified(1); }, 1},
      {"word breaks", [](Built& b) { b.project.GetWordBreakList()->SetModified(1); }, 1},
      {"forced I/O", [](Built& b) { b.project.GetForcedIoList()->SetModified(1); }, 1},
      {"tool options", [](Built& b) { b.tools.options.SetModified(1); }, 1},
      {"system monitor list", [](Built& b) { b.project.GetSystemMonitorList()->SetModified(1); }, 0},
      {"trigger list", [](Built& b) { b.project.GetTriggerList()->SetModified(1); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own project, since a flag left over from an earlier row would hide a part
    // that is not tracked.
    Built b;
    ASSERT_EQ(b.project.IsModified(), 0);
    c.change(b);
    EXPECT_EQ(b.project.IsModified(), c.modified);
  }
}

TEST(ProjectModified, SetModifiedSetsAndClearsAllButTheSystemMonitorList) {
  Built b;
  CVRKDocEntity& p = b.project;
  // A project starts out as new, so the mark is cleared first; otherwise the round with flag 1
  // could not show that SetModified sets it.
  p.GetProjectInfo()->SetNewProject(0);
  // The trigger list belongs here although IsModified ignores it: SetModified writes its flag all
  // the same.
  const std::vector<CVRKDataArray*> followed = {p.GetVariableList(),  p.GetMonitorList(),   p.GetTimeChartList(),
                                                p.GetTriggerList(),   p.GetStepBreakList(), p.GetBitBreakList(),
                                                p.GetWordBreakList(), p.GetForcedIoList()};
  // Setting comes before clearing, because the round with 0 proves something only if the flags
  // were 1 before it.
  for (int flag : {1, 0}) {
    SCOPED_TRACE(flag);
    p.SetModified(flag);
    EXPECT_EQ(p.IsModified(), flag);
    EXPECT_EQ(p.IsNewProject(), flag);
    EXPECT_EQ(b.program().IsModified(), flag);
    EXPECT_EQ(b.tools.options.IsModified(), flag);
    for (std::size_t i = 0; i < followed.size(); ++i) EXPECT_EQ(followed[i]->IsModified(), flag) << i;
    EXPECT_EQ(p.GetSystemMonitorList()->IsModified(), 0);
  }
}

TEST(ProjectModified, WithoutToolOptionsTheRestStillCounts) {
  // No application tool options are set.
  CVRKDocEntity project(nullptr, 4);
  ASSERT_EQ(project.BuildProject(kv::testing::HandMadeProjectInfo()), 1);
  EXPECT_EQ(project.GetToolOption(), nullptr);
  project.SetModified(1);
  EXPECT_EQ(project.IsModified(), 1);
  project.SetModified(0);
  EXPECT_EQ(project.IsModified(), 0);
}

// ---------------------------------------------------------------------------
// Variables

TEST(ProjectVariables, AddingTwiceKeepsOneEntryAndTellsTheViewTwice) {
  kv::testing::ScopedDocuments documents;
  kv::testing::RecordingVariableView view;
  Built b;
  CVRKDeviceEntity* d = b.D(20);
  // No view is registered yet, so this call fills the list without being recorded. The two calls
  // after the registration find the device already listed, add nothing and still notify, which
  // gives one entry and two updates.
  b.project.AddVariableDevice(d);
  documents->projects[7].variableView = &view;
  b.project.AddVariableDevice(d);
  b.project.AddVariableDevice(d);
  ASSERT_EQ(b.project.GetVariableList()->GetSize(), 1);
  EXPECT_EQ(b.project.GetVariableList()->GetAt(0), d);
  ASSERT_EQ(view.calls.size(), 2u);
  for (const auto& call : view.calls) {
    EXPECT_EQ(call.what, QStringLiteral("Update"));
    EXPECT_EQ(call.device, d);
  }
  // A null device is ignored: the list keeps its single entry.
  b.project.AddVariableDevice(nullptr);
  EXPECT_EQ(b.project.GetVariableList()->GetSize(), 1);
}

TEST(ProjectVariables, RemovalTakesTheFirstOccurrenceAndTellsTheViewOnlyWhenFound) {
  kv::testing::ScopedDocuments documents;
  kv::testing::RecordingVariableView view;
  documents->projects[7].variableView = &view;
  Built b;
  CVRKDeviceEntity* a = b.D(1);
  CVRKDeviceEntity* c = b.D(2);
  CVRKDataArray& list = *b.project.GetVariableList();
  // The entries go straight into the list, because AddVariableDevice would not take the second a
  // and would add its own calls to the view's record.
  list.Add(a);
  list.Add(c);
  list.Add(a);

  // This device is not in the list, so neither the list nor the view may notice the call.
  b.project.RemoveVariableDevice(b.D(3));
  EXPECT_TRUE(view.calls.empty());
  EXPECT_EQ(list.GetSize(), 3);

  // From a, c, a only the first a goes, leaving c, a. The view is told once, for one removed
  // entry.
  b.project.RemoveVariableDevice(a);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list.GetAt(0), c);
  EXPECT_EQ(list.GetAt(1), a);
  ASSERT_EQ(view.calls.size(), 1u);
  EXPECT_EQ(view.calls[0].what, QStringLiteral("Delete"));
  EXPECT_EQ(view.calls[0].device, a);
}

// ---------------------------------------------------------------------------
// Auto-save. One timeline: the cases share the program directory's Temp
// folder, which the first step removes when it is empty.

QString TempFolder() { return CVRKFileDirUtility().GetExeModuleDirectory() + QStringLiteral("Temp"); }

TEST(ProjectAutoSave, CopiesComeWhenDueIntoTempAndGoWithTheProject) {
  kv::testing::ScopedClock clock(1'000'000);
  kv::testing::RecordingCursor cursor;
  // rmdir removes an empty folder only. If other files keep Temp alive, the flag is false and the
  // later check that no folder was created is left out.
  const bool folderRemoved = QDir().rmdir(TempFolder()) || !QFileInfo::exists(TempFolder());
  const QString copy = TempFolder() + QStringLiteral("/$line1.kvp");
  // A copy left by an earlier run would make the first check for a missing file fail.
  QFile::remove(copy);

  // Held by pointer so that the test can destroy the project midway and look at what happens to
  // its copy.
  auto b = std::make_unique<Built>(QStringLiteral("line1.kvp"));
  // This reference dies with the first b.reset(); the steps after that have to go through b again.
  CVRKDocEntity& p = b->project;

  // Off: nothing, however long.
  clock.advance(5LL * 3600 * 1000);
  // The argument is the interval in minutes, and 0 switches auto-save off even after five hours.
  p.AutoSaveIfDue(0);
  EXPECT_FALSE(QFileInfo::exists(copy));
  if (folderRemoved) {
    EXPECT_FALSE(QFileInfo::exists(TempFolder()));
  }

  // One minute, counted from the build: the clock already moved on, so
  // the first copy is due now; the next one a minute later.
  p.AutoSaveIfDue(1);
  ASSERT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(p.GetAutoSavePath(), copy);
  // The cursor is shown once for each copy written: 1 here, and 2 after the second copy, with the
  // call in between that was not yet due adding nothing.
  EXPECT_EQ(cursor.shown(), 1);
  EXPECT_EQ(cursor.open(), 0);
  // At least the project-file library's property and configuration blocks.
  EXPECT_GT(QFileInfo(copy).size(), CVRKProjectProperty::kImageSize + CVRKDeviceConfig::kImageSize);
  // The project file and the modified state are untouched.
  EXPECT_EQ(p.IsModified(), 0);
  EXPECT_EQ(p.IsNewProject(), 1);
  EXPECT_TRUE(p.GetProjectPath().isEmpty());
  EXPECT_EQ(p.GetProjectName(), QStringLiteral("line1.kvp"));

  // The file is deleted by hand so that its reappearance proves a new write.
  ASSERT_TRUE(QFile::remove(copy));
  // The interval now runs from the last copy. At 59,999 ms nothing is due, and that call must not
  // restart the count, or the single millisecond that follows would not complete the minute.
  clock.advance(59'999);
  p.AutoSaveIfDue(1);
  EXPECT_FALSE(QFileInfo::exists(copy));
  clock.advance(1);
  p.AutoSaveIfDue(1);
  EXPECT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(cursor.shown(), 2);

  // From a fresh project: 59,999 ms writes nothing, 60,000 writes.
  b.reset();
  // Destroying the project deletes its copy from Temp.
  EXPECT_FALSE(QFileInfo::exists(copy));
  b = std::make_unique<Built>(QStringLiteral("line1.kvp"));
  clock.advance(59'999);
  b->project.AutoSaveIfDue(1);
  EXPECT_FALSE(QFileInfo::exists(copy));
  clock.advance(1);
  b->project.AutoSaveIfDue(1);
  EXPECT_TRUE(QFileInfo::exists(copy));
  b.reset();
  EXPECT_FALSE(QFileInfo::exists(copy));

  // Without a file name the project's name is used.
  Built unnamed{QString()};
  unnamed.project.SetProjectName(QStringLiteral("New Project2"));
  // AutoSaveToTemp writes at once, with no clock advance or interval involved. The copy's name is
  // $ plus the project name, and no extension is added.
  ASSERT_EQ(unnamed.project.AutoSaveToTemp(), 1);
  EXPECT_EQ(unnamed.project.GetAutoSavePath(), TempFolder() + QStringLiteral("/$New Project2"));
  EXPECT_TRUE(QFileInfo::exists(unnamed.project.GetAutoSavePath()));

  // Folders in a stored name never take the copy out of Temp.
  {
    // The stored name mixes both kinds of separator, and both must count as one: only the part
    // after the last of them, line9.kvp, goes into the copy's name.
    Built moved{QStringLiteral("..\\..\\elsewhere/line9.kvp")};
    ASSERT_EQ(moved.project.AutoSaveToTemp(), 1);
    EXPECT_EQ(moved.project.GetAutoSavePath(), TempFolder() + QStringLiteral("/$line9.kvp"));
    EXPECT_TRUE(QFileInfo::exists(moved.project.GetAutoSavePath()));
  }
  // The inner block has ended and destroyed that project, so its copy must be gone as well.
  EXPECT_FALSE(QFileInfo::exists(TempFolder() + QStringLiteral("/$line9.kvp")));
}

// ---------------------------------------------------------------------------
// Reset after an upload, and destruction

// Fills every list and the comment lists; the records belong to the project.
void FillLists(Built& b) {
  CVRKDocEntity& p = b.project;
  // Devices come from the map and stay its property; the lists merely point to them. The records
  // made with new below are handed over to the project, which has to delete them.
  CVRKDeviceEntity* d = b.D(30);
  // The name and comment are stored on the device itself, so emptying the lists would not remove
  // them; the reset test checks them separately.
  d->SetVariable(QStringLiteral("SPEED"));
  d->SetComment(QStringLiteral("line speed"));
  p.GetVariableList()->Add(d);
  p.GetSystemMonitorList()->Add(b.D(31));
  p.GetTimeChartList()->Add(b.D(32));
  p.GetTriggerList()->Add(b.P(3));

  auto* monitor = new CVRKMonitorDeviceEntity;
  monitor->firstDevice = d;
  monitor->option = 1;
  p.GetMonitorList()->Add(monitor);

  // Each kind of break goes into the list that matches the setter used on it, so every one of the
  // four break lists holds a record to free.
  auto* step = new CVRKBreakPointInfo(&b.map());
  step->SetStepNo(12);
  p.GetStepBreakList()->Add(step);
  p.GetStepBreakList()->Add(step);  // twice: still deleted once
  auto* bit = new CVRKBreakPointInfo(&b.map());
  bit->SetBitBreak(b.P(1), 1);
  p.GetBitBreakList()->Add(bit);
  auto* word = new CVRKBreakPointInfo(&b.map());
  word->SetWordBreak(b.D(2), 99);
  p.GetWordBreakList()->Add(word);
  auto* forced = new CVRKBreakPointInfo(&b.map());
  forced->SetEffectIO(b.P(2), 1);
  p.GetForcedIoList()->Add(forced);

  auto* rung = new CVRKRungCommentData;
  rung->SetRungComment(QStringLiteral("start"));
  p.GetRungCommentList()->Add(rung);
  auto* line = new CVRKLineCommentData;
  line->SetLineComment(QStringLiteral("motor"));
  p.GetLineCommentList()->Add(line);
  // The label manager gets an entry too, so the count of 0 after a reset means something.
  p.GetLabelManager()->AddLabel(QStringLiteral("LOOP"));
}

TEST(ProjectReset, ANewEmptyProgramWithEveryLinkAndEmptyLists) {
  Built b;
  CVRKDocEntity& p = b.project;
  FillLists(b);
  // The pointer is kept from before the reset, both to check the device's cleared texts and to
  // compare it with what the map returns afterwards.
  CVRKDeviceEntity* d = b.D(30);

  p.ResetProgram();

  // Fetched after the reset, so the checks look at the program the project holds now.
  CVRKLadderEntityContainer& program = b.program();
  EXPECT_EQ(program.GetDataCmt()->GetEndLadderLineNo(), -1);
  EXPECT_EQ(program.GetLadderCmtNMManager()->GetBlockCount(), 0);
  // From here on the links are checked one by one, in both directions: the program must know the
  // map, the command object, the labels and the tool options, and the map must point back to the
  // program. A link that ResetProgram forgets to set again fails here.
  EXPECT_EQ(program.GetDeviceContainer(), &b.map());
  EXPECT_EQ(program.GetAppCommand(), p.GetAppCommand());
  EXPECT_EQ(program.GetLadderLabelManager(), p.GetLabelManager());
  EXPECT_EQ(program.GetToolOption(), &b.tools.options);
  EXPECT_EQ(program.GetMaxSteps(), Codes::kProgramSteps);
  EXPECT_NE(program.GetLadderCmtNMManager()->GetUserFunctionCallHook(), nullptr);
  EXPECT_EQ(b.map().m_pProgramContainer, &program);
  EXPECT_EQ(p.GetAppCommand()->GetLabelManager(), p.GetLabelManager());
  EXPECT_EQ(p.GetLabelManager()->GetLabelCount(), 0);

  // The reset clears the texts on the device but keeps the device.
  EXPECT_TRUE(d->GetVariable().isEmpty());
  EXPECT_TRUE(d->GetComment().isEmpty());
  const std::vector<const CObArray*> lists = {
      p.GetVariableList(), p.GetMonitorList(),     p.GetSystemMonitorList(), p.GetTimeChartList(),
      p.GetTriggerList(),  p.GetStepBreakList(),   p.GetBitBreakList(),      p.GetWordBreakList(),
      p.GetForcedIoList(), p.GetRungCommentList(), p.GetLineCommentList()};
  for (std::size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(lists[i]->GetSize(), 0) << i;
  // The device map keeps its entities: they are the map's, not the lists'.
  EXPECT_EQ(b.D(30), d);
}

TEST(ProjectReset, TheNewProgramKeepsTheConnection) {
  Built b;
  kv::comm::testing::RecordingCommManager manager(7, &b.project, &b.map(), b.project.GetAppCommand());
  b.project.SetCommManager(&manager);
  b.project.ResetProgram();
  // SetCommManager was called once, before the reset, so the reset itself must carry the
  // connection over to the program and its LadderCmtNMManager.
  EXPECT_EQ(b.program().GetCommManager(), &manager);
  EXPECT_EQ(b.program().GetLadderCmtNMManager()->GetCommManager(), &manager);
  EXPECT_EQ(b.program().GetDeviceContainer(), &b.map());
  // The manager is declared after b and destroyed first, so it is detached while it still exists.
  b.project.SetCommManager(nullptr);
}

TEST(ProjectDestruction, DeletesEverythingItOwns) {
  // The leak check of the sanitizer build fails this test when a record,
  // a list or a manager outlives the project.
  auto b = std::make_unique<Built>();
  // The filled lists hold one step break twice, so a destructor that deletes entry by entry
  // without regard to duplicates would free it twice.
  FillLists(*b);
  b->project.SetModified(1);
  b.reset();

  // An unbuilt project owns nothing.
  CVRKDocEntity unbuilt(nullptr, 1);
  // BuildProject was never called here, so destruction also has to work with a null device
  // container.
  EXPECT_EQ(unbuilt.GetDeviceContainer(), nullptr);
}

// ---------------------------------------------------------------------------
// Windows

TEST(ProjectWindows, CloseDocumentsClosesEveryDocumentOfTheProjectOnly) {
  kv::testing::ScopedDocuments documents;
  QObject a, c, d, other;
  documents->projects[7].documents = {&a, &c, &d};
  documents->projects[8].documents = {&other};
  Built b;
  b.project.CloseDocuments();
  // The requests must come in the order of registration, one for each document, with none for the
  // document of project 8.
  EXPECT_EQ(documents->closeRequests, (std::vector<QObject*>{&a, &c, &d}));
  EXPECT_TRUE(documents->projects[7].documents.empty());
  EXPECT_EQ(documents->projects[8].documents.size(), 1u);
}

TEST(ProjectWindows, AFrameThatRefusesToCloseEndsTheLoop) {
  kv::testing::ScopedDocuments documents;
  QObject a, stubborn, d;
  documents->projects[7].documents = {&a, &stubborn, &d};
  // The first document closes, the second refuses, and the third is not even asked. A loop that
  // kept asking for the first remaining document would never end on such a refusal.
  documents->refusing.insert(&stubborn);
  Built b;
  b.project.CloseDocuments();
  EXPECT_EQ(documents->closeRequests, (std::vector<QObject*>{&a, &stubborn}));
}

TEST(ProjectWindows, DocumentsAndViewsAreFoundByProjectId) {
  kv::testing::ScopedDocuments documents;
  QObject program7, program9;
  kv::testing::RecordingVariableView view;
  documents->projects[7].programDocument = &program7;
  documents->projects[9].programDocument = &program9;
  documents->projects[9].variableView = &view;
  Built b;
  EXPECT_EQ(b.project.FindProgramDocument(7), &program7);
  EXPECT_EQ(b.project.FindProgramDocument(9), &program9);
  // An id with no entry in the registry gives null.
  EXPECT_EQ(b.project.FindProgramDocument(3), nullptr);
  // FindVariableView takes no id and goes by the project's own. Project 7 has no view, so it finds
  // none until the id is changed to 9.
  EXPECT_EQ(b.project.FindVariableView(), nullptr);
  b.project.SetProjectID(9);
  EXPECT_EQ(b.project.FindVariableView(), &view);
}

TEST(ProjectWindows, ParameterViewsOfTheProjectReparse) {
  kv::testing::ScopedDocuments documents;
  kv::testing::RecordingReceiver first, second, foreign;
  documents->projects[7].parameterViews = {&first, &second};
  documents->projects[8].parameterViews = {&foreign};
  Built b;
  // The views are found by the project's id, 7 here, so the receiver under project 8 must stay
  // silent.
  b.project.ReparseParameterViews();
  EXPECT_EQ(first.count(kv::UM_PARAM_VIEW_REPARSE), 1);
  EXPECT_EQ(second.count(kv::UM_PARAM_VIEW_REPARSE), 1);
  EXPECT_EQ(foreign.received.size(), 0u);
}

TEST(ProjectWindows, WithoutARegistryNoWindowIsFound) {
  // No ScopedDocuments is set up in this test. The window calls must then do nothing, and adding a
  // variable must still fill the list although no view can be told.
  Built b;
  EXPECT_EQ(b.project.FindProgramDocument(7), nullptr);
  EXPECT_EQ(b.project.FindVariableView(), nullptr);
  b.project.CloseDocuments();
  b.project.ReparseParameterViews();
  b.project.AddVariableDevice(b.D(5));
  EXPECT_EQ(b.project.GetVariableList()->GetSize(), 1);
}

}  // namespace
