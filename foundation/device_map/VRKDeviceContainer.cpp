/*
 * Holds the device map of one project: Create turns definitions into groups, SetDeviceRange ties
 * address ranges to those groups, and the lookups pass a code, name or real address to the first
 * group that claims it. Groups must exist before the ranges that refer to them, because a range
 * looks for its group once, when it is set. The general-purpose group is kept apart from the
 * ordinary ones and is consulted only by certain lookups. The checks on variable names and
 * comments return 1 or 0 and leave the reason behind as an error code and text. A separate image
 * of word values is read and written by index, independent of the entities.
 */
#include "foundation/device_map/VRKDeviceContainer.h"

#include <QLocale>

#include <algorithm>
#include <atomic>

#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/device_map/VRKDeviceRange.h"
#include "foundation/device_map/XMLDeviceInfo.h"
#include "platform/codepage.h"

namespace {

// The fields of the project file's variable record, in bytes of the code
// page (a Korean character takes two).
constexpr int kMaxVariableLength = 20;
// ConfirmDeviceLength uses this both as a byte limit and as a character limit, the latter to
// choose between two messages.
constexpr int kMaxCommentLength = 30;

// The id is the key that SetErrorCode stores and LoadErrorString searches for. The texts point at
// string literals, so nothing has to be freed.
struct ErrorText {
  int id;
  const char16_t* english;
  const char16_t* korean;
};

// The comment check (70) says what it refused: a comment of more than thirty
// characters gets the numbered text; one within thirty characters that
// takes more than the field's bytes, and one with a character the code page
// lacks (named where %1 stands), get these.
constexpr ErrorText kCommentBytesText = {
    70, u"The comment on the variable is too long: it is kept in 30 bytes, and a Korean character takes two.",
    u"변수 설명이 너무 깁니다. 변수 설명은 30바이트까지 저장되며 한글은 한 글자에 2바이트입니다."};
// Both special texts for 70 stay outside kErrorTexts: the lookup there stops at the first matching
// id, so a second entry with 70 would not be found.
constexpr ErrorText kCommentCharacterText = {
    70, u"The comment on the variable cannot hold the character %1: the project file has no code for it.",
    u"변수 설명에 %1 문자는 사용할 수 없습니다. 프로젝트 파일에 저장할 수 없는 문자입니다."};

// The numbered texts of the device map's checks and lookups.
constexpr ErrorText kErrorTexts[] = {
    {10, u"You should insert any of alphabets in the first letter of variable name.",
     u"변수명의 첫문자는 영문자로 되어야 합니다."},
    {20, u"You are not able to use space in variable name.", u"변수명에 빈칸(Space)은 사용될 수 없습니다."},
    {30, u"You are only able to use alphabet, numbers and underscore(_) in variable name.",
     u"변수명은 영문자, 숫자, 언더바(_)로만 작성할 수 있습니다."},
    {40, u"The same variable name has been registered in another device.",
     u"동일한 변수명이 다른 디바이스에 등록되어 있습니다."},
    {50, u"This device is unable to use. Please confirm the available device range.",
     u"사용할 수 없는 디바이스입니다. 사용할 수 있는 디바이스 범위를 확인하십시오. "},
    {60, u"You are able to use up to twenty letters in variable name.",
     u"변수명은 최대 20자 이내로 사용할 수 있습니다."},
    {70, u"The letter can be used in comment on variable is up to thirty.",
     u"변수 설명은 최대 30자 이내로 사용할 수 있습니다."},
    {80, u"This address is incorrect device range.", u"올바른 디바이스 범위의 주소가 아닙니다."},
    {90, u"You have not inserted neither variable name nor comment on the variable..",
     u"변수명과 변수 설명이 모두 입력 되지 않았습니다.."},
};

// -1 follows the system locale, 1 selects Korean, and other non-negative values select English.
// The setting is shared by all containers in the process, hence the atomic.
std::atomic<int> g_errorTextLanguage{-1};

bool useKoreanTexts() {
  const int language = g_errorTextLanguage.load();
  if (language >= 0) return language == 1;
  return QLocale::system().language() == QLocale::Korean;
}

QString localisedText(const ErrorText& text) {
  return QString::fromUtf16(useKoreanTexts() ? text.korean : text.english);
}

// Limited to ASCII on purpose: QChar::isLetter would also accept Korean letters, which a variable
// name must refuse.
bool isAsciiLetter(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Gives null for a null pointer and for an object of another class, so callers have to test the
// result.
CVRKDeviceEntity* asEntity(CObject* object) { return dynamic_cast<CVRKDeviceEntity*>(object); }

// The device whose variable a general-purpose entity shows.
CVRKDeviceEntity* variableOwner(CVRKDeviceEntity* entity) {
  // Follows a single link. An entity that is not general-purpose, or has no linked device, is
  // returned as it is, and null stays null.
  if (entity && entity->IsGPDevice() && entity->GetLinkDeviceEntity()) return entity->GetLinkDeviceEntity();
  return entity;
}

}  // namespace

// ---- Device range ----

int CVRKDeviceRange::SetRange(int start, int end, unsigned short wordCode, unsigned short bitCode,
                              const std::vector<std::unique_ptr<CVRKDeviceGroup>>& groups) {
  // Stores the bounds and codes, then binds the range to the first group with the same word code;
  // the bit code is not compared. Returns that group's index, or groups.size() when there is none,
  // in which case m_pGroup stays null.
  m_nStart = start;
  m_nEnd = end;
  m_nWordCode = wordCode;
  m_nBitCode = bitCode;
  m_pGroup = nullptr;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i]->GetWordCode() == static_cast<int>(wordCode)) {
      // A borrowed pointer. It survives growth of the vector, since the groups themselves live on
      // the heap behind unique_ptr.
      m_pGroup = groups[i].get();
      return static_cast<int>(i);
    }
  }
  return static_cast<int>(groups.size());
}

