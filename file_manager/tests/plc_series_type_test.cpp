/*
 * Checks how the list of controllers is read from one XML file into separate lists of series and
 * types, how both are walked and searched, and what a failed load leaves behind. The fixture
 * writes the sample list to a temporary folder and loads it before each of its tests. Further
 * tests provoke the loading failures, each with its own message, and show that a failed reload
 * keeps the lists read before.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <tuple>
#include <vector>

#include "file_manager/core/VRKFileManagerMessages.h"
#include "file_manager/core/VRKPLCList.h"
#include "file_manager/core/VRKPLCSeriesType.h"
#include "foundation/messages/testing/scoped_message_catalogue.h"
#include "foundation/shared_data/VRKFileDirUtility.h"
#include "platform/testing/test_support.h"

namespace {

using kv::testing::ScopedMessageCatalogue;

// Six SERIESINFO and seven TYPEINFO elements, and the tests rely on these counts and their order.
// The type without a name is counted among the seven but does not appear under series 0x8A. OTHER
// goes into neither list.
const QByteArray kControllerList = R"(<?xml version="1.0" encoding="UTF-8"?>
<VRKLIST>
  <SERIESINFO series="8A" name="A Series"/>
  <SERIESINFO series="82" name="S Series">
    <TYPEINFO name="K16" series="82" type="41"/>
  </SERIESINFO>
  <TYPEINFO name="K16" series="8A" type="41"/>
  <TYPEINFO name="K32" series="8a" type="42"/>
  <TYPEINFO name="K16" series="8A" type="43"/>
  <TYPEINFO name="in a series" series="8A" type="45"/>
  <TYPEINFO name="half" series="8A"/>
  <TYPEINFO series="8A" type="46"/>
  <SERIESINFO series="123" name="Long code"/>
  <SERIESINFO series="90"/>
  <SERIESINFO name="no code"/>
  <SERIESINFO series="A0" name="TYPEINFO inside"/>
  <OTHER series="8A" name="ignored"/>
</VRKLIST>
)";

class ControllerList : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.filePath(QStringLiteral("VRKLIST.XML"));
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kControllerList);
    // Closing writes out the buffered bytes, so the load below sees the whole file.
    file.close();
    // An ASSERT that fails in SetUp() keeps the test body from running on an empty list.
    ASSERT_EQ(list_.LoadSeriesTypeList(path_), 1);
  }

  QTemporaryDir dir_;
  QString path_;
  CVRKPLCSeriesType list_;
};

using SeriesRow = std::tuple<std::string, int, int>;     // name, code, valid
using TypeRow = std::tuple<std::string, int, int, int>;  // name, series, type, valid

TEST_F(ControllerList, SeriesLinesInFileOrder) {
  std::vector<SeriesRow> rows;
  // The list itself remembers the position between the calls, so a walk has to begin with
  // GetFirstSeries().
  for (CVRKPLCSeries* s = list_.GetFirstSeries(); s != nullptr; s = list_.GetNextSeries()) {
    rows.emplace_back(s->name.toStdString(), s->code, s->valid);
  }
  EXPECT_EQ(rows, (std::vector<SeriesRow>{{"A Series", 0x8A, 1},
                                          {"S Series", 0x82, 1},
                                          {"Long code", 0x12, 1},           // the first two digits
                                          {"", 0x90, 0},                    // code without name: kept, not valid
                                          {"", 0, 0},                       // no "series" on the line
                                          {"TYPEINFO inside", 0xA0, 1}}));  // both words: a series
  EXPECT_EQ(list_.GetNextSeries(), nullptr);
}

TEST_F(ControllerList, TypeLinesAreNeverReadAsSeries) {
  EXPECT_EQ(list_.GetSeriesList().size(), 6u);
  EXPECT_EQ(list_.GetTypeList().size(), 7u);
  // "TYPEINFO inside" has the other element's word in its name attribute and must still count as a
  // series.
  for (const auto& series : list_.GetSeriesList()) EXPECT_TRUE(series->line.contains(QLatin1String("SERIESINFO")));
  EXPECT_EQ(list_.FindSeries(QStringLiteral("K16")), nullptr);
}

TEST_F(ControllerList, TypesOfOneSeriesInFileOrder) {
  std::vector<TypeRow> rows;
  // The series code is passed again at every step, because the types of all series share one list.
  // The type with code 0x82 at its start is skipped here.
  for (CVRKPLCType* t = list_.GetFirstType(0x8A); t != nullptr; t = list_.GetNextType(0x8A)) {
    rows.emplace_back(t->name.toStdString(), t->seriesCode, t->typeCode, t->valid);
    // Loading leaves the path empty; it is filled only when a controller is chosen.
    EXPECT_TRUE(t->deviceInfoPath.isEmpty());
  }
  EXPECT_EQ(rows, (std::vector<TypeRow>{{"K16", 0x8A, 0x41, 1},
                                        {"K32", 0x8A, 0x42, 1},  // lower-case hex digits
                                        {"K16", 0x8A, 0x43, 1},
                                        {"in a series", 0x8A, 0x45, 1},
                                        {"half", 0x8A, 0, 0}}));  // type code missing
  EXPECT_EQ(list_.GetNextType(0x8A), nullptr);

  // This type is nested inside its SERIESINFO element, while the others stand beside theirs. Its
  // series comes from its own attribute.
  CVRKPLCType* only = list_.GetFirstType(0x82);
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->typeCode, 0x41);
  EXPECT_EQ(list_.GetNextType(0x82), nullptr);
  EXPECT_EQ(list_.GetFirstType(0x55), nullptr);
}

TEST_F(ControllerList, FindTypeTellsTheSameNameInTwoSeriesApart) {
  CVRKPLCType* inA = list_.FindType(0x8A, QStringLiteral("K16"));
  CVRKPLCType* inS = list_.FindType(0x82, QStringLiteral("K16"));
  ASSERT_NE(inA, nullptr);
  ASSERT_NE(inS, nullptr);
  EXPECT_NE(inA, inS);
  EXPECT_EQ(inA->seriesCode, 0x8A);
  EXPECT_EQ(inA->typeCode, 0x41);  // the first of two with that name
  EXPECT_EQ(inS->seriesCode, 0x82);
  // Series 0x90 is in the list but has no types, so the name alone is not enough for a match.
  EXPECT_EQ(list_.FindType(0x90, QStringLiteral("K16")), nullptr);
  EXPECT_EQ(list_.FindType(0x8A, QStringLiteral("k16")), nullptr);
}

TEST_F(ControllerList, FindSeriesByExactName) {
  CVRKPLCSeries* series = list_.FindSeries(QStringLiteral("A Series"));
  ASSERT_NE(series, nullptr);
  // 138 is 0x8A: 8 x 16 + 10.
  EXPECT_EQ(series->code, 138);
  EXPECT_EQ(list_.FindSeries(QStringLiteral("a series")), nullptr);
  EXPECT_EQ(list_.FindSeries(QStringLiteral("A")), nullptr);
}

TEST_F(ControllerList, ReadingAgainReplacesTheLists) {
  // SetUp() has already loaded the file once. Appending instead of replacing would give 12 series
  // and 14 types.
  ASSERT_EQ(list_.LoadSeriesTypeList(path_), 1);
  EXPECT_EQ(list_.GetSeriesList().size(), 6u);
  EXPECT_EQ(list_.GetTypeList().size(), 7u);
}

TEST(ControllerListPath, IsInTheProgramsXmlFolder) {
  // The folder name is appended directly, so the program's directory must end with its separator.
  EXPECT_EQ(CVRKPLCSeriesType::DefaultListPath(),
            CVRKFileDirUtility().GetExeModuleDirectory() + QStringLiteral("XML/VRKLIST.XML"));
}

class ListReaderThatCannotBeMade : public CVRKPLCSeriesType {
 public:
  // Gives 0 to make the load fail before any file is opened, whatever the file contains.
  int Create() override { return 0; }
};

struct ListFailureCase {
  const char* name;
  QByteArray content;  // empty: no file
  // Selects the reader whose Create() fails instead of the normal one.
  bool readerFails;
  int message;
};

class ControllerListFailure : public ::testing::TestWithParam<ListFailureCase> {};

TEST_P(ControllerListFailure, ShowsItsNumberedMessageAndGivesZero) {
  const ListFailureCase& c = GetParam();
  ScopedMessageCatalogue catalogue({{100, QStringLiteral("Kelvarion")},
                                    {6020, QStringLiteral("reader")},
                                    {6021, QStringLiteral("load")},
                                    {6022, QStringLiteral("empty")}});
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("VRKLIST.XML"));
  // In the "Missing" case no file is created. Otherwise the QFile is closed at the end of this
  // block, before the list is loaded.
  if (!c.content.isEmpty()) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
  }

  kv::testing::ScopedMessageBoxes boxes;
  ListReaderThatCannotBeMade failing;
  CVRKPLCSeriesType normal;
  CVRKPLCSeriesType& list = c.readerFails ? failing : normal;
  EXPECT_EQ(list.LoadSeriesTypeList(path), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  QString expected;
  ASSERT_EQ(CVRKMessageStr().VRKGetMessage(expected, c.message), 1);
  EXPECT_EQ(boxes.shown()[0].text, expected);
  EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Kelvarion"));
  EXPECT_EQ(boxes.shown()[0].buttons, kv::Buttons::Ok);
  // After a failed first load both walks end at once with nullptr.
  EXPECT_EQ(list.GetFirstSeries(), nullptr);
  EXPECT_EQ(list.GetFirstType(0x8A), nullptr);
}

// The first case uses the good list, so only the reader can be the cause. In "Malformed" the
// SERIESINFO element is not closed.
INSTANTIATE_TEST_SUITE_P(
    Situations, ControllerListFailure,
    ::testing::Values(ListFailureCase{"ReaderNotMade", kControllerList, true, VRKFileManagerMessages::kListReaderNotCreated},
                      ListFailureCase{"Missing", QByteArray(), false, VRKFileManagerMessages::kListNotLoaded},
                      ListFailureCase{"Malformed", "<VRKLIST><SERIESINFO series=\"8A\" name=\"A\"></VRKLIST>", false,
                                  VRKFileManagerMessages::kListNotLoaded},
                      ListFailureCase{"EmptyRoot", "<VRKLIST>\n</VRKLIST>\n", false,
                                  VRKFileManagerMessages::kListEmpty}),
    [](const ::testing::TestParamInfo<ListFailureCase>& p) { return std::string(p.param.name); });

TEST(ControllerListFailureKeepsEarlierLists, AFailedReloadLeavesTheListsAlone) {
  ScopedMessageCatalogue catalogue({{100, QStringLiteral("Kelvarion")}, {6021, QStringLiteral("load")}});
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("VRKLIST.XML"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kControllerList);
  }
  CVRKPLCSeriesType list;
  ASSERT_EQ(list.LoadSeriesTypeList(path), 1);
  kv::testing::ScopedMessageBoxes boxes;
  // The load fails before the lists are replaced, so the six series of the first load are still
  // there.
  EXPECT_EQ(list.LoadSeriesTypeList(dir.filePath(QStringLiteral("gone.xml"))), 0);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(list.GetSeriesList().size(), 6u);
}

TEST(PLCListRecord, KeepsItsFourValues) {
  CVRKPLCList entry(QStringLiteral("K16"), 0x8A, 3, QStringLiteral("note"));
  EXPECT_EQ(entry.GetName(), QStringLiteral("K16"));
  EXPECT_EQ(entry.GetSeries(), 0x8A);
  EXPECT_EQ(entry.GetIndex(), 3);
  EXPECT_EQ(entry.GetNote(), QStringLiteral("note"));
}

}  // namespace
