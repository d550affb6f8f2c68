#pragma once
// The payload of every request and data answer, as one table of writers and
// readers. The request builders write requests and read nothing; the
// simulated controller reads requests and writes answers; the analysis
// object reads answers. Every reader returns false for a payload that does
// not have exactly its form.
//
// Field forms (hex upper case; "bytes" is "%08X" length then the bytes):
//   step break list         "%02X" count, "%04X" per step
//   direct word address     "%05X"; counts "%04X"
//   word read               address, count             answer: "%04X" per word
//   word write              address, count, "%04X" per value
//   bit write               address, bit "%02X", count, one '0'/'1' per bit
//   monitor read            count, address per entry    answer: "%04X" per word
//   device clear            "%02X" ranges, per range "%05X" start "%05X" count
//   texts                   "%08X" count, bytes per text
//   program patch           "%04X" from "%04X" to, "%08X" count, per text "%02X" steps,
//                           bytes text, bytes tail (execution form and step relays)
//   variables               "%08X" count, per entry code "%04X" address "%08X"
//                           bit "%1X", name hex + CR, comment hex + CR
//   number range            "%04X" from "%04X" to
//   rung range              "%04X%1X" from step and sequence, the same for the end
//   device breaks           "%02X" count, per entry code "%04X" address "%08X",
//                           direct word "%05X" bit "%02X", then condition
//                           "%1X" (bit) or value "%08X" (word)
//   forced I/O              "%02X" count, per entry code "%04X" address "%08X"
//                           direct word "%05X" bit "%02X" state "%1X"
//   forced I/O answer       "%02X" count, per entry code "%04X" address "%08X" state "%1X"
//   modules answer          "%02X" count, per module slot "%02X" number "%04X",
//                           bytes text, bytes I/O type

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv::comm::payload {

// ---- Plain numbers ----
QByteArray number(quint64 value, int digits);
bool readNumber(const QByteArray& data, int digits, quint64& value);

// ---- Step lists (set and reset step breaks) ----
QByteArray stepList(const std::vector<int>& steps);
bool readStepList(const QByteArray& data, std::vector<int>& steps);

// ---- Words and bits ----
struct WordRead {
  int address = 0;
  int count = 0;
};
QByteArray wordRead(const WordRead& r);
bool readWordRead(const QByteArray& data, WordRead& r);

struct WordWrite {
  int address = 0;
  std::vector<quint16> values;
};
QByteArray wordWrite(const WordWrite& w);
bool readWordWrite(const QByteArray& data, WordWrite& w);

struct BitWrite {
  int address = 0;
  int bit = 0;
  QByteArray bits;  // '0' or '1' each
};
QByteArray bitWrite(const BitWrite& w);
bool readBitWrite(const QByteArray& data, BitWrite& w);

QByteArray monitorRead(const std::vector<int>& addresses);
bool readMonitorRead(const QByteArray& data, std::vector<int>& addresses);

QByteArray words(const std::vector<quint16>& values);
bool readWords(const QByteArray& data, std::vector<quint32>& values);

struct WordRange {
  int start = 0;
  int count = 0;
};
QByteArray wordRanges(const std::vector<WordRange>& ranges);
bool readWordRanges(const QByteArray& data, std::vector<WordRange>& ranges);

// ---- Texts and online edit ----
QByteArray texts(const std::vector<QByteArray>& items);
bool readTexts(const QByteArray& data, std::vector<QByteArray>& items);

struct PatchText {
  int steps = 0;
  QByteArray text;
  // The execution form, and where step-relay fields lie, as in a program
  // entry of a download (empty without a catalogue).
  QByteArray tail;
};
struct Patch {
  int from = 0;
  int to = 0;
  std::vector<PatchText> texts;
};
QByteArray patch(const Patch& p);
bool readPatch(const QByteArray& data, Patch& p);

struct Variable {
  int code = 0;
  quint32 address = 0;
  int isBit = 0;
  QString name;
  QString comment;
};
QByteArray variables(const std::vector<Variable>& items);
bool readVariables(const QByteArray& data, std::vector<Variable>& items);

QByteArray numberRange(int from, int to);
bool readNumberRange(const QByteArray& data, int& from, int& to);

struct RungRange {
  int fromStep = 0;
  int fromSeq = 0;
  int toStep = 0;
  int toSeq = 0;
};
QByteArray rungRange(const RungRange& r);
bool readRungRange(const QByteArray& data, RungRange& r);

// ---- Device breaks and forced I/O ----
struct DeviceBreak {
  int code = 0;
  quint32 address = 0;
  int direct = 0;  // where the device lies in the controller's memory
  int bit = 0;
  quint32 value = 0;  // the condition (0/1) of a bit break
};
QByteArray deviceBreaks(const std::vector<DeviceBreak>& items, bool word);
bool readDeviceBreaks(const QByteArray& data, bool word, std::vector<DeviceBreak>& items);

struct EffectIO {
  int code = 0;
  quint32 address = 0;
  int direct = 0;
  int bit = 0;
  int state = 0;
};
QByteArray effectIO(const std::vector<EffectIO>& items);
bool readEffectIO(const QByteArray& data, std::vector<EffectIO>& items);
QByteArray effectIOAnswer(const std::vector<EffectIO>& items);
bool readEffectIOAnswer(const QByteArray& data, std::vector<EffectIO>& items);

// ---- Identity answers ----
struct Module {
  int slot = 0;
  int number = 0;
  QString text;
  QString ioType;
};
QByteArray modules(const std::vector<Module>& items);
bool readModules(const QByteArray& data, std::vector<Module>& items);

// ---- Download, upload and compare ----
// The instruction as the library analysed it, so that the controller runs
// it without device descriptions:
//   "%04X" id, "%1X" operand count, per operand 'D' word "%05X" bit "%02X"
//   or 'K' constant "%08X" (two's complement), then 'C' word "%05X" bit
//   "%02X" of the T or C contact, or '-'.
struct Operand {
  bool constant = false;
  int word = 0;
  int bit = 0;
  qint32 value = 0;
};
struct ExecForm {
  int id = 0;
  std::vector<Operand> operands;
  bool hasContact = false;
  int contactWord = 0;
  int contactBit = 0;
};
QByteArray execForm(const ExecForm& f);
bool readExecForm(const QByteArray& data, ExecForm& f);

// One program entry of a download: "%04X" step, "%02X" steps, the text,
// CR, the execution form (none when the library had no catalogue), and,
// when the text holds step-relay operands, CR and where their address
// fields lie: "%1X" width, then "%04X" per field.
struct ProgramEntry {
  int step = 0;
  int steps = 1;
  QByteArray text;
  QByteArray form;
  int relayWidth = 0;
  std::vector<int> relays;
};
QByteArray programEntry(const ProgramEntry& e);
bool readProgramEntry(const QByteArray& data, ProgramEntry& e);
// What follows the text's CR: the form, then CR and the step-relay fields.
QByteArray entryTail(const ProgramEntry& e);
bool readEntryTail(const QByteArray& tail, ProgramEntry& e);

// Download begin: "%1X" parts (1 program, 2 parameters), "%04X" from and
// to step, "%08X" project id.
struct DownloadBegin {
  int parts = 0;
  int from = 0;
  int to = 0;
  quint32 projectId = 0;
};
QByteArray downloadBegin(const DownloadBegin& b);
bool readDownloadBegin(const QByteArray& data, DownloadBegin& b);

// The text of an instruction as the controller hands it back: the address
// fields of step-relay operands go from the download layout (bit field
// first) to the upload layout (word field first).
QByteArray uploadLayout(const QByteArray& text, int width, const std::vector<int>& relays);

// Area read: "%1X" kind, "%04X" from and to step, "%08X" chunk. Kinds 1 to
// 8 are the upload's (1 the program in the upload layout, 8 the
// parameters); 9 is the program as downloaded, for the compare.
// Answer: "%1X" more-flag, then texts.
struct AreaRead {
  int kind = 0;
  int from = 0;
  int to = 0;
  quint32 chunk = 0;  // eight digits: any value up to 0xFFFFFFFF
};
QByteArray areaRead(const AreaRead& r);
bool readAreaRead(const QByteArray& data, AreaRead& r);
QByteArray areaAnswer(bool more, const std::vector<QByteArray>& items);
bool readAreaAnswer(const QByteArray& data, bool& more, std::vector<QByteArray>& items);

// Upload header answer: "%04X" series, "%04X" type, "%08X" id, "%1X"
// program flag, "%1X" parameter flag.
struct UploadHeader {
  int series = 0;
  int type = 0;
  quint32 projectId = 0;
  int programFlag = 0;
  int paramFlag = 0;
};
QByteArray uploadHeader(const UploadHeader& h);
bool readUploadHeader(const QByteArray& data, UploadHeader& h);

// Splits texts into groups whose payload stays near `limit` characters
// (a text longer than the limit travels alone).
std::vector<std::vector<QByteArray>> chunks(const std::vector<QByteArray>& items, qsizetype limit);

}  // namespace kv::comm::payload