// ---- Device map ----

CVRKDeviceContainer::CVRKDeviceContainer(int projectId, int seriesCode)
    : m_nSeriesCode(seriesCode), m_pValueImage(new quint16[kValueImageSize]()), m_nProjectID(projectId) {}

CVRKDeviceContainer::~CVRKDeviceContainer() {
  // Ranges and groups go first; the value image last, as entities never read
  // it while they are destroyed.
  m_arrayRange.clear();
  // The ranges keep plain pointers to these groups, so they have to be gone by now.
  m_arrayGroup.clear();
  m_pGpGroup.reset();
  m_arrayRetiredGpGroup.clear();
}

// Builds a group and files it by kind: a general-purpose one takes the single slot, others are
// appended. The order of calls matters, because lookups scan from the front and stop at the first
// group that claims a code or name.
int CVRKDeviceContainer::Create(int wordUsed, int wordCode, const QString& wordSymbol, int bitUsed, int bitCode,
                                const QString& bitSymbol, int gpdevice, int tcDevice, int /*plcdevice*/,
                                int showUsedDevice, const QString& usedDeviceName, const QString& comment,
                                int highLen, int highMath, int lowLen, int lowMath, const QString& dotSymbol,
                                const QString& startAddr, const QString& endAddr, int startUWAddr, int endUWAddr,
                                int startUBAddr, int endUBAddr, int directWordAddr, int directBitAddr,
                                int changeUBUW, int showMonitorSType) {
  auto group = std::make_unique<CVRKDeviceGroup>(this);
  // A definition whose range does not parse still becomes a group; it has
  // no usable addresses.
  group->Create(wordUsed, wordCode, wordSymbol, bitUsed, bitCode, bitSymbol, gpdevice, tcDevice, showUsedDevice,
                usedDeviceName, comment, highLen, highMath, lowLen, lowMath, dotSymbol, startAddr, endAddr,
                startUWAddr, endUWAddr, startUBAddr, endUBAddr, directWordAddr, directBitAddr, changeUBUW,
                showMonitorSType);
  if (gpdevice) {
    if (!group->IsUseWord() && !group->IsUseBit()) m_bNoUseUWUB = 1;
    // The replaced group is parked instead of destroyed, so pointers to it that were taken earlier
    // stay valid until the container itself goes.
    if (m_pGpGroup) m_arrayRetiredGpGroup.push_back(std::move(m_pGpGroup));
    m_pGpGroup = std::move(group);
  } else {
    m_arrayGroup.push_back(std::move(group));
  }
  return 1;
}

