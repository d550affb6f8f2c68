/*
 * Checks how CVRKAppCommand builds its catalogue from the instruction table, how entries are found
 * by name or by code, and how the list of frequently used instructions is kept. Create filters the
 * table with a list of codes and sets each entry's mark from the manager's list, so a manager has
 * to be set and loaded before Create for its marks to appear. Lookups by name report their
 * failures through the last error, while lookups by code leave it alone. The frequently used tests
 * work on real files in temporary folders and check the file, the list and the marks separately,
 * because the three do not always change together.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/app_command/testing/catalogue_fixture.h"
#include "foundation/shared_data/VRKManyUseManager.h"

using appcmd_test::AllIds;
using appcmd_test::Catalogue;
using appcmd_test::Ids;
using appcmd_test::L;

namespace {

// Find gives this text for a known name with the wrong number of operands. An unknown name gets a
// text that repeats the name.
const char* const kOperandIncorrect = "The operand you input is incorrect.";

// ---------------------------------------------------------------------------
// Building

TEST(AppCommandCatalogue, FullListKeepsEveryRowInTableOrder) {
  Catalogue t;
  ASSERT_EQ(t.cmd.GetAppCommandEntityCount(), VRKAppCommandRowCount());
  ASSERT_EQ(t.cmd.GetArrayCommand().GetSize(), VRKAppCommandRowCount());
  // Declared outside the loop because the checks after it use the final value as the first index
  // past the end.
  int i = 0;
  for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows()) {
    const CVRKAppCommandEntity* e = t.cmd.GetAppCommandEntity(i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetID(), row.wID) << i;
    // The array and the indexed getter must hand out the same objects, not copies.
    EXPECT_EQ(t.cmd.GetArrayCommand().GetAt(i), e);
    ++i;
  }
  EXPECT_EQ(t.cmd.GetAppCommandEntity(i), nullptr);
  EXPECT_EQ(t.cmd.GetAppCommandEntity(-1), nullptr);
  EXPECT_EQ(t.cmd.GetOrvane(), &t.c.map);
  ASSERT_NE(t.cmd.GetManyUseManager(), nullptr);
  // The fixture set its manager before Create, so this path shows that Create did not put another
  // one in its place.
  EXPECT_EQ(t.cmd.GetManyUseManager()->GetFilePath(), t.ManyUseFile());
}

TEST(AppCommandCatalogue, DefinitionsAreFilledFromTheirRows) {
  Catalogue t;
  // The braces give the number the exact type of the lookup by code, as opposed to the lookup by
  // name and operand count.
  const CVRKAppCommandEntity* load = t.cmd.Find(quint16{0x1030});
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->GetName(), L("LOAD="));
  EXPECT_EQ(load->GetDisplayName(), L("="));
  EXPECT_EQ(load->GetGroupCode(), 4);
  EXPECT_EQ(load->GetCommandType(), 5);
  EXPECT_EQ(load->GetOpSize(), 2);
  EXPECT_EQ(load->GetStep(), 5);

  const CVRKAppCommandEntity* mtipt = t.cmd.Find(quint16{0x700B});
  ASSERT_NE(mtipt, nullptr);
  EXPECT_EQ(mtipt->GetDesc(), L("MoTion Linear Interpolation"));
  EXPECT_EQ(mtipt->GetRangeMinValue(2), 1);
  EXPECT_EQ(mtipt->GetRangeMaxValue(3), 65535);
  // Operand indices start at 0 while the headings in the text start at OP1, so index 0 reads the
  // OP1 piece.
  EXPECT_EQ(mtipt->GetUseForDevice(0), L("OP1 INT"));

  const CVRKAppCommandEntity* end = t.cmd.Find(quint16{0xFFFF});
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->GetIsOutputCommand(), 1);
  EXPECT_EQ(end->GetIsOnlyThisCommand(), 1);
}

TEST(AppCommandCatalogue, OnlyListedCodesAreKept) {
  const struct {
    const char* what;
    CWordArray ids;
    std::vector<quint16> kept;
  } cases[] = {
      {"plain and section LOAD", Ids({0x0010, 0x0090}), {0x0010, 0x0090}},
      {"table order, not list order", Ids({0x2003, 0xFFFF, 0x0010}), {0x0010, 0xFFFF, 0x2003}},
      {"unknown codes are ignored", Ids({0x1111, 0x2003, 0xABCD}), {0x2003}},
      {"a repeated code gives one entry", Ids({0x2003, 0x2003}), {0x2003}},
      {"no known code", Ids({0x1111}), {}},
      {"empty list", Ids({}), {}},
  };
  // The list only selects and the table sets the order. The codes 0x2003, 0xFFFF and 0x0010 come
  // out as 0x0010, 0xFFFF and 0x2003, which also shows that the table is not sorted by code.
  for (const auto& e : cases) {
    SCOPED_TRACE(e.what);
    Catalogue t(100, e.ids);
    // A wrong count ends the test here, before the loop below reads an entry that may not exist.
    ASSERT_EQ(t.cmd.GetAppCommandEntityCount(), static_cast<int>(e.kept.size()));
    for (std::size_t i = 0; i < e.kept.size(); ++i)
      EXPECT_EQ(t.cmd.GetAppCommandEntity(static_cast<int>(i))->GetID(), e.kept[i]);
  }
}

TEST(AppCommandCatalogue, WithoutInstructionsEveryAnalysisFails) {
  Catalogue t(100, Ids({}));
  // END is a correct line in the full catalogue, so only the empty list can be the reason for this
  // failure.
  EXPECT_EQ(t.cmd.AppCommandAnal(L("END")), 0);
  EXPECT_EQ(t.cmd.GetLastError(), L("END Confirm whether the instruction grammar is correct or not."));

  CVRKAppCommand noList;
  // Set before Create so that the object works with the file in the fixture's temporary folder.
  noList.SetManyUseManager(std::make_unique<CVRKManyUseManager>(t.ManyUseFile()));
  // A null list is accepted and selects nothing, just like an empty one.
  noList.Create(nullptr, &t.c.map);
  EXPECT_EQ(noList.GetAppCommandEntityCount(), 0);
}

TEST(AppCommandCatalogue, CreatingAgainRebuildsTheCatalogue) {
  Catalogue t;
  // Makes the state point to an entry and operands of the old catalogue, which must not be
  // reachable after the rebuild.
  ASSERT_EQ(t.cmd.AppCommandAnal(L("MOV D0 D1")), 1);
  const CWordArray ids = Ids({0x0010, 0xFFFF});
  // The result is 0 although the catalogue is built, so 0 must not be read as a failure.
  EXPECT_EQ(t.cmd.Create(&ids, &t.c.map), 0);
  EXPECT_EQ(t.cmd.GetAppCommandEntityCount(), 2);
  // Nothing of the old catalogue is still described.
  EXPECT_EQ(t.cmd.GetAppCommandEntity(), nullptr);
  EXPECT_EQ(t.cmd.GetOperand().GetSize(), 0);
}

// ---------------------------------------------------------------------------
// Lookups

TEST(AppCommandCatalogue, PlainAndSectionCodesShareTheirName) {
  Catalogue t(100, Ids({0x0010, 0x0090}));
  CVRKAppCommandEntity* plain = t.cmd.GetAppCommandEntity(0);
  CVRKAppCommandEntity* section = t.cmd.GetAppCommandEntity(1);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(plain->GetName(), L("LOAD"));
  EXPECT_EQ(section->GetName(), L("LOAD"));
  // Both entries fit this name and count, and the lookup returns the first of them in table order.
  // The section entry is reached by its code.
  EXPECT_EQ(t.cmd.Find(L("LOAD"), 1), plain);
  EXPECT_EQ(t.cmd.Find(quint16{0x0010}), plain);
  EXPECT_EQ(t.cmd.Find(quint16{0x0090}), section);
  // A code that was not listed is not found.
  EXPECT_EQ(t.cmd.Find(quint16{0x0011}), nullptr);
}

TEST(AppCommandCatalogue, FindByNameAndOperandCount) {
  Catalogue t;
  const struct {
    const char* name;
    int count;
    int id;  // -1: not found
    const char* error;
  } cases[] = {
      {"=", 2, 0x1030, ""},
      {"LOAD=", 2, 0x1030, ""},
      {"<=", 2, 0x1035, ""},
      {"DOR<=", 2, 0x1245, ""},
      {"MOV", 2, 0x2003, ""},
      {"END", 0, 0xFFFF, ""},
      // FCALL and FUNC take any number of arguments.
      {"FCALL", 7, 0x0904, ""},
      {"FUNC", 0, 0x0905, ""},
      {"=", 3, -1, kOperandIncorrect},
      {"MOV", 1, -1, kOperandIncorrect},
      {"CALL", 2, -1, kOperandIncorrect},
      {"XYZ", 1, -1, "XYZ This instruction is unable to use. "},
      // Names are compared with their case.
      {"mov", 2, -1, "mov This instruction is unable to use. "},
      {"", 0, -1, " This instruction is unable to use. "},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(std::string(e.name) + "/" + std::to_string(e.count));
    const CVRKAppCommandEntity* found = t.cmd.Find(L(e.name), e.count);
    // The error is compared only for names that are not found. The empty texts in the other cases
    // are not checked.
    if (e.id < 0) {
      EXPECT_EQ(found, nullptr);
      EXPECT_EQ(t.cmd.GetLastError(), L(e.error));
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->GetID(), e.id);
    }
  }
}

TEST(AppCommandCatalogue, FindByCodeLeavesTheLastError) {
  Catalogue t;
  // Leaves an error text behind on purpose. The two lookups by code that follow, one failing and
  // one succeeding, must both leave it unchanged.
  EXPECT_EQ(t.cmd.Find(L("XYZ"), 0), nullptr);
  EXPECT_EQ(t.cmd.Find(quint16{0x1111}), nullptr);
  EXPECT_NE(t.cmd.Find(quint16{0x2003}), nullptr);
  EXPECT_EQ(t.cmd.GetLastError(), L("XYZ This instruction is unable to use. "));
}

// ---------------------------------------------------------------------------
// Frequently used instructions

QByteArray Record(qint32 id, const char* name) {
  // The record is written by the same class that the manager uses, so the test does not depend on
  // the byte layout.
  CVRKManyUseCommand command(id, L(name));
  QByteArray record;
  command.MakeDataToBin(record);
  return record;
}

TEST(AppCommandCatalogue, ManyUseMarksFollowTheFile) {
  // Does not use the Catalogue fixture, because the file has to exist and be loaded before Create
  // runs.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("MNUSECMD.BIN"));
  {
    // The file closes at the end of this block, which puts the records on disk before Load reads
    // them.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Record(0x2003, "MOV") + Record(0xFFFF, "END"));
  }
  devmap_test::OperandController c;
  CVRKAppCommand cmd;
  cmd.SetManyUseManager(std::make_unique<CVRKManyUseManager>(file));
  // Create keeps a manager that was set and does not load it again.
  ASSERT_EQ(cmd.GetManyUseManager()->Load(), 1);
  const CWordArray ids = AllIds();
  // Create sets the marks of the entries from the loaded list, so loading after it would come too
  // late.
  cmd.Create(&ids, &c.map);
  EXPECT_EQ(cmd.GetManyUseManager()->GetSize(), 2);

  for (int i = 0; i < cmd.GetAppCommandEntityCount(); ++i) {
    const CVRKAppCommandEntity* e = cmd.GetAppCommandEntity(i);
    const bool marked = e->GetID() == 0x2003 || e->GetID() == 0xFFFF;
    EXPECT_EQ(e->GetManyUseCommand(), marked ? 1 : 0) << e->GetName().toStdString();
  }

  // Adding goes to the file; the mark is the caller's business.
  EXPECT_EQ(cmd.AddManyUseCommand(0x3003, L("ADD")), 1);
  // The new instruction is in the list, but its entry keeps the value from Create until someone
  // calls SetManyUseCommand.
  EXPECT_EQ(cmd.Find(quint16{0x3003})->GetManyUseCommand(), 0);
  // A second manager on the same file shows what was really written: 2 records + 1 = 3.
  CVRKManyUseManager reread(file);
  ASSERT_EQ(reread.Load(), 1);
  EXPECT_EQ(reread.GetSize(), 3);

  EXPECT_EQ(cmd.DeleteManyUseCommand(0x2003), 1);
  EXPECT_EQ(cmd.DeleteManyUseCommand(0x2003), 0);  // no longer listed
  EXPECT_EQ(cmd.GetManyUseManager()->GetSize(), 2);

  // Unlike adding, this also changes the entries: the file is deleted, the list is emptied and the
  // marks are cleared.
  EXPECT_EQ(cmd.DeleteAllManyUseCommand(), 1);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(cmd.GetManyUseManager()->GetSize(), 0);
  for (int i = 0; i < cmd.GetAppCommandEntityCount(); ++i)
    EXPECT_EQ(cmd.GetAppCommandEntity(i)->GetManyUseCommand(), 0);
}

TEST(AppCommandCatalogue, ManyUseFailuresAreReported) {
  Catalogue t;
  // Adding creates the file, which the test needs in order to remove it and put a folder in its
  // place.
  ASSERT_EQ(t.cmd.AddManyUseCommand(0x2003, L("MOV")), 1);
  t.cmd.Find(quint16{0x2003})->SetManyUseCommand(1);

  // The file has become a folder: nothing can be written or deleted.
  ASSERT_TRUE(QFile::remove(t.ManyUseFile()));
  ASSERT_TRUE(QDir().mkdir(t.ManyUseFile()));
  // A failed write must also take the new instruction out of the list again, or the size checked
  // below would be 2.
  EXPECT_EQ(t.cmd.AddManyUseCommand(0x3003, L("ADD")), 0);
  EXPECT_EQ(t.cmd.DeleteManyUseCommand(0x2003), 0);
  EXPECT_EQ(t.cmd.DeleteAllManyUseCommand(), 0);
  // The list and the marks stay as they were.
  EXPECT_EQ(t.cmd.GetManyUseManager()->GetSize(), 1);
  EXPECT_EQ(t.cmd.Find(quint16{0x2003})->GetManyUseCommand(), 1);

  // Before Create there is no list to change.
  CVRKAppCommand empty;
  // Without a manager, adding and deleting one instruction fail, but deleting all succeeds because
  // there is nothing to delete.
  EXPECT_EQ(empty.AddManyUseCommand(0x2003, L("MOV")), 0);
  EXPECT_EQ(empty.DeleteManyUseCommand(0x2003), 0);
  EXPECT_EQ(empty.DeleteAllManyUseCommand(), 1);
}

}  // namespace
