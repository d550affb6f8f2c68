// Checks of the shipped controller list and controller descriptions as they
// lie in the program directory. The files are read here with a plain XML
// reader, element by element; the program's own readers take the same files
// apart line by line, and the checks below keep the files within what those
// readers can take (no empty attribute, no apostrophe inside a value).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <vector>

#include "data/tests/shipped_files.h"
#include "foundation/app_command/VRKAppCommandTable.h"

namespace {

using shipped::ControllerType;
using shipped::Element;
using shipped::ListedTypes;
using shipped::ProgramDir;
using shipped::Read;
using shipped::Section;

// Compares the files of the listed controller types with one another and with the program's
// instruction table. ReadKinds turns a type's device definitions into Kind records, with EndWord
// working out how many words each has. The other sections are then resolved against those records
// by code, through KindWithCode, or by symbol. FixedImagePlace repeats the fixed mapping of
// general-purpose words, so that the UW and UB windows can be checked against the places the kinds
// claim for themselves. The tests share no state and can run in any order.
constexpr int kImageWords = 65536;
// The nGroup of the instructions that a type with motion must list in full and a type without it
// must not list at all.
constexpr int kMotionGroup = 14;

// The device map's image place of a word of a kind whose direct offset is 0.
int FixedImagePlace(int word) {
  // Both ends belong to the band; minus is taken off the word number to get its image place.
  struct Band {
    int first, last, minus;
  };
  static const Band kBands[] = {{8000, 8999, 700},     {11000, 12999, 3300},  {16000, 17999, 7600},
                                {20000, 35999, 11000}, {36000, 37999, 16500}, {38000, 38999, 18000},
                                {40000, 59999, 19000}};
  // Word 20000 gives 9000 and 59999 gives 40999. A word outside the bands, such as 9000 or 60000,
  // keeps its own number.
  for (const Band& band : kBands)
    if (word >= band.first && word <= band.last) return word - band.minus;
  return word;
}

// One DEVICE_DEFINITION entry with the numbers the checks need.
struct Kind {
  Element element;
  QString wordSymbol, bitSymbol;
  // -1 means that the kind has no word or no bit use. The checks skip negative codes, and
  // KindWithCode does not match them.
  int wordCode = -1, bitCode = -1;
  int words = 0;         // word numbers 0 .. words - 1
  int contactWords = 0;  // timers and counters: contact bits, 16 a word
  // The direct values are image places of the kind's first word and first bit word; the start
  // values are the UW and UB word numbers at which the same data appears.
  int directWord = 0, directBit = 0, startUW = 0, startUB = 0;
  bool gp = false, timerCounter = false, stepType = false;