// The fields are passed by position and many neighbours are plain ints, so two swapped arguments
// would compile without complaint. Keep this order in step with the long overload.
int CVRKDeviceContainer::Create(const CXMLDeviceInfo& d) {
  return Create(d.wordUsed, d.wordCode, d.wordSymbol, d.bitUsed, d.bitCode, d.bitSymbol, d.gpdevice, d.tcDevice,
                d.plcdevice, d.showUsedDevice, d.usedDeviceName, d.comment, d.highLen, d.highMath, d.lowLen,
                d.lowMath, d.dotSymbol, d.startAddr, d.endAddr, d.startUWAddr, d.endUWAddr, d.startUBAddr,
                d.endUBAddr, d.directWordAddr, d.directBitAddr, d.changeUBUW, d.showMonitorSType);
}

// The group is searched for now, among the ordinary groups only. One created afterwards is not
// picked up by a range that already exists.
void CVRKDeviceContainer::SetDeviceRange(int start, int end, unsigned short wordCode, unsigned short bitCode) {
  auto range = std::make_unique<CVRKDeviceRange>();
  range->SetRange(start, end, wordCode, bitCode, m_arrayGroup);
  m_arrayRange.push_back(std::move(range));
}

// Inserting at the front puts the newest list first: adding [a, b] and then [c] leaves c, a, b.
void CVRKDeviceContainer::AddSymbol(CObArray* symbols) {
  if (symbols != nullptr) m_arraySymbol.InsertAt(0, symbols);
}

// The first group that claims the code has the final say. If it has no entity at the address,
// later groups are not tried and `asked` also bars the general-purpose group, which is a fallback
// just for codes no ordinary group claims. A miss stores error text 50 and returns null.
CVRKDeviceEntity* CVRKDeviceContainer::GetDeviceEntity(int code, int address) {
  bool asked = false;
  for (const auto& group : m_arrayGroup) {
    if (!group->IsThisGroup(code, 0)) continue;
    if (CVRKDeviceEntity* entity = group->GetDeviceEntity(code, address)) return entity;
    asked = true;
    break;
  }
  if (!asked && m_pGpGroup && m_pGpGroup->IsThisGroup(code, 0)) {
    if (CVRKDeviceEntity* entity = m_pGpGroup->GetDeviceEntity(code, address)) return entity;
  }
  SetErrorCodeString(LoadErrorString(50));
  return nullptr;
}

// Follows the same rule as the lookup by code, but here isBit takes part in the claim, so a group
// can accept or refuse a name depending on whether a bit is wanted.
CVRKDeviceEntity* CVRKDeviceContainer::GetDeviceEntity(const QString& name, int isBit) {
  bool asked = false;
  for (const auto& group : m_arrayGroup) {
    if (!group->IsThisGroup(name, isBit)) continue;
    if (CVRKDeviceEntity* entity = group->GetDeviceEntity(name, isBit)) return entity;
    asked = true;
    break;
  }
  if (!asked && m_pGpGroup && m_pGpGroup->IsThisGroup(name, isBit)) {
    if (CVRKDeviceEntity* entity = m_pGpGroup->GetDeviceEntity(name, isBit)) return entity;
  }
  SetErrorCodeString(LoadErrorString(50));
  return nullptr;
}

// Unlike the two lookups above, this one has no general-purpose fallback and leaves the error text
// alone when nothing is found.
CVRKDeviceEntity* CVRKDeviceContainer::GetDeviceEntity(int code, int word, int bit, int isBit) {
  for (const auto& group : m_arrayGroup) {
    if (group->IsThisGroup(code, 0)) return group->GetDeviceEntity(code, word, bit, isBit);
  }
  return nullptr;
}

