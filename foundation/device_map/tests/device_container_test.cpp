/*
 * Checks how a device map finds devices, judges variable names and comments, reports errors and
 * keeps its value image, lists and ids. Many tests build the Controller fixture, fetch entities
 * from its map and compare pointers, since one device is expected to have one entity. Refusals
 * leave a code or a text in the map, so tests clear or seed the code before a call. The text
 * language belongs to the class and not to one map, so a test that forces it has to put it back to
 * -1. The last test drives a range against a hand-made list of groups.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include <vector>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/device_map/VRKDeviceRange.h"
#include "foundation/device_map/testing/device_map_fixture.h"

using devmap_test::Controller;
using devmap_test::Definition;

namespace {

// Forces the language of the error texts for one test.
class ScopedErrorLanguage {
 public:
  // The language is a static setting: 0 gives English, 1 Korean, and -1 follows the system.
  // Without the reset in the destructor a forced language would carry over into later tests of the
  // same process.
  explicit ScopedErrorLanguage(int language) { CVRKDeviceContainer::SetErrorTextLanguage(language); }
  ~ScopedErrorLanguage() { CVRKDeviceContainer::SetErrorTextLanguage(-1); }
  ScopedErrorLanguage(const ScopedErrorLanguage&) = delete;
  ScopedErrorLanguage& operator=(const ScopedErrorLanguage&) = delete;
};

// Entry i is the text of code (i + 1) * 10, so the order matters: index 4 belongs to code 50.
// kKorean has to keep the same order, since one index serves both tables.
const char16_t* const kEnglish[] = {
    u"You should insert any of alphabets in the first letter of variable name.",
    u"You are not able to use space in variable name.",
    u"You are only able to use alphabet, numbers and underscore(_) in variable name.",
    u"The same variable name has been registered in another device.",
    u"This device is unable to use. Please confirm the available device range.",
    u"You are able to use up to twenty letters in variable name.",
    u"The letter can be used in comment on variable is up to thirty.",
    u"This address is incorrect device range.",
    u"You have not inserted neither variable name nor comment on the variable..",
};

const char16_t* const kKorean[] = {
    u"변수명의 첫문자는 영문자로 되어야 합니다.",
    u"변수명에 빈칸(Space)은 사용될 수 없습니다.",
    u"변수명은 영문자, 숫자, 언더바(_)로만 작성할 수 있습니다.",
    u"동일한 변수명이 다른 디바이스에 등록되어 있습니다.",
    u"사용할 수 없는 디바이스입니다. 사용할 수 있는 디바이스 범위를 확인하십시오. ",
    u"변수명은 최대 20자 이내로 사용할 수 있습니다.",
    u"변수 설명은 최대 30자 이내로 사용할 수 있습니다.",
    u"올바른 디바이스 범위의 주소가 아닙니다.",
    u"변수명과 변수 설명이 모두 입력 되지 않았습니다..",
};

TEST(DeviceContainer, ErrorTextsInEnglishAndKorean) {
  CVRKDeviceContainer map(1, 100);
  {
    ScopedErrorLanguage english(0);
    for (int i = 0; i < 9; ++i) {
      const int id = (i + 1) * 10;
      EXPECT_EQ(CVRKDeviceContainer::LoadErrorString(id), QString::fromUtf16(kEnglish[i])) << id;
      map.SetErrorCode(id);
      EXPECT_EQ(map.GetErrorCode(), id);
      EXPECT_EQ(map.GetErrorCodeString(), QString::fromUtf16(kEnglish[i])) << id;
    }
    EXPECT_EQ(CVRKDeviceContainer::LoadErrorString(11), QString());
  }
  {
    ScopedErrorLanguage korean(1);
    for (int i = 0; i < 9; ++i) {
      const int id = (i + 1) * 10;
      map.SetErrorCode(id);
      EXPECT_EQ(map.GetErrorCodeString(), QString::fromUtf16(kKorean[i])) << id;
    }
  }
  // By default the texts follow the system's language.
  const bool korean = QLocale::system().language() == QLocale::Korean;
  // Both scoped objects are gone here, so the setting is back at -1 and the expected table depends
  // on the machine running the test.
  EXPECT_EQ(CVRKDeviceContainer::LoadErrorString(50), QString::fromUtf16(korean ? kKorean[4] : kEnglish[4]));
}

TEST(DeviceContainer, ConfirmVariable) {
  ScopedErrorLanguage english(0);
  // The first character is judged before the rest, so " ab" gives 10 and not 20. After it, the
  // first offending character from the left decides: "a b-c" meets the space and gives 20, "a-b c"
  // meets the hyphen and gives 30. An empty name passes this check.
  const struct {
    const char* name;
    int code;  // 0: passes
  } cases[] = {
      {"", 0},     {"a_1", 0},   {"Z", 0},     {"abc_DEF_09", 0}, {"1ab", 10},   {"_ab", 10},
      {" ab", 10}, {"ab c", 20}, {"ab-c", 30}, {"ab.c", 30},      {"a b-c", 20}, {"a-b c", 30},
  };
  for (const auto& e : cases) {
    SCOPED_TRACE(e.name);
    CVRKDeviceContainer map(1, 100);
    const int passed = map.ConfirmVariable(QString::fromLatin1(e.name));
    EXPECT_EQ(passed, e.code == 0 ? 1 : 0);
    EXPECT_EQ(map.GetErrorCode(), e.code);
    if (e.code) {
      EXPECT_EQ(map.GetErrorCodeString(), CVRKDeviceContainer::LoadErrorString(e.code));
    }
  }
  CVRKDeviceContainer map(1, 100);
  EXPECT_EQ(map.ConfirmVariable(QString::fromUtf8("a가")), 0) << "only ASCII letters";
  EXPECT_EQ(map.GetErrorCode(), 30);
  EXPECT_EQ(map.ConfirmVariable(QString::fromUtf8("가")), 0);
  EXPECT_EQ(map.GetErrorCode(), 10);
}

// The comment is counted as the project file stores it: 30 bytes of the
// code page, where a Korean character takes two.
TEST(DeviceContainer, ConfirmLengths) {
  const QString korean15(15, QChar(0xAC00));
  // The edges: 28 letters and one syllable take 28 + 2 = 30 bytes and pass; 29 letters and one
  // syllable take 31 and fail, although they are 30 characters. When name and comment are both too
  // long the result is 60, so the name is judged first.
  const struct {
    int nameLength;
    QString comment;
    int code;
  } cases[] = {{0, QString(), 0},
               {20, korean15, 0},
               {20, QString(30, QLatin1Char('c')), 0},
               {20, QString(28, QLatin1Char('c')) + QChar(0xAC00), 0},
               {21, QString(), 60},
               {21, QString(16, QChar(0xAC00)), 60},
               {20, QString(16, QChar(0xAC00)), 70},
               {0, QString(30, QChar(0xAC00)), 70},
               {0, QString(31, QLatin1Char('c')), 70},
               {0, QString(29, QLatin1Char('c')) + QChar(0xAC00), 70},
               {0, QStringLiteral("a") + QChar(0x0E01), 70}};  // no code-page form: stored cut
  for (const auto& e : cases) {
    SCOPED_TRACE(::testing::Message() << e.nameLength << "/" << e.comment.toStdString());
    CVRKDeviceContainer map(1, 100);
    const int passed = map.ConfirmDeviceLength(QString(e.nameLength, QLatin1Char('a')), e.comment);
    EXPECT_EQ(passed, e.code == 0 ? 1 : 0);
    EXPECT_EQ(map.GetErrorCode(), e.code);
  }

  CVRKDeviceContainer map(1, 100);
  EXPECT_EQ(map.ConfirmVarCommentMinLength(QString(), QString()), 0);
  EXPECT_EQ(map.GetErrorCode(), 90);
  // Cleared so that the 0 read at the end shows that neither accepted call recorded a code.
  map.SetErrorCode(0);
  EXPECT_EQ(map.ConfirmVarCommentMinLength(QStringLiteral("a"), QString()), 1);
  EXPECT_EQ(map.ConfirmVarCommentMinLength(QString(), QStringLiteral("c")), 1);
  EXPECT_EQ(map.GetErrorCode(), 0);
}

// A refused comment says what was refused: more than thirty characters the
// numbered text, a comment within thirty characters over the field's bytes
// and one holding a character the code page lacks (named) texts of their
// own, all under code 70; each in the language of the texts.
TEST(DeviceContainer, ACommentRefusalSaysWhatWasRefused) {
  // How the text is chosen: 31 letters exceed the character limit; 16 syllables are within it but
  // take 32 bytes; 29 letters and a syllable are 30 characters but 31 bytes. A character without a
  // code is reported ahead of the length, so the 41-character comment ending in U+4EEC names that
  // character.
  const struct {
    const char* name;
    QString comment;
    int language;
    QString text;
  } cases[] = {
      {"thirty-one letters", QString(31, QLatin1Char('c')), 0,
       QStringLiteral("The letter can be used in comment on variable is up to thirty.")},
      {"sixteen syllables", QString(16, QChar(0xAC00)), 0,
       QStringLiteral("The comment on the variable is too long: it is kept in 30 bytes, and a Korean character takes two.")},
      {"a limit inside a syllable", QString(29, QLatin1Char('c')) + QChar(0xAC00), 0,
       QStringLiteral("The comment on the variable is too long: it is kept in 30 bytes, and a Korean character takes two.")},
      {"won sign", QStringLiteral("pump \u20A9"), 0,
       QStringLiteral("The comment on the variable cannot hold the character \"\u20A9\" (U+20A9): the project file has no "
                      "code for it.")},
      {"a character named before the length", QString(40, QLatin1Char('c')) + QStringLiteral("\u4EEC"), 0,
       QStringLiteral("The comment on the variable cannot hold the character \"\u4EEC\" (U+4EEC): the project file has no "
                      "code for it.")},
      {"Korean texts", QStringLiteral("caf\u00E9"), 1,
       QStringLiteral("변수 설명에 \"\u00E9\" (U+00E9) 문자는 사용할 수 없습니다. 프로젝트 파일에 저장할 수 없는 문자입니다.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CVRKDeviceContainer::SetErrorTextLanguage(c.language);
    CVRKDeviceContainer map(1, 100);
    EXPECT_EQ(map.ConfirmDeviceLength(QStringLiteral("PUMP"), c.comment), 0);
    EXPECT_EQ(map.GetErrorCode(), 70);
    EXPECT_EQ(map.GetErrorCodeString(), c.text);
  }
  // EXPECT lets the loop go on after a failure, so this reset is reached and later tests get the
  // default language.
  CVRKDeviceContainer::SetErrorTextLanguage(-1);
}

TEST(DeviceContainer, DuplicateVariableNames) {
  Controller c;
  CObArray variables;
  c.map.SetArrayVariable(&variables);
  CVRKDeviceEntity* d1 = c.map.GetDeviceEntity(QStringLiteral("D0001"), 0);
  CVRKDeviceEntity* d2 = c.map.GetDeviceEntity(QStringLiteral("D0002"), 0);
  CVRKDeviceEntity* uw = c.map.GetDeviceEntity(QStringLiteral("UW1001"), 0);  // linked to D0001
  ASSERT_TRUE(d1 && d2 && uw);
  d1->SetVariable(QStringLiteral("Speed"));
  // The name has to be set first: the list takes an entity by the texts it has at the time of the
  // call.
  c.map.AddVariableDeviceEntity(d1);

  // The result reads the other way round from the method's name: 1 means the name is free for this
  // device, 0 means another device has it, with code 40 recorded.
  EXPECT_EQ(c.map.IsDuplicateVariableName(d2, QString()), 1);
  EXPECT_EQ(c.map.IsDuplicateVariableName(d1, QStringLiteral("Speed")), 1) << "not against itself";
  EXPECT_EQ(c.map.IsDuplicateVariableName(uw, QStringLiteral("Speed")), 1) << "UW1001 is D0001";
  EXPECT_EQ(c.map.IsDuplicateVariableName(d2, QStringLiteral("speed")), 1) << "case counts";
  EXPECT_EQ(c.map.IsDuplicateVariableName(d2, QStringLiteral("Speed")), 0);
  EXPECT_EQ(c.map.GetErrorCode(), 40);

  // An entry listed through its UW twin is still the same device.
  variables.RemoveAll();
  variables.Add(uw);
  c.map.SetErrorCode(0);
  EXPECT_EQ(c.map.IsDuplicateVariableName(d1, QStringLiteral("Speed")), 1);
  // The listed UW1001 shows the name stored in D0001, so D0002 still meets a duplicate.
  EXPECT_EQ(c.map.IsDuplicateVariableName(d2, QStringLiteral("Speed")), 0);

  // Without a variable list nothing is a duplicate.
  CVRKDeviceContainer bare(1, 100);
  EXPECT_EQ(bare.IsDuplicateVariableName(d2, QStringLiteral("Speed")), 1);
}

TEST(DeviceContainer, VariableListFollowsTheTexts) {
  Controller c;
  CVRKDeviceEntity* d = c.map.GetDeviceEntity(QStringLiteral("D0003"), 0);
  ASSERT_NE(d, nullptr);
  d->SetComment(QStringLiteral("only a comment"));
  EXPECT_EQ(c.map.AddVariableDeviceEntity(d), 1) << "no list yet: nothing happens";

  CObArray variables;
  c.map.SetArrayVariable(&variables);
  EXPECT_EQ(c.map.GetArrayVariable(), &variables);
  c.map.AddVariableDeviceEntity(d);
  c.map.AddVariableDeviceEntity(d);
  EXPECT_EQ(variables.GetSize(), 1);
  // With both texts empty the same call takes the entity out again, so it serves for adding and
  // for removing, depending on the texts at that moment.
  d->SetComment(QString());
  c.map.AddVariableDeviceEntity(d);
  EXPECT_EQ(variables.GetSize(), 0);
  EXPECT_EQ(c.map.AddVariableDeviceEntity(nullptr), 1);
}

TEST(DeviceContainer, FailedLookupsLeaveText50AndKeepTheCode) {
  ScopedErrorLanguage english(0);
  Controller c;
  const QString text50 = CVRKDeviceContainer::LoadErrorString(50);

  // The address does not parse: the group records 80, the map's text is 50.
  c.map.SetErrorCode(0);
  EXPECT_EQ(c.map.GetDeviceEntity(QStringLiteral("D10012"), 0), nullptr);
  EXPECT_EQ(c.map.GetErrorCode(), 80);
  EXPECT_EQ(c.map.GetErrorCodeString(), text50);

  // No group takes the name or the code: the code stays as it was.
  const struct {
    const char* what;
    CVRKDeviceEntity* entity;
  } misses[] = {
      {"unknown symbol", c.map.GetDeviceEntity(QStringLiteral("Q0001"), 0)},
      {"symbol alone", c.map.GetDeviceEntity(QStringLiteral("D"), 0)},
      {"empty name", c.map.GetDeviceEntity(QString(), 1)},
      {"unknown code", c.map.GetDeviceEntity(0x55, 1)},
      {"address beyond the range", c.map.GetDeviceEntity(0xA8, 10000)},
  };
  for (const auto& m : misses) {
    SCOPED_TRACE(m.what);
    EXPECT_EQ(m.entity, nullptr);
  }
  // Code 60 is a marker: the failed lookup changes the text to that of code 50 but leaves the
  // number, so the two can name different errors until the code is set again.
  c.map.SetErrorCode(60);
  EXPECT_EQ(c.map.GetDeviceEntity(QStringLiteral("Q0001"), 0), nullptr);
  EXPECT_EQ(c.map.GetErrorCode(), 60);
  EXPECT_EQ(c.map.GetErrorCodeString(), text50);
  c.map.SetErrorCode(60);
  EXPECT_EQ(c.map.GetDeviceEntity(0x55, 1), nullptr);
  EXPECT_EQ(c.map.GetErrorCode(), 60);
  EXPECT_EQ(c.map.GetErrorCodeString(), text50);
}

// Groups are tried in the order they were added, and the first whose symbol begins the name
// decides alone, even if it then cannot read the address. A description with both D and DB
// therefore has to list DB first for DB names to be found.
TEST(DeviceContainer, EarlierGroupAnswersNamesThatStartWithItsSymbol) {
  Definition d = devmap_test::wordD();
  Definition db = devmap_test::wordD();
  db.wordCode = 0xA9;
  db.wordSymbol = QStringLiteral("DB");
  db.endAddr = QStringLiteral("0099");

  CVRKDeviceContainer dFirst(1, 100);
  devmap_test::add(dFirst, d);
  devmap_test::add(dFirst, db);
  dFirst.SetErrorCode(0);
  EXPECT_EQ(dFirst.GetDeviceEntity(QStringLiteral("DB10"), 0), nullptr) << "D claims DB10 and fails it";
  EXPECT_EQ(dFirst.GetErrorCode(), 80);
  EXPECT_NE(dFirst.GetDeviceEntity(0xA9, 10), nullptr) << "DB itself exists";

  CVRKDeviceContainer dbFirst(1, 100);
  devmap_test::add(dbFirst, db);
  devmap_test::add(dbFirst, d);
  CVRKDeviceEntity* entity = dbFirst.GetDeviceEntity(QStringLiteral("db10"), 0);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->GetName(), QStringLiteral("DB0010"));
  ASSERT_NE(dbFirst.GetDeviceEntity(QStringLiteral("D10"), 0), nullptr);
}

TEST(DeviceContainer, GeneralPurposeGroupAnswersLast) {
  Controller c;
  EXPECT_EQ(c.map.GetGroupCount(), 6) << "the UW/UB group is not among the groups";
  ASSERT_NE(c.map.GetGpDeviceGroup(), nullptr);
  EXPECT_EQ(c.map.IsNoUseUWUBDevice(), 0);

  // UB00053 is word 5, bit 3, which makes the flat address 5 * 16 + 3 = 83. The name, the flat
  // address and the word with its bit all have to reach one entity.
  CVRKDeviceEntity* byName = c.map.GetDeviceEntity(QStringLiteral("UB00053"), 1);
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(c.map.GetDeviceEntity(0x78, 83), byName);
  EXPECT_EQ(c.map.GetGpDeviceEntity(5, 3, 16, 1), byName);
  // The same word and bit under code 0x78 find nothing here, although the flat address 83 did.
  // Code that has a UW/UB word and bit has to go through GetGpDeviceEntity.
  EXPECT_EQ(c.map.GetDeviceEntity(0x78, 5, 3, 1), nullptr) << "word-number lookups skip the UW/UB group";
  EXPECT_EQ(c.map.AnalUploadCode(0xF8, "00005"), nullptr) << "so do uploaded operands";

  // Real devices behind UW/UB addresses.
  EXPECT_EQ(c.map.GetRealDeviceEntity(1012, 0, 1, 0), c.map.GetDeviceEntity(QStringLiteral("D12"), 0));
  EXPECT_EQ(c.map.GetRealDeviceEntity(5, 3, 16, 1), c.map.GetDeviceEntity(QStringLiteral("P0053"), 1));
  EXPECT_EQ(c.map.GetRealDeviceEntity(500, 0, 1, 0), nullptr);
  EXPECT_EQ(c.map.GetRealDeviceEntity(1500, 3, 16, 1), nullptr) << "the D range has no bit code";
}

TEST(DeviceContainer, LaterGeneralPurposeDefinitionReplacesTheFirst) {
  CVRKDeviceContainer map(1, 100);
  devmap_test::add(map, devmap_test::generalU());
  CVRKDeviceEntity* first = map.GetDeviceEntity(QStringLiteral("UW0001"), 0);
  ASSERT_NE(first, nullptr);

  // A definition with neither words nor bits in use still takes the place of the earlier one and
  // leaves the map without usable UW/UB devices.
  Definition none = devmap_test::generalU();
  none.wordUsed = 0;
  none.bitUsed = 0;
  devmap_test::add(map, none);
  EXPECT_EQ(map.IsNoUseUWUBDevice(), 1);
  EXPECT_EQ(map.GetDeviceEntity(QStringLiteral("UW0001"), 0), nullptr);
  // Callers hold plain pointers to entities, so replacing the group must not destroy the ones it
  // has handed out.
  EXPECT_EQ(first->GetName(), QStringLiteral("UW0001")) << "entities handed out stay valid";
}

TEST(DeviceContainer, GroupsRangesAndSymbols) {
  Controller c;
  EXPECT_EQ(c.map.GetGroupByIndex(-1), nullptr);
  EXPECT_EQ(c.map.GetGroupByIndex(6), nullptr);
  EXPECT_EQ(c.map.GetGroupByIndex(1)->GetWordSymbol(), QStringLiteral("D"));
  EXPECT_EQ(c.map.GetGroupByWordDeviceCode(0xA8), c.map.GetGroupByIndex(1));
  EXPECT_EQ(c.map.GetGroupByWordDeviceCode(0x55), nullptr);
  EXPECT_EQ(c.map.GetGroupByWordDeviceCode(-1), nullptr);

  // Preset to a value the T range does not contain, so the first call is seen to write both. The
  // calls without a matching symbol leave 0 and 255 in place, so a caller must preset its
  // variables to notice a miss.
  int start = -7;
  int end = -7;
  c.map.GetRange(QStringLiteral("T"), start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 255);
  c.map.GetRange(QStringLiteral("t"), start, end);  // exact text only
  c.map.GetRange(QStringLiteral("Q"), start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 255);

  CObject a;
  CObject b;
  CObject x;
  CObArray first;
  first.Add(&a);
  first.Add(&b);
  CObArray second;
  second.Add(&x);
  // Each list goes in front of the symbols already present and keeps its own order: a, b and then
  // x give x, a, b. A null list is ignored.
  c.map.AddSymbol(&first);
  c.map.AddSymbol(&second);
  c.map.AddSymbol(nullptr);
  ASSERT_EQ(c.map.GetSymbolCount(), 3);
  EXPECT_EQ(c.map.GetSymbol(0), &x);
  EXPECT_EQ(c.map.GetSymbol(1), &a);
  EXPECT_EQ(c.map.GetSymbol(2), &b);
  EXPECT_EQ(c.map.GetSymbol(3), nullptr);
}

TEST(DeviceContainer, IndexRegisterSymbolIsSearchedUntilFound) {
  CVRKDeviceContainer map(1, 100);
  map.SetIndexRegisterDeviceID(0xC0);
  devmap_test::add(map, devmap_test::wordD());
  // No group has code 0xC0 yet, so the answer is empty. That answer must not be remembered, or the
  // T group added next would not be found.
  EXPECT_EQ(map.GetIndexRegisterSymbol(), QString());
  devmap_test::add(map, devmap_test::timerT());  // word code 0xC0
  EXPECT_EQ(map.GetIndexRegisterSymbol(), QStringLiteral("T"));
}

TEST(DeviceContainer, SpecialDevicesAndForcedIo) {
  Controller c;
  CVRKDeviceEntity* d = c.map.GetDeviceEntity(0xA8, 1);
  CVRKDeviceEntity* p = c.map.GetDeviceEntity(0x02, 17);
  ASSERT_TRUE(d && p);
  // The repeated entity and the null one are dropped, so four calls leave two entries in the order
  // they came.
  c.map.AddSpecialDevice(d);
  c.map.AddSpecialDevice(d);
  c.map.AddSpecialDevice(nullptr);
  c.map.AddSpecialDevice(p);
  EXPECT_EQ(c.map.GetSpecialDeviceSize(), 2);
  EXPECT_EQ(c.map.GetSpecialDevice(0), d);
  EXPECT_EQ(c.map.GetSpecialDevice(1), p);
  EXPECT_EQ(c.map.GetSpecialDevice(2), nullptr);
  EXPECT_EQ(c.map.GetSpecialDeviceArray()->GetSize(), 2);

  EXPECT_EQ(c.map.IsEffectIODevice(p), 0) << "no list yet";
  CObArray forced;
  forced.Add(p);
  c.map.SetArrayEffectIODevice(&forced);
  EXPECT_EQ(c.map.GetArrayEffectIODevice(), &forced);
  EXPECT_EQ(c.map.IsEffectIODevice(p), 1);
  EXPECT_EQ(c.map.IsEffectIODevice(d), 0);
}

TEST(DeviceContainer, ValueImage) {
  CVRKDeviceContainer map(1, 100);
  // A double word takes its low half from the given address and its high half from the next: 5 + 1
  // * 65536 = 65541.
  map.SetCurrWordValue(10, 5);
  map.SetCurrWordValue(11, 1);
  EXPECT_EQ(map.GetCurrDBWordValue(10), 65541u);
  EXPECT_EQ(map.GetCurrWordValue(10), 5);

  map.SetCurrWordValue(65535, 0xBEEF);
  EXPECT_EQ(map.GetCurrWordValue(65535), 0xBEEF);
  // Bits 15 and 0 give 0x8000 + 0x0001 = 0x8001. Clearing bit 15 afterwards leaves 0x0001, so a
  // bit write keeps the rest of its word.
  map.SetCurrBitValue(3, 15, 1);
  map.SetCurrBitValue(3, 0, 1);
  EXPECT_EQ(map.GetCurrWordValue(3), 0x8001);
  EXPECT_EQ(map.GetCurrBitValue(3, 15), 1);
  EXPECT_EQ(map.GetCurrBitValue(3, 14), 0);
  map.SetCurrBitValue(3, 15, 0);
  EXPECT_EQ(map.GetCurrWordValue(3), 0x0001);

  // Outside the image: reads give 0, writes are ignored.
  map.SetCurrWordValue(-1, 7);
  map.SetCurrWordValue(65536, 7);
  map.SetCurrBitValue(-1, 0, 1);
  map.SetCurrBitValue(65536, 0, 1);
  map.SetCurrBitValue(4, 16, 1);
  map.SetCurrBitValue(4, -1, 1);
  EXPECT_EQ(map.GetCurrWordValue(-1), 0);
  EXPECT_EQ(map.GetCurrWordValue(65536), 0);
  // Word 65535 holds 0xBEEF, but its upper half would lie at 65536, outside the image, so the
  // double word reads 0 and not half a value.
  EXPECT_EQ(map.GetCurrDBWordValue(65535), 0u);
  EXPECT_EQ(map.GetCurrDBWordValue(-1), 0u);
  EXPECT_EQ(map.GetCurrBitValue(3, 16), 0);
  EXPECT_EQ(map.GetCurrBitValue(3, -1), 0);
  EXPECT_EQ(map.GetCurrWordValue(4), 0);

  // Filled with 0xFFFF so that the zeros of unused words are seen to be copied too. The call is
  // given no length, so the target has to hold kValueImageSize words.
  std::vector<unsigned short> copy(CVRKDeviceContainer::kValueImageSize, 0xFFFF);
  map.CopyAllValue(copy.data());
  EXPECT_EQ(copy[0], 0);
  EXPECT_EQ(copy[3], 0x0001);
  EXPECT_EQ(copy[10], 5);
  EXPECT_EQ(copy[65535], 0xBEEF);
  map.CopyAllValue(nullptr);
}

TEST(DeviceContainer, IdentityLinksAndCounterChannels) {
  CVRKDeviceContainer map(42, 138);
  EXPECT_EQ(map.GetProjectID(), 42);
  EXPECT_EQ(map.m_nSeriesCode, 138);
  EXPECT_EQ(map.m_nTypeCode, 0);
  EXPECT_EQ(map.m_pAppCommand, nullptr);
  EXPECT_EQ(map.m_pProgramContainer, nullptr);
  EXPECT_EQ(map.m_pCommManager, nullptr);
  map.SetProjectID(43);
  EXPECT_EQ(map.GetProjectID(), 43);

  map.SetVirtualBitDeviceID(0x0F);
  map.SetVirtualWordDeviceID(0xF0);
  map.SetUnknownBitDeviceID(0x0E);
  map.SetUnknownWordDeviceID(0xE0);
  map.SetIndexRegisterDeviceID(0xC5);
  map.SetSpecialFlagBitDeviceID(0x07);
  map.SetSpecialFlagWordDeviceID(0x87);
  map.SetGpUBDeviceID(0x78);
  map.SetGpUWDeviceID(0xF8);
  EXPECT_EQ(map.GetVirtualBitDeviceID(), 0x0F);
  EXPECT_EQ(map.GetVirtualWordDeviceID(), 0xF0);
  EXPECT_EQ(map.GetUnknownBitDeviceID(), 0x0E);
  EXPECT_EQ(map.GetUnknownWordDeviceID(), 0xE0);
  EXPECT_EQ(map.GetIndexRegisterDeviceID(), 0xC5);
  EXPECT_EQ(map.GetSpecialFlagBitDeviceID(), 0x07);
  EXPECT_EQ(map.GetSpecialFlagWordDeviceID(), 0x87);
  EXPECT_EQ(map.GetGpUBDeviceID(), 0x78);
  EXPECT_EQ(map.GetGpUWDeviceID(), 0xF8);

  for (int i = 0; i < CVRKDeviceContainer::kCounterChannelCount; ++i)
    EXPECT_EQ(map.GetCounterChannelTable()[i], 0);
  // Resetting channel 3 must leave the others alone. The numbers 8 and -1 are ignored, and channel
  // 7 keeping its 9 shows that neither of them reached it.
  map.m_nCounterChannel[3] = 9;
  map.m_nCounterChannel[7] = 9;
  map.ResetCounterChannel(3);
  map.ResetCounterChannel(8);
  map.ResetCounterChannel(-1);
  EXPECT_EQ(map.m_nCounterChannel[3], 0);
  EXPECT_EQ(map.m_nCounterChannel[7], 9);
}

TEST(DeviceRange, LinksTheFirstGroupWithTheWordCode) {
  CVRKDeviceContainer map(1, 100);
  // SetRange searches the list it is given, so these groups are not added to the map. The map is
  // declared first and so outlives the groups that point to it.
  std::vector<std::unique_ptr<CVRKDeviceGroup>> groups;
  for (const Definition& d : {devmap_test::bitP(), devmap_test::wordD(), devmap_test::wordD()}) {
    groups.push_back(std::make_unique<CVRKDeviceGroup>(&map));
    devmap_test::create(*groups.back(), d);
  }
  CVRKDeviceRange range;
  EXPECT_EQ(range.GetStart(), -1);
  EXPECT_EQ(range.GetGroup(), nullptr);
  // Both groups[1] and groups[2] have word code 0xA8, and the earlier one is linked. The result is
  // 1 when a group was found and 3 when none was.
  EXPECT_EQ(range.SetRange(1000, 1999, 0xA8, 0x00, groups), 1);
  EXPECT_EQ(range.GetGroup(), groups[1].get());
  EXPECT_EQ(range.IsInRange(999), 0);
  EXPECT_EQ(range.IsInRange(1000), 1);
  EXPECT_EQ(range.IsInRange(1999), 1);
  EXPECT_EQ(range.IsInRange(2000), 0);
  EXPECT_EQ(range.SetRange(0, 9, 0x55, 0x05, groups), 3);
  // A failed search has to drop the group linked before, while the codes are stored all the same.
  EXPECT_EQ(range.GetGroup(), nullptr);
  EXPECT_EQ(range.GetWordCode(), 0x55);
  EXPECT_EQ(range.GetBitCode(), 0x05);
}

}  // namespace