  // Names the kind in messages; a kind used only by bits has no word symbol.
  QString symbol() const { return wordSymbol.isEmpty() ? bitSymbol : wordSymbol; }
};

// The word number of an address text, read with the kind's lengths and radixes.
std::optional<int> EndWord(const Element& e) {
  const QString text = e.value(QStringLiteral("endAddr"));
  const int highLen = e.number(QStringLiteral("highLen")), lowLen = e.number(QStringLiteral("lowLen"));
  const int highRadix = e.number(QStringLiteral("highMath")), lowRadix = e.number(QStringLiteral("lowMath"));
  const QString dot = e.value(QStringLiteral("dotSymbol"));
  // The text must have exactly the length its parts add up to, or the cuts from the left and the
  // right would overlap or leave characters unread.
  if (text.size() != highLen + dot.size() + lowLen) return std::nullopt;
  // lowOk starts true because without a low part there is nothing to parse that could set it.
  bool highOk = false, lowOk = true;
  const int high = text.left(highLen).toInt(&highOk, highRadix);
  const int low = lowLen > 0 ? text.right(lowLen).toInt(&lowOk, lowRadix) : 0;
  if (!highOk || !lowOk || text.mid(highLen, dot.size()) != dot) return std::nullopt;
  // The weight of one high unit, the low radix raised to the number of low digits.
  int step = 1;
  for (int i = 0; i < lowLen; ++i) step *= lowRadix;
  const int linear = high * step + low;
  // With high part 599 and one hexadecimal low digit F, step is 16, linear is 599 * 16 + 15 =
  // 9599, and the word is 9599 / 16 = 599. With two decimal low digits, 99915 gives word 6244. A
  // step-type kind has its high part as the word, so the same text gives 999. Without low digits
  // the number is the word itself.
  return e.flag(QStringLiteral("showMonitorSType")) ? linear / step : lowLen > 0 ? linear / 16 : linear;
}

std::vector<Kind> ReadKinds(const std::vector<Element>& description) {
  std::vector<Kind> kinds;
  for (const Element& e : Section(description, "DEVICE_DEFINITION")) {
    Kind kind;
    kind.element = e;
    if (e.flag(QStringLiteral("wordUsed"))) {
      kind.wordSymbol = e.value(QStringLiteral("wordSymbol"));
      kind.wordCode = e.code(QStringLiteral("wordCode"));
    }
    if (e.flag(QStringLiteral("bitUsed"))) {
      kind.bitSymbol = e.value(QStringLiteral("bitSymbol"));
      kind.bitCode = e.code(QStringLiteral("bitCode"));
    }
    const std::optional<int> end = EndWord(e);
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(end.has_value()) << "end address of " << kind.symbol().toStdString();
    // The end address is the last valid word, hence one more for the count. An unreadable address
    // gives 0 words, and the loops over words then do nothing.
    kind.words = end.value_or(-1) + 1;
    kind.gp = e.flag(QStringLiteral("gpdevice"));
    kind.timerCounter = e.flag(QStringLiteral("tcDevice"));
    kind.stepType = e.flag(QStringLiteral("showMonitorSType"));
    // Rounded up to whole words: 512 timers need 32 contact words, 513 need 33.
    if (kind.timerCounter && !kind.bitSymbol.isEmpty()) kind.contactWords = (kind.words + 15) / 16;
    kind.directWord = e.number(QStringLiteral("directWordAddr"));
    kind.directBit = e.number(QStringLiteral("directBitAddr"));
    kind.startUW = e.number(QStringLiteral("startUWAddr"));
    kind.startUB = e.number(QStringLiteral("startUBAddr"));
    kinds.push_back(kind);
  }
  return kinds;
}

// The result points into kinds, so the vector must outlive it unchanged; null means that no kind
// has the code. Word and bit codes are searched alike, which works because the codes are checked
// to be unique across both.
const Kind* KindWithCode(const std::vector<Kind>& kinds, int code) {
  for (const Kind& kind : kinds)
    if (code >= 0 && (kind.wordCode == code || kind.bitCode == code)) return &kind;
  return nullptr;
}

QStringList ShippedXmlFiles() {
  QStringList files;
  const QDir dir(ProgramDir());
  // Name filters ignore case unless told otherwise, so *.xml finds VRKLIST.XML too.
  for (const QString& name :
       QDir(dir.filePath(QStringLiteral("XML"))).entryList({QStringLiteral("*.xml")}, QDir::Files))
    files << QStringLiteral("XML/") + name;
  // Controller folders are named by exactly four lower-case hex digits; other directories are
  // passed over.
  static const QRegularExpression kFolder(QStringLiteral("^[0-9a-f]{4}$"));
  for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (!kFolder.match(folder).hasMatch()) continue;
    for (const QString& name : QDir(dir.filePath(folder)).entryList({QStringLiteral("*.xml")}, QDir::Files))
      files << folder + QLatin1Char('/') + name;
  }
  return files;
}

// ---------------------------------------------------------------------------

TEST(ShippedData, EveryXmlFileIsWellFormedAndReadableByApostrophes) {
  const QStringList files = ShippedXmlFiles();
  // Keeps the test from passing on an empty list when the program directory is not found.
  ASSERT_TRUE(files.contains(QStringLiteral("XML/VRKLIST.XML")));
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    for (const Element& element : Read(path)) {
      for (auto it = element.attributes.cbegin(); it != element.attributes.cend(); ++it) {
        // An empty attribute would lend its key the next attribute's value,
        // and an apostrophe would cut a value short.
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
        // A value of just two apostrophes is let through; elsewhere an apostrophe is refused.
        EXPECT_TRUE(it.value() == QLatin1String("''") || !it.value().contains(QLatin1Char('\'')))
            << it.key().toStdString() << "=" << it.value().toStdString();
        EXPECT_LT(it.value().size(), 256);
      }
    }
  }
}

