// The rows of the break-point list dialogs and how they share their records
// with the project's list.

#include "dialogs/debug/core/BreakList.h"
#include "dialogs/debug/tests/debug_fixture.h"

namespace {

using debug_test::CountedRecord;
using debug_test::listAnswer;
using debug_test::ProjectBreaks;
using debug_test::readReply;
using kv::debug::BreakKind;
using kv::debug::BreakList;

class BreakListTest : public debug_test::ShippedMap {
 protected:
  void SetUp() override {
    ShippedMap::SetUp();
    // The counter is static, so a count left by one test would otherwise shift the numbers of the
    // next.
    CountedRecord::alive = 0;
  }

  // Code 0x10 gives the X devices, whose names count in hex: address 31 is X0001F.
  std::vector<CVRKDeviceEntity*> bits(int first, int count) {
    std::vector<CVRKDeviceEntity*> out;
    for (int i = 0; i < count; ++i) out.push_back(devices.map.GetDeviceEntity(0x10, first + i));
    return out;
  }
  static QStringList rowNames(const BreakList& list) {
    QStringList names;
    for (int i = 0; i < list.rowCount(); ++i) names << list.texts(i).value(0);
    return names;
  }
};

// The rows hold the project's own record pointers, not copies. Names come back in the map's form,
// so X0001 reads X00001. Rows outside the list give a null record and empty texts.
TEST_F(BreakListTest, RowsStartAsTheProjectsRecords) {
  ProjectBreaks project;
  CVRKBreakPointInfo* x1 = project.addBit(devices.map, "X0001", 1);
  CVRKBreakPointInfo* x2 = project.addBit(devices.map, "X0002", 0);
  BreakList bitsList(BreakKind::Bit, &devices.map, &project.list);
  ASSERT_EQ(bitsList.rowCount(), 2);
  EXPECT_EQ(bitsList.record(0), x1);
  EXPECT_EQ(bitsList.record(1), x2);
  EXPECT_EQ(bitsList.texts(0), (QStringList{"X00001", "On"}));
  EXPECT_EQ(bitsList.texts(1), (QStringList{"X00002", "Off"}));
  EXPECT_EQ(bitsList.record(2), nullptr);
  EXPECT_TRUE(bitsList.texts(-1).isEmpty());

  ProjectBreaks words;
  words.addWord(devices.map, "D0010", 100);
  BreakList wordList(BreakKind::Word, &devices.map, &words.list);
  EXPECT_EQ(wordList.texts(0), (QStringList{"D0010", "100", "0064"}));
}

// Of the second batch 27 rows fit, since 5 + 27 = 32, and the remaining 5 are counted as dropped.
// The last row is therefore address 31, although the batch ran on to 36.
TEST_F(BreakListTest, RegisterStopsAtThirtyTwoRows) {
  ProjectBreaks project;
  BreakList list(BreakKind::Bit, &devices.map, &project.list);
  BreakList::Registered r = list.registerDevices(bits(0, 5), 1);
  EXPECT_EQ(r.added, 5);
  EXPECT_EQ(r.dropped, 0);
  r = list.registerDevices(bits(5, 32), 0);
  EXPECT_EQ(r.added, 27);
  EXPECT_EQ(r.dropped, 5);
  EXPECT_EQ(list.rowCount(), 32);
  EXPECT_TRUE(list.isFull());
  EXPECT_EQ(list.texts(0), (QStringList{"X00000", "On"}));
  EXPECT_EQ(list.texts(31), (QStringList{"X0001F", "Off"}));
  r = list.registerDevices(bits(40, 1), 0);
  EXPECT_EQ(r.added, 0);
  EXPECT_EQ(r.dropped, 1);
  // Registered rows are not the project's until stored.
  EXPECT_EQ(project.list.GetSize(), 0);
  list.close();
  EXPECT_EQ(project.list.GetSize(), 32);
}

// Registering and editing pad the decimal value to five places, the minus sign taking one of them,
// and put an h after the hex digits. 100 is 0x64 and shows as 0064h; 0xFFFFFFFF is read as signed
// and shows as -0001.
TEST_F(BreakListTest, WordRowsShowRegisteredAndEditedValuesPadded) {
  ProjectBreaks project;
  BreakList list(BreakKind::Word, &devices.map, &project.list);
  list.registerDevices({word("D0010")}, 100);
  EXPECT_EQ(list.texts(0), (QStringList{"D0010", "00100", "0064h"}));
  EXPECT_EQ(list.record(0)->GetBreakOption(), CVRKBreakPointInfo::kWordDevice);
  EXPECT_EQ(list.edit(0, word("D0011"), 0xFFFFFFFF), 1);
  EXPECT_EQ(list.texts(0), (QStringList{"D0011", "-0001", "FFFFFFFFh"}));
  EXPECT_EQ(list.record(0)->GetOptionValue(), 0xFFFFFFFFu);
}

// edit() returns 1 for a change, and 0 when device and value are both the same or the row does not
// exist. A change of either one alone is enough, and it is made in the existing record.
TEST_F(BreakListTest, EditChangesTheRecordOnlyWhenSomethingDiffers) {
  ProjectBreaks project;
  CVRKBreakPointInfo* x1 = project.addBit(devices.map, "X0001", 0);
  BreakList list(BreakKind::Bit, &devices.map, &project.list);
  x1->stepNo = 77;  // a field Edit never writes: it shows whether the record was set again
  EXPECT_EQ(list.edit(0, bit("X0001"), 0), 0);
  EXPECT_EQ(x1->stepNo, 77);
  EXPECT_EQ(list.texts(0), (QStringList{"X00001", "Off"}));

  EXPECT_EQ(list.edit(0, bit("X0001"), 1), 1);
  EXPECT_EQ(x1->GetOptionValue(), 1u);
  EXPECT_EQ(list.texts(0), (QStringList{"X00001", "On"}));
  EXPECT_EQ(list.edit(0, bit("X0003"), 1), 1);
  EXPECT_EQ(x1->GetDeviceEntity(), bit("X0003"));
  EXPECT_EQ(list.texts(0), (QStringList{"X00003", "On"}));
  EXPECT_EQ(list.edit(5, bit("X0003"), 1), 0);
  EXPECT_EQ(list.record(0), x1);  // the same record throughout
}

// A project record sits in both lists and must be deleted once; a registered one is held by the
// rows only. The counter follows just the project's records, which is why it still reads 2 after
// the third row is registered.
TEST_F(BreakListTest, DeleteRemovesFromBothAndDeletesOnce) {
  ProjectBreaks project;
  project.addBit(devices.map, "X0001", 1);
  CVRKBreakPointInfo* x2 = project.addBit(devices.map, "X0002", 1);
  BreakList list(BreakKind::Bit, &devices.map, &project.list);
  list.registerDevices(bits(5, 1), 0);  // only the rows hold this one
  ASSERT_EQ(CountedRecord::alive, 2);

  list.removeAt(0);
  EXPECT_EQ(CountedRecord::alive, 1);
  EXPECT_EQ(project.list.GetSize(), 1);
  EXPECT_EQ(project.list.GetAt(0), x2);
  // After the first removal X0002 is row 0, so row 1 is the registered X0005.
  list.removeAt(1);  // the registered one: the sanitizer sees it deleted
  EXPECT_EQ(rowNames(list), QStringList{"X00002"});
  list.removeAt(3);
  EXPECT_EQ(list.rowCount(), 1);

  list.registerDevices(bits(6, 2), 0);
  // One shared row and two registered ones are left, so this has to clear both kinds and empty the
  // project's list too.
  list.removeAll();
  EXPECT_EQ(list.rowCount(), 0);
  EXPECT_EQ(project.list.GetSize(), 0);
  EXPECT_EQ(CountedRecord::alive, 0);
}

// storeToProject() keeps the rows, while close() stores them and empties the list. Removing X0001
// and adding address 9 must leave X0002 first and X0009 second.
TEST_F(BreakListTest, StoringMakesTheProjectsListTheRowsInOrder) {
  ProjectBreaks project;
  project.addBit(devices.map, "X0001", 1);
  project.addBit(devices.map, "X0002", 1);
  {
    BreakList list(BreakKind::Bit, &devices.map, &project.list);
    list.registerDevices(bits(9, 1), 0);
    list.removeAt(0);
    list.storeToProject();
    EXPECT_EQ(project.describe(), (QStringList{"X00002=1", "X00009=0"}));
    EXPECT_EQ(list.rowCount(), 2);
    list.registerDevices(bits(10, 1), 1);
    // Stores the third row as well, address 10 or X0000A, and leaves the records to the project,
    // which still holds them after the block.
    list.close();
    EXPECT_EQ(list.rowCount(), 0);
  }
  // The list is gone; the records are the project's.
  EXPECT_EQ(project.describe(), (QStringList{"X00002=1", "X00009=0", "X0000A=1"}));
}

// A read that fails must leave the rows, the project's list and the records as they were; a good
// one replaces them all.
TEST_F(BreakListTest, OnlyASentReadWithTheListReplacesTheRows) {
  const QString bitList = listAnswer(false, {{0x10, 1, 1}, {0x10, 99999, 1}, {0x10, 4, 0}});
  const struct {
    const char* name;
    QStringList answers;
    int sended;
    BreakList::ReadResult result;
  } replies[] = {
      {"not sent", {bitList}, 0, BreakList::ReadResult::TransferFailed},
      {"no answer", {}, 1, BreakList::ReadResult::NotRead},
      {"refused", {kv::comm::testing::RecordingCommManager::refusalFrame(82, 1)}, 1, BreakList::ReadResult::NotRead},
      {"unreadable", {QStringLiteral("garbage")}, 1, BreakList::ReadResult::NotRead},
      {"word list", {listAnswer(true, {{0xC0, 10, 5}})}, 1, BreakList::ReadResult::NotRead},
      {"list, then refusal", {bitList, kv::comm::testing::RecordingCommManager::refusalFrame(82, 1)}, 1,
       BreakList::ReadResult::NotRead},
  };
  // Each case starts with a fresh project holding one record, so damage from one reply cannot
  // carry over. The unsent case carries a good list and still fails, and a good list followed by a
  // refusal counts as not read.
  for (const auto& r : replies) {
    CountedRecord::alive = 0;
    ProjectBreaks project;
    CVRKBreakPointInfo* kept = project.addBit(devices.map, "X0007", 1);
    BreakList list(BreakKind::Bit, &devices.map, &project.list);
    EXPECT_EQ(list.replaceFromReply(readReply(false, r.answers, r.sended).get()), r.result) << r.name;
    EXPECT_EQ(list.record(0), kept) << r.name;
    EXPECT_EQ(project.list.GetAt(0), kept) << r.name;
    EXPECT_EQ(CountedRecord::alive, 1) << r.name;
  }
  EXPECT_EQ(BreakList(BreakKind::Bit, &devices.map, nullptr).replaceFromReply(nullptr),
            BreakList::ReadResult::TransferFailed);

  CountedRecord::alive = 0;
  ProjectBreaks project;
  project.addBit(devices.map, "X0007", 1);
  BreakList list(BreakKind::Bit, &devices.map, &project.list);
  // Adds a registered row beside the shared one, so the replacement has to drop both kinds.
  list.registerDevices(bits(8, 1), 0);
  ASSERT_EQ(list.replaceFromReply(readReply(false, {bitList}).get()), BreakList::ReadResult::Replaced);
  // The address the map lacks is passed over; the old records are gone.
  EXPECT_EQ(rowNames(list), (QStringList{"X00001", "X00004"}));
  EXPECT_EQ(list.texts(0).value(1), "On");
  EXPECT_EQ(list.texts(1).value(1), "Off");
  // The project's list is emptied by the read, but gets the new rows only on close().
  EXPECT_EQ(project.list.GetSize(), 0);
  EXPECT_EQ(CountedRecord::alive, 0);
  list.close();
  EXPECT_EQ(project.describe(), (QStringList{"X00001=1", "X00004=0"}));
}

// Values from a reply look like those of the project's records, 100 and -1, without the padding
// and the h that registered rows have.
TEST_F(BreakListTest, WordReadShowsPlainValues) {
  ProjectBreaks project;
  BreakList list(BreakKind::Word, &devices.map, &project.list);
  ASSERT_EQ(list.replaceFromReply(readReply(true, {listAnswer(true, {{0xC0, 10, 100}, {0xC0, 11, 0xFFFFFFFF}})}).get()),
            BreakList::ReadResult::Replaced);
  EXPECT_EQ(list.texts(0), (QStringList{"D0010", "100", "0064"}));
  EXPECT_EQ(list.texts(1), (QStringList{"D0011", "-1", "FFFFFFFF"}));
  // A bit list answer does not fill a word list.
  EXPECT_EQ(list.replaceFromReply(readReply(true, {listAnswer(false, {{0x10, 1, 1}})}).get()),
            BreakList::ReadResult::NotRead);
  EXPECT_EQ(list.rowCount(), 2);
}

}  // namespace