// isBit selects which of the group's two codes is asked for; the unnamed third parameter is
// ignored. Without a general-purpose group the result is null.
CVRKDeviceEntity* CVRKDeviceContainer::GetGpDeviceEntity(int word, int bit, int, int isBit) {
  if (!m_pGpGroup) return nullptr;
  const int code = isBit ? m_pGpGroup->GetBitCode() : m_pGpGroup->GetWordCode();
  return m_pGpGroup->GetDeviceEntity(code, word, bit, isBit);
}

// Translates a real address in two steps: the range containing it supplies a device code, then the
// group with that code turns the address into its own numbering by subtracting its start. With a
// start of 100, address 105 becomes word 5. Ranges are tried in the order they were added, so the
// earlier of two overlapping ones wins.
CVRKDeviceEntity* CVRKDeviceContainer::GetRealDeviceEntity(int address, int bit, int, int isBit) {
  for (const auto& range : m_arrayRange) {
    if (!range->IsInRange(address)) continue;
    const int code = isBit ? range->GetBitCode() : range->GetWordCode();
    for (const auto& group : m_arrayGroup) {
      // The word code is compared first. A group that uses words and has equal word and bit codes
      // is therefore handled here, with the word start address, even for a bit.
      if (group->GetWordCode() == code && group->IsUseWord()) {
        if (CVRKDeviceEntity* entity = group->GetDeviceEntity(code, address - group->GetStartUWAddr(), bit, isBit))
          return entity;
        // Ends the group search only; a later range that also contains the address still gets its
        // turn.
        break;
      }
      if (group->GetBitCode() == code && group->IsUseBit()) {
        if (CVRKDeviceEntity* entity = GetDeviceEntity(code, address - group->GetStartUBAddr(), bit, isBit))
          return entity;
        break;
      }
    }
  }
  return nullptr;
}

// The uploaded data goes unread to the first ordinary group that claims the code, and that group's
// answer is final, null included.
CVRKDeviceEntity* CVRKDeviceContainer::AnalUploadCode(int code, const char* data) {
  for (const auto& group : m_arrayGroup) {
    if (group->IsThisGroup(code, 0)) return group->AnalUploadCode(code, data);
  }
  return nullptr;
}

// Indices follow the order in which ordinary groups were created; the general-purpose group has
// none. The container keeps ownership of the result.
CVRKDeviceGroup* CVRKDeviceContainer::GetGroupByIndex(int index) const {
  if (index < 0 || index >= GetGroupCount()) return nullptr;
  return m_arrayGroup[static_cast<std::size_t>(index)].get();
}

CVRKDeviceGroup* CVRKDeviceContainer::GetGroupByWordDeviceCode(int code) const {
  for (const auto& group : m_arrayGroup) {
    // The sign test keeps a negative code from matching a group whose own word code is negative.
    if (code >= 0 && group->GetWordCode() == code) return group.get();
  }
  return nullptr;
}

CVRKDeviceEntity* CVRKDeviceContainer::GetSpecialDevice(int index) const {
  return asEntity(m_arraySpecialDevice.GetAt(index));
}

// When no group has the symbol, start and end are left as they were, so a caller must preset them
// to recognise a miss.
void CVRKDeviceContainer::GetRange(const QString& symbol, int& start, int& end) const {
  for (const auto& group : m_arrayGroup) {
    if (group->GetWordSymbol() == symbol) {
      start = group->GetStartWordAddr();
      end = group->GetEndWordAddr();
      return;
    }
  }
}

QString CVRKDeviceContainer::GetIndexRegisterSymbol() {
  // Only a symbol that was found is kept. An empty one is searched for again on the next call, so
  // asking before the groups exist does not fix an empty answer.
  if (m_strIndexRegisterSymbol.isEmpty()) {
    for (const auto& group : m_arrayGroup) {
      if (group->GetWordCode() == static_cast<int>(m_nIndexRegisterCode)) {
        m_strIndexRegisterSymbol = group->GetWordSymbol();
        break;
      }
    }
  }
  return m_strIndexRegisterSymbol;
}