TEST(ShippedData, ControllerListOffersBothSeriesAndEveryTypeHasItsFiles) {
  QMap<int, QString> series;
  for (const Element& element : Read(QStringLiteral("XML/VRKLIST.XML")))
    if (element.name == QLatin1String("SERIESINFO"))
      series.insert(element.code(QStringLiteral("series")), element.value(QStringLiteral("name")));
  // A series missing from the list gives an empty name and fails here as well.
  EXPECT_EQ(series.value(130), QStringLiteral("S Series"));
  EXPECT_EQ(series.value(138), QStringLiteral("A Series"));

  QMap<int, QString> letters;
  QMap<int, int> withoutMotion;
  for (const ControllerType& type : ListedTypes()) {
    SCOPED_TRACE(type.folder().toStdString());
    EXPECT_TRUE(series.contains(type.series));
    // Looked up before the letter is added, so a second entry of the same series and type is
    // caught.
    EXPECT_FALSE(letters.value(type.series).contains(QChar(type.type))) << "listed twice";
    letters[type.series] += QChar(type.type);
    if (!type.motion()) ++withoutMotion[type.series];
    for (const char* file : {"deviceinfo.xml", "appcmd.xml", "spdevices.xml"})
      EXPECT_TRUE(QFile::exists(ProgramDir() + type.folder() + QLatin1Char('/') + QLatin1String(file))) << file;
  }
  // The least that must be offered; further types are allowed.
  for (QChar letter : QStringLiteral("ABCDab")) EXPECT_TRUE(letters.value(130).contains(letter));
  for (QChar letter : QStringLiteral("ABab")) EXPECT_TRUE(letters.value(138).contains(letter));
  // Without such a type, the check that a command list has no motion instructions would have
  // nothing to run on.
  EXPECT_GE(withoutMotion.value(130), 1);
  EXPECT_GE(withoutMotion.value(138), 1);
}

TEST(ShippedData, AppCommandListsNameTableInstructionsAndMotionOnlyWhereOffered) {
  // Keyed by instruction id, so ids are counted below, not rows.
  QMap<int, int> groupOf;
  for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows()) groupOf.insert(row.wID, row.nGroup);
  const int motionRows = static_cast<int>(
      std::count_if(groupOf.cbegin(), groupOf.cend(), [](int group) { return group == kMotionGroup; }));
  // With no motion rows the comparison at the end would hold at 0 = 0 for types with motion and
  // prove nothing.
  ASSERT_GT(motionRows, 0);

  for (const ControllerType& type : ListedTypes()) {
    SCOPED_TRACE(type.folder().toStdString());
    QSet<int> ids;
    int motion = 0;
    for (const Element& entry : Section(Read(type.folder() + QStringLiteral("/appcmd.xml")), "APP_COMMANDS")) {
      const int id = entry.code(QStringLiteral("id"));
      EXPECT_TRUE(groupOf.contains(id)) << entry.value(QStringLiteral("id")).toStdString();
      EXPECT_FALSE(ids.contains(id)) << "listed twice";
      ids.insert(id);
      // An id that the table lacks gives group 0 here and does not count as motion.
      if (groupOf.value(id) == kMotionGroup) ++motion;
    }
    EXPECT_TRUE(ids.contains(0xFFFF) && ids.contains(0x0010) && ids.contains(0x0040));
    // As the ids are unique and known, an equal count means that the whole motion group is listed.
    EXPECT_EQ(motion, type.motion() ? motionRows : 0);
  }
}

