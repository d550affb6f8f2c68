/*
 * Turns an answer of the controller into fields that the getters hand out. Anal converts the text
 * to bytes, has parseFrame split and check it, then branches on the frame kind: acknowledgement,
 * refusal or data, the last decoded by ReadData according to the request code. Each call starts
 * from a reset object and a failure resets it again, so two answers are not mixed and half-read
 * data does not stay behind.
 */
#include "comm/VRKCommAnal.h"

#include "comm/VRKCommData.h"
#include "comm/payload.h"
#include "comm/protocol.h"

using namespace kv::comm;

namespace {

// These two share m_nAnalCode with the request codes of data answers, so a data answer with code 6
// or 255 could not be told from them.
constexpr int kAnalAck = 6;
constexpr int kAnalRefusal = 255;

}  // namespace

// Assigning a fresh object takes the defaults from the member initializers, so a new field needs
// no line here; the refused step returns to -1, not 0.
void CVRKCommAnal::Reset() { *this = CVRKCommAnal(); }

int CVRKCommAnal::Fail(int result) {
  Reset();
  return result;
}

int CVRKCommAnal::Anal(const QString& answer) {
  Reset();
  if (answer.isEmpty()) return 0;
  const QByteArray bytes = toCodePage(answer);
  // A multi-byte character makes the byte count differ from the character count, so a difference
  // alone is no error; isCodePageText decides then.
  if (bytes.size() != answer.size() && !isCodePageText(answer)) return Fail(-1);
  Frame f;
  switch (parseFrame(bytes, f)) {
    case FrameStatus::Ok: break;
    case FrameStatus::Empty: return Fail(0);
    case FrameStatus::BadBcc: return Fail(-2);
    default: return Fail(-1);
  }
  // Set before the kind is examined, so acknowledgements and refusals name their request too.
  m_nRequestCode = f.code;
  if (f.kind == kAck) {
    m_nAnalCode = kAnalAck;
    return 1;
  }
  if (f.kind == kNak) {
    int error = 0;
    if (!readRefusal(f.payload, error, m_nRefusedStep, m_nRefusedInstruction)) return Fail(-1);
    m_nErrorCode = error;
    m_nAnalCode = kAnalRefusal;
    return 1;
  }
  if (f.kind != kStx) return Fail(-1);
  if (!ReadData(f.code, f.payload)) return Fail(-1);
  m_nRequestCode = f.code;
  m_nAnalCode = f.code;
  // Latin-1 maps each byte to one character, so the payload keeps its length and byte values;
  // multi-byte text is not decoded here.
  m_strData = QString::fromLatin1(f.payload);
  return 1;
}

// With three answers of which the second has a wrong check byte, the result is -2, the third is
// not read and the getters are empty.
int CVRKCommAnal::Anal(const QStringList* answers) {
  Reset();
  if (answers == nullptr || answers->isEmpty()) return 0;
  int result = 0;
  for (const QString& a : *answers) {
    result = Anal(a);
    if (result < 1) return result;
  }
  return result;
}

int CVRKCommAnal::Anal(const CVRKMakeCommEx* chain) {
  Reset();
  const CVRKCommData* item = chain != nullptr ? chain->GetCommData(0) : nullptr;
  if (item == nullptr || item->GetRecvDataArray().isEmpty()) return 0;
  return Anal(item->GetRecvDataArray().front());
}