// Brings the variable list in line with the entity: one with a name or a comment is listed once,
// one with neither is taken out. Call it after either field has changed. The result is 1 in all
// cases, also when there is no list or no entity.
int CVRKDeviceContainer::AddVariableDeviceEntity(CVRKDeviceEntity* entity) {
  if (m_pArrayVariable == nullptr || entity == nullptr) return 1;
  const int index = m_pArrayVariable->Find(entity);
  if (!entity->GetVariable().isEmpty() || !entity->GetComment().isEmpty()) {
    if (index < 0) m_pArrayVariable->Add(entity);
  } else if (index >= 0) {
    m_pArrayVariable->RemoveAt(index);
  }
  return 1;
}

// Compares pointers, so another entity object for the same address does not count as a member.
int CVRKDeviceContainer::IsEffectIODevice(CVRKDeviceEntity* entity) const {
  if (m_pArrayEffectIO == nullptr || entity == nullptr) return 0;
  return m_pArrayEffectIO->Find(entity) >= 0 ? 1 : 0;
}

void CVRKDeviceContainer::AddSpecialDevice(CVRKDeviceEntity* entity) {
  if (entity != nullptr && m_arraySpecialDevice.Find(entity) < 0) m_arraySpecialDevice.Add(entity);
}

// Stops at the first offending character, which decides the code: "1A" gives 10, "A B" gives 20,
// "A-B" gives 30, and "A_1" passes. A leading space gives 10, not 20, because the first character
// is tested on its own. An empty name passes here; ConfirmVarCommentMinLength deals with that
// case.
int CVRKDeviceContainer::ConfirmVariable(const QString& name) {
  if (name.isEmpty()) return 1;
  if (!isAsciiLetter(name[0])) {
    SetErrorCode(10);
    return 0;
  }
  for (qsizetype i = 1; i < name.size(); ++i) {
    const QChar c = name[i];
    if (isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('_')) continue;
    SetErrorCode(c == QLatin1Char(' ') ? 20 : 30);
    return 0;
  }
  return 1;
}

int CVRKDeviceContainer::ConfirmDeviceLength(const QString& name, const QString& comment) {
  // Both are counted as the project file's variable record keeps them.
  if (name.size() > kMaxVariableLength || !kv::FitCodePageField(name, kMaxVariableLength).fits()) {
    SetErrorCode(60);
    return 0;
  }
  const kv::CodePageFit fit = kv::FitCodePageField(comment, kMaxCommentLength);
  if (fit.fits()) return 1;
  // This stores the numbered text along with the code, so the more precise texts below must be set
  // after it or they would be overwritten.
  SetErrorCode(70);
  if (fit.verdict == kv::CodePageFit::kNoCodePageForm) {
    // The character has no code page form at all, so shortening the comment would not help; the
    // message names the character instead of a length.
    SetErrorCodeString(localisedText(kCommentCharacterText).arg(kv::NamedCharacter(fit.character)));
  } else if (comment.size() <= kMaxCommentLength) {
    // Sixteen Korean characters take 32 bytes yet number only 16, so a message about thirty
    // characters would mislead. With 31 Latin letters this branch is skipped and the numbered text
    // stands.
    SetErrorCodeString(localisedText(kCommentBytesText));
  }
  return 0;
}

// Either field alone is enough; just the pair of empty ones is refused.
int CVRKDeviceContainer::ConfirmVarCommentMinLength(const QString& name, const QString& comment) {
  if (name.isEmpty() && comment.isEmpty()) {
    SetErrorCode(90);
    return 0;
  }
  return 1;
}