TEST(ShippedData, DeviceKindsFormACoherentController) {
  for (const ControllerType& type : ListedTypes()) {
    SCOPED_TRACE(type.folder().toStdString());
    const std::vector<Element> description = Read(type.folder() + QStringLiteral("/deviceinfo.xml"));
    const std::vector<Kind> kinds = ReadKinds(description);
    ASSERT_FALSE(kinds.empty());

    // Device codes: bit below 128, word from 128, unique, FE and FF free.
    QSet<int> codes;
    for (const Kind& kind : kinds) {
      for (int code : {kind.bitCode, kind.wordCode}) {
        // A use the kind does not have; otherwise two kinds without bits would clash on -1.
        if (code < 0) continue;
        EXPECT_FALSE(codes.contains(code)) << "code " << code << " twice";
        codes.insert(code);
        EXPECT_TRUE(code != 0xFE && code != 0xFF);
      }
      if (kind.bitCode >= 0) {
        EXPECT_LT(kind.bitCode, 128) << kind.symbol().toStdString();
      }
      if (kind.wordCode >= 0) {
        EXPECT_GE(kind.wordCode, 128) << kind.symbol().toStdString();
      }
    }

    // The kinds the instruction table names, and the special ones.
    QMap<QString, const Kind*> bySymbol;
    // The map holds pointers into kinds, which stays unchanged from here on. A kind with both
    // symbols is found under either.
    for (const Kind& kind : kinds) {
      if (!kind.wordSymbol.isEmpty()) bySymbol.insert(kind.wordSymbol, &kind);
      if (!kind.bitSymbol.isEmpty()) bySymbol.insert(kind.bitSymbol, &kind);
    }
    for (const char* symbol : {"X", "Y", "M", "S", "T", "C", "F", "Z", "L", "D", "UW", "UB"})
      EXPECT_TRUE(bySymbol.contains(QLatin1String(symbol))) << symbol;
    // Must stop the test here: operator[] below would insert a null pointer for a missing symbol.
    ASSERT_TRUE(bySymbol.contains(QStringLiteral("T")) && bySymbol.contains(QStringLiteral("C")));
    EXPECT_TRUE(bySymbol[QStringLiteral("T")]->timerCounter && bySymbol[QStringLiteral("C")]->timerCounter);
    EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](const Kind& k) { return k.stepType; }));
    // At least one kind must have two-part addresses, with a dot or with hexadecimal low digits.
    EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](const Kind& k) {
      return !k.element.value(QStringLiteral("dotSymbol")).isEmpty() ||
             (k.element.number(QStringLiteral("lowLen")) > 0 && k.element.number(QStringLiteral("lowMath")) == 16);
    }));
    const Kind* virtualArea = KindWithCode(kinds, 0x0F);
    ASSERT_NE(virtualArea, nullptr);
    EXPECT_EQ(virtualArea->wordCode, 0xF0);
    EXPECT_EQ(std::count_if(kinds.begin(), kinds.end(), [](const Kind& k) { return k.gp; }), 1);

    // The nine special codes name kinds of the description.
    QMap<QString, int> special;
    for (const Element& entry : Section(description, "DEVICE_INFO"))
      special.insert(entry.value(QStringLiteral("item")), entry.code(QStringLiteral("value")));
    // The map is keyed by item, so a repeated item would not raise the count.
    EXPECT_EQ(special.size(), 9);
    for (auto it = special.cbegin(); it != special.cend(); ++it)
      EXPECT_NE(KindWithCode(kinds, it.value()), nullptr) << it.key().toStdString();
    EXPECT_EQ(special.value(QStringLiteral("INDEX_REGISTER_DEVICE")),
              bySymbol.value(QStringLiteral("Z"))->wordCode);
    EXPECT_EQ(special.value(QStringLiteral("VIRTUAL_BIT_DEVICE")), 0x0F);
    EXPECT_EQ(special.value(QStringLiteral("VIRTUAL_WORD_DEVICE")), 0xF0);
    EXPECT_TRUE(KindWithCode(kinds, special.value(QStringLiteral("GP_UW_DEVICE")))->gp);

    // No symbol starts with the symbol of another kind.
    for (const Kind& a : kinds)
      for (const Kind& b : kinds)
        for (const QString& sa : {a.wordSymbol, a.bitSymbol})
          for (const QString& sb : {b.wordSymbol, b.bitSymbol})
            if (&a != &b && !sa.isEmpty() && !sb.isEmpty()) {
              // The pairs are tried both ways round, and equal symbols fail too. Were D and DX two
              // kinds, a text beginning with DX would fit both. The word and bit symbols of one
              // kind may share a beginning.
              EXPECT_FALSE(sb.startsWith(sa, Qt::CaseInsensitive))
                  << sb.toStdString() << " / " << sa.toStdString();
            }

    // Image places: every kind's words (and packed contacts) inside the
    // value image, no two kinds on one word. Only the unknown kind lies
    // beyond the image, so that its devices have no value.
    std::vector<std::pair<int, int>> taken;
    const int unknownWord = special.value(QStringLiteral("UNKNOWN_WORD_DEVICE"));
    for (const Kind& kind : kinds) {
      // The general-purpose kind has no places of its own; it reads those of the others and would
      // overlap them.
      if (kind.gp) continue;
      if (kind.wordCode == unknownWord) {
        EXPECT_GE(kind.directWord, kImageWords);
        continue;
      }
      // Both ends are inclusive: 100 words from place 5000 take 5000 to 5099.
      std::vector<std::pair<int, int>> spans{{kind.directWord, kind.directWord + kind.words - 1}};
      if (kind.contactWords > 0) {
        // Timers and counters keep their contacts apart from their word values; for the other
        // kinds bits and words must be the same places.
        spans.push_back({kind.directBit, kind.directBit + kind.contactWords - 1});
      } else {
        EXPECT_EQ(kind.directBit, kind.directWord) << kind.symbol().toStdString();
      }
      for (const auto& [first, last] : spans) {
        EXPECT_TRUE(first > 0 && last < kImageWords) << kind.symbol().toStdString();
        // Inclusive spans are apart when one ends before the other begins: 100..199 and 199..210
        // share 199 and fail. A timer's word span is already in taken when its contacts are
        // tested, so these must not overlap either.
        for (const auto& [otherFirst, otherLast] : taken)
          EXPECT_TRUE(last < otherFirst || otherLast < first) << kind.symbol().toStdString() << " overlaps";
        taken.push_back({first, last});
      }
    }

    // UW/UB: the general-purpose kind reads through the fixed bands, and a
    // UW word reads the same image word as the real word behind it.
    const Kind* gp = bySymbol.value(QStringLiteral("UW"));
    ASSERT_NE(gp, nullptr);
    // With offset 0 a UW word number goes straight into FixedImagePlace.
    EXPECT_EQ(gp->directWord, 0);
    std::vector<std::pair<int, int>> windows;
    for (const Element& range : Section(description, "DEVICE_UBUW_RANGE")) {
      const int start = range.number(QStringLiteral("start")), end = range.number(QStringLiteral("end"));
      const Kind* kind = KindWithCode(kinds, range.code(QStringLiteral("wordCode")));
      ASSERT_NE(kind, nullptr) << range.value(QStringLiteral("name")).toStdString();
      SCOPED_TRACE(kind->symbol().toStdString());
      EXPECT_EQ(range.code(QStringLiteral("bitCode")), kind->bitCode);
      EXPECT_TRUE(start <= end && start >= 0 && end < gp->words);
      // Windows must not overlap, or one UW word would stand for words of two kinds.
      for (const auto& [otherStart, otherEnd] : windows) EXPECT_TRUE(end < otherStart || otherEnd < start);
      windows.push_back({start, end});
      EXPECT_EQ(start, kind->startUW);
      // The window may be longer than the kind, but not shorter.
      EXPECT_LE(kind->startUW + kind->words - 1, end);
      // Goes word by word, since a window that crosses the edge of a band would jump in the image.
      // If UW20000 is a kind's first word, its directWord must be 9000. ASSERT stops at the first
      // mismatch instead of reporting thousands.
      for (int i = 0; i < kind->words; ++i)
        ASSERT_EQ(FixedImagePlace(kind->startUW + i), kind->directWord + i) << "word " << i;
      // Timers and counters have one bit per device, so their bit window is counted in packed
      // contact words, not in value words.
      const int bitWords = kind->contactWords > 0 ? kind->contactWords : kind->words;
      EXPECT_LE(kind->startUB + bitWords - 1, end);
      // The symbol test in the condition skips the loop for kinds that have no bits.
      for (int i = 0; i < bitWords && !kind->bitSymbol.isEmpty(); ++i)
        ASSERT_EQ(FixedImagePlace(kind->startUB + i), kind->directBit + i) << "bit word " << i;
    }

    // Used-device view entries name kinds of the description.
    for (const Element& entry : Section(description, "USED_DEVICE_VIEW")) {
      const Kind* kind = bySymbol.value(entry.value(QStringLiteral("symbol")));
      ASSERT_NE(kind, nullptr);
      // Both codes are compared, so an entry with the right symbol and a code of another kind is
      // caught.
      EXPECT_EQ(entry.code(QStringLiteral("wordCode")), kind->wordCode);
      EXPECT_EQ(entry.code(QStringLiteral("bitCode")), kind->bitCode);
    }

    // Special devices: existing devices with names a user could have given.
    static const QRegularExpression kVariable(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,19}$"));
    QSet<QString> variables;
    const std::vector<Element> devices =
        Section(Read(type.folder() + QStringLiteral("/spdevices.xml")), "SPECIAL_DEVICE_ENTITY");
    EXPECT_FALSE(devices.empty());
    for (const Element& device : devices) {
      const QString variable = device.value(QStringLiteral("variable"));
      SCOPED_TRACE(variable.toStdString());
      const Kind* kind = KindWithCode(kinds, device.code(QStringLiteral("code")));
      ASSERT_NE(kind, nullptr);
      const int address = device.number(QStringLiteral("address"));
      // Which of the kind's two codes the entry uses decides whether its address counts bits or
      // words.
      const bool bit = kind->bitCode == device.code(QStringLiteral("code"));
      // A bit address is brought down to its word first: bit 8191 lies in word 511, the last of
      // 512.
      EXPECT_LT(bit ? address / 16 : address, kind->words);
      // A letter first, then up to 19 letters, digits or underscores, so 20 characters at the
      // most.
      EXPECT_TRUE(kVariable.match(variable).hasMatch());
      EXPECT_FALSE(variables.contains(variable));
      variables.insert(variable);
      EXPECT_LE(device.value(QStringLiteral("comment")).size(), 30);
    }
  }
}

}  // namespace