// Some cases write members before the whole payload has proved readable, so the caller must
// discard them on false, as Anal does through Fail.
bool CVRKCommAnal::ReadData(int code, const QByteArray& data) {
  quint64 n = 0;
  switch (code) {
    case kStopReport:
      if (!payload::readNumber(data, 8, n)) return false;
      m_nStepNo = static_cast<int>(n);
      return true;
    case kReadVersion1: {
      PayloadReader r(data);
      m_nSeries = static_cast<int>(r.hex(4));
      m_nType = static_cast<int>(r.hex(4));
      return r.done();
    }
    case kReadVersion2:
      m_strVersion = fromCodePage(data);
      return true;
    case kReadVersion3:
      m_strModelName = fromCodePage(data);
      return true;
    // The number is stored without a check against the known modes; PLCModeText gives "UNKNOWN"
    // for the others.
    case kModeRead:
      if (!payload::readNumber(data, 2, n)) return false;
      m_nPLCMode = static_cast<int>(n);
      return true;
    case kReadPassword:
      if (!payload::readNumber(data, 16, n)) return false;
      m_nPassword = n;
      return true;
    case kReadProgramCRC:
      if (!payload::readNumber(data, 8, n)) return false;
      m_nProgramCRC = static_cast<quint32>(n);
      return true;
    case kReadModule: {
      std::vector<payload::Module> modules;
      if (!payload::readModules(data, modules)) return false;
      for (payload::Module& m : modules) m_modules.push_back({m.slot, m.number, m.text, m.ioType});
      return true;
    }
    case kReadWordValue:
    case kMonitorRead:
      return payload::readWords(data, m_values);
    case kReadEffectIO: {
      std::vector<payload::EffectIO> items;
      if (!payload::readEffectIOAnswer(data, items)) return false;
      for (const payload::EffectIO& e : items) m_effectIO.push_back({e.code, static_cast<int>(e.address), static_cast<quint32>(e.state)});
      return true;
    }
    case kReadBitBreaks:
    case kReadWordBreaks: {
      // The flag selects both how readDeviceBreaks reads the entries and which list receives them.
      const bool word = code == kReadWordBreaks;
      std::vector<payload::DeviceBreak> items;
      if (!payload::readDeviceBreaks(data, word, items)) return false;
      for (const payload::DeviceBreak& b : items) {
        (word ? m_wordBreaks : m_bitBreaks).push_back({b.code, static_cast<int>(b.address), b.value});
      }
      return true;
    }
    default:
      // A data answer this library does not read further: its payload only.
      return true;
  }
}

void CVRKCommAnal::GetModelCode(int& series, int& type) const {
  series = m_nSeries;
  type = m_nType;
}

QString CVRKCommAnal::PLCModeText(int mode) {
  switch (mode) {
    case kModeRun: return QStringLiteral("RUN");
    case kModeStop: return QStringLiteral("STOP");
    case kModePause: return QStringLiteral("PAUSE");
    case kModeDebug: return QStringLiteral("DEBUG");
    case kModeHardwareStop: return QStringLiteral("H/W STOP");
    default: return QStringLiteral("UNKNOWN");
  }
}

int CVRKCommAnal::GetPLCMode(QString& text) const {
  text = PLCModeText(m_nPLCMode);
  return m_nPLCMode;
}

int CVRKCommAnal::GetModuleInfo(int index, int& slot, int& number, QString& text, QString& ioType) const {
  // The index is tested while still signed, since -1 cast to size_t would become a huge index. On
  // 0 the output arguments keep their old values.
  if (index < 0 || index >= GetModuleCount()) return 0;
  const Module& m = m_modules[static_cast<std::size_t>(index)];
  slot = m.slot;
  number = m.number;
  text = m.text;
  ioType = m.ioType;
  return 1;
}

int CVRKCommAnal::GetEffectIO(int index, int& code, int& address, int& state) const {
  if (index < 0 || index >= GetEffectIOCount()) return 0;
  const Entry& e = m_effectIO[static_cast<std::size_t>(index)];
  code = e.code;
  address = e.address;
  state = static_cast<int>(e.value);
  return 1;
}

int CVRKCommAnal::GetBreakBitDeviceInfo(int index, int& code, int& address, int& condition) const {
  if (index < 0 || index >= GetBreakBitDeviceCount()) return 0;
  const Entry& e = m_bitBreaks[static_cast<std::size_t>(index)];
  code = e.code;
  address = e.address;
  condition = static_cast<int>(e.value);
  return 1;
}

int CVRKCommAnal::GetBreakWordDeviceInfo(int index, int& code, int& address, quint32& value) const {
  if (index < 0 || index >= GetBreakWordDeviceCount()) return 0;
  const Entry& e = m_wordBreaks[static_cast<std::size_t>(index)];
  code = e.code;
  address = e.address;
  // Stays unsigned, unlike the condition of a bit break: 0xFFFFFFFF is returned as 4294967295, not
  // as -1.
  value = e.value;
  return 1;
}
