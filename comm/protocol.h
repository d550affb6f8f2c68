#pragma once
// The controller protocol of the communication library: request codes,
// frame layout, the check byte, and the readers and writers of the hex
// fields that payloads are made of. The builders, the analysis object and
// the simulated controller all use this one description.
//
// Request:  ENQ "00" CODE(4 hex) SEQ(1 hex) PAYLOAD ETX BCC(2 hex)
// Answers:  ACK "00" CODE SEQ ETX BCC
//           NAK "00" CODE SEQ ERR(2 hex) [STEP(4 hex) INSTRUCTION(4 hex)] ETX BCC
//           STX "00" CODE SEQ PAYLOAD ETX BCC
// BCC is the exclusive or of the Korean-code-page bytes from index 5
// through ETX, written as two upper-case hex digits. Frames travel as those
// code-page bytes; the library hands them to its callers as text.
// The free texts of the answers to ReadVersion2 and ReadVersion3 (the
// version and the model name) are the payload's code-page bytes as they
// stand, and the module texts of ReadModule length-prefixed byte strings:
// no hex, no CR. An answer that no frame of the envelope can carry (over
// 65,536 characters) is refused instead.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace kv::comm {

constexpr char kEnq = 0x05;
constexpr char kAck = 0x06;
constexpr char kStx = 0x02;
constexpr char kNak = 0x15;
constexpr char kEtx = 0x03;
constexpr char kCr = 0x0D;

// Request codes. The statuses 52 to 54 and 65 are also what the main frame
// receives as the reply's wParam.
enum Code : int {
  kEnquiry = 10,
  kDownloadBegin = 11,
  kDownloadProgram = 12,
  kDownloadRungComments = 13,
  kDownloadLineComments = 14,
  kDownloadVariables = 15,
  kDownloadLabels = 16,
  kDownloadParameters = 17,
  kDownloadCommit = 18,
  kReadArea = 19,
  kUploadHeader = 20,
  kReadPassword = 21,
  kWritePassword = 22,
  kDeletePassword = 23,
  kClearProgram = 24,
  kClearDevice = 25,
  kReadVersion1 = 27,
  kReadVersion2 = 28,
  kReadVersion3 = 29,
  kModeRead = 30,
  kModeRun = 31,
  kModeStop = 32,
  kModePause = 33,
  kModeDebug = 34,
  kModeHardwareStop = 35,  // a mode value only
  kReadProgramCRC = 38,
  kWriteProjectID = 39,
  kReadModule = 40,
  kReadWordValue = 41,
  kWriteWordValue = 43,
  kWriteBitValue = 44,
  kProgramPatch = 50,
  kInsertVariable = 52,
  kDeleteVariable = 53,
  kEditVariable = 54,
  kInsertLabel = 55,
  kEditLabel = 56,
  kDeleteLabel = 57,
  kInsertRungComment = 58,
  kEditRungComment = 59,
  kDeleteRungComment = 60,
  kInsertLineComment = 61,
  kDeleteLineComment = 62,
  kMonitorRead = 65,
  kGoStartEnd = 70,
  kGoStart = 71,
  kGo = 72,
  kStepGo = 73,
  kGoEnd = 74,
  kGoExitFunc = 75,
  kScanGo = 76,
  kStop = 77,
  kSetStepBreak = 78,
  kResetStepBreak = 79,
  kSetBitBreak = 80,
  kSetWordBreak = 81,
  kReadBitBreaks = 82,
  kReadWordBreaks = 83,
  kClearDeviceBreaks = 84,
  kGo1Scan = 86,
  kSetEffectIO = 87,
  kReadEffectIO = 89,
  kStopReport = 90,  // sent by the controller when a debug run stops
};

// Refusal errors.
enum Refusal : int {
  kWrongMode = 0x01,
  kBadArgument = 0x02,
  kTableFull = 0x03,
  kBusy = 0x04,
  kNotSupported = 0x05,  // with the step and code of an instruction: the controller does not run it
};

// Limits of the controller's tables.
constexpr int kMaxEffectIO = 63;
constexpr int kMaxDeviceBreaks = 32;
constexpr int kMemoryWords = 65536;

// ---- Check byte ----
// Exclusive or of bytes [5, end). Fewer than six bytes give 0.
quint8 xorFrom5(const QByteArray& bytes, qsizetype end);
// Appends the two check digits to a frame that ends with its ETX.
void appendBcc(QByteArray& frameWithEtx);

// ---- Frames ----
QByteArray makeRequest(int code, int seq, const QByteArray& payload);
QByteArray makeAck(int code, int seq);
QByteArray makeRefusal(int code, int seq, int error);
// A refusal that names an instruction of the program: its step and code.
QByteArray makeRefusal(int code, int seq, int error, int step, int instruction);
// The error of a refusal's payload, and the step and instruction it names
// (-1 and 0 when it names none); false for any other payload.
bool readRefusal(const QByteArray& payload, int& error, int& step, int& instruction);
QByteArray makeData(int code, int seq, const QByteArray& payload);

enum class FrameStatus { Ok, Empty, Unfinished, Bad, BadBcc };

struct Frame {
  char kind = 0;  // kEnq, kAck, kNak or kStx
  int code = 0;
  int seq = 0;
  QByteArray payload;  // the bytes between SEQ and ETX
};

// Reads one frame. Unfinished: it starts like a frame but ends before its
// ETX and check digits. Bad: anything else that is not a frame.
FrameStatus parseFrame(const QByteArray& bytes, Frame& out);

// ---- Text helpers ----
QByteArray toCodePage(const QString& text);
QString fromCodePage(const QByteArray& bytes);
// 1 when the text survives the round trip through the code page.
bool isCodePageText(const QString& text);
// Upper-case hex of the text's code-page bytes.
QByteArray hexOfText(const QString& text);
// The text of upper-case or lower-case hex bytes; nullopt for odd lengths
// or other characters.
std::optional<QString> textOfHex(const QByteArray& hex);

// ---- Payload fields ----
// Digits of the length before a byte string and of the count before a
// list of texts: frames have no length limit.
constexpr int kLengthDigits = 8;

class PayloadWriter {
 public:
  PayloadWriter& hex(quint64 value, int digits);
  // A length-prefixed byte string: "%08X" length, then the bytes.
  PayloadWriter& bytes(const QByteArray& data);
  PayloadWriter& raw(const QByteArray& data);
  const QByteArray& data() const { return data_; }

 private:
  QByteArray data_;
};

// Every read checks the bounds first; a failed read sets fail() and
// returns 0 or empty, and every later read fails too.
class PayloadReader {
 public:
  explicit PayloadReader(const QByteArray& data) : data_(data) {}

  quint64 hex(int digits);
  QByteArray bytes();
  // The bytes up to (not including) the next CR, which is consumed.
  QByteArray untilCr();
  QByteArray rest();
  bool atEnd() const { return pos_ >= data_.size(); }
  bool fail() const { return failed_; }
  // Succeeds only when nothing failed and everything was read.
  bool done() const { return !failed_ && atEnd(); }

 private:
  const QByteArray& data_;
  qsizetype pos_ = 0;
  bool failed_ = false;
};

// Digit value of a hex character, -1 for any other character.
int hexDigit(char c);

// The name of a request code for messages and recordings ("ModeRead");
// "Code%d" for codes the library does not send.
QString codeName(int code);

// The mnemonic of an instruction code as the instruction table names it
// ("MUL", "LOAD>=", "DOR<>"); the code in four hex digits when no row has it.
QString instructionName(int instruction);

}  // namespace kv::comm