// Returns 1 when the name is free and 0, with error 40, when another device has it. An empty name,
// or no variable list, counts as free. The comparison is case-sensitive, so "Valve" and "valve"
// can coexist.
int CVRKDeviceContainer::IsDuplicateVariableName(CVRKDeviceEntity* entity, const QString& name) {
  if (name.isEmpty() || m_pArrayVariable == nullptr) return 1;
  // Resolving the link first makes a real device and its general-purpose view count as one, so
  // they may share a name.
  CVRKDeviceEntity* self = variableOwner(entity);
  for (CObject* object : *m_pArrayVariable) {
    CVRKDeviceEntity* other = asEntity(object);
    // A general-purpose entry stands for its real device; neither is the
    // checked device's rival.
    if (other == nullptr || other == entity || variableOwner(other) == self) continue;
    if (other->GetVariable() == name) {
      SetErrorCode(40);
      return 0;
    }
  }
  return 1;
}

// Sets code and text together so that they match; an id without an entry leaves the text empty.
void CVRKDeviceContainer::SetErrorCode(int id) {
  m_nErrorCode = id;
  m_strErrorCode = LoadErrorString(id);
}

// The language is chosen at the moment of the call, so a text already stored does not change when
// the language is switched later.
QString CVRKDeviceContainer::LoadErrorString(int id) {
  for (const ErrorText& text : kErrorTexts) {
    if (text.id == id) return localisedText(text);
  }
  return QString();
}

void CVRKDeviceContainer::SetErrorTextLanguage(int language) {
  // Every negative value is folded into -1, the mark for following the system locale.
  g_errorTextLanguage.store(language < 0 ? -1 : language);
}

// An index outside the image reads 0, which a caller cannot tell from a stored 0.
quint16 CVRKDeviceContainer::GetCurrWordValue(int index) const {
  if (index < 0 || index >= kValueImageSize) return 0;
  return m_pValueImage[static_cast<std::size_t>(index)];
}

quint32 CVRKDeviceContainer::GetCurrDBWordValue(int index) const {
  // The value needs two neighbouring words, so the last index is refused as well.
  if (index < 0 || index >= kValueImageSize - 1) return 0;
  const auto i = static_cast<std::size_t>(index);
  // The word at the lower index is the low half: 0x5678 followed by 0x1234 gives 0x12345678.
  // Widening before the shift matters, as a quint16 would otherwise be promoted to a signed int
  // and could overflow.
  return static_cast<quint32>(m_pValueImage[i]) | (static_cast<quint32>(m_pValueImage[i + 1]) << 16);
}

int CVRKDeviceContainer::GetCurrBitValue(int index, int bit) const {
  // Only the bit number is checked here; a bad index already reads as 0 through GetCurrWordValue.
  if (bit < 0 || bit > 15) return 0;
  return (GetCurrWordValue(index) >> bit) & 1;
}

void CVRKDeviceContainer::SetCurrWordValue(int index, unsigned short value) {
  if (index < 0 || index >= kValueImageSize) return;
  m_pValueImage[static_cast<std::size_t>(index)] = value;
}

void CVRKDeviceContainer::SetCurrBitValue(int index, int bit, int on) {
  if (index < 0 || index >= kValueImageSize || bit < 0 || bit > 15) return;
  quint16& word = m_pValueImage[static_cast<std::size_t>(index)];
  // Bit 3 gives the mask 0x0008: switching on ORs it in, switching off ANDs with its complement,
  // and the other fifteen bits keep their values.
  const auto mask = static_cast<quint16>(1u << bit);
  word = on ? static_cast<quint16>(word | mask) : static_cast<quint16>(word & ~mask);
}

// Copies the entire image, so the destination must have room for kValueImageSize words; no length
// is passed that could be checked.
void CVRKDeviceContainer::CopyAllValue(unsigned short* destination) const {
  if (destination == nullptr) return;
  std::copy(m_pValueImage.get(), m_pValueImage.get() + kValueImageSize, destination);
}

void CVRKDeviceContainer::ResetCounterChannel(int index) {
  if (index < 0 || index >= kCounterChannelCount) return;
  m_nCounterChannel[static_cast<std::size_t>(index)] = 0;
}
