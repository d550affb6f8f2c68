/*
 * Compiles pattern texts one after another into the caller's buffer, each followed by two zero
 * bytes, and gathers the error messages of the run. The object passes itself as the events
 * interface to the emitter, scanner and parser it owns, so their reports come back here, gain the
 * current pattern number where the message has one, set the error flag and go to the main window.
 * An error does not stop the run: a faulty pattern still appends whatever line was finished, and
 * the caller must check HasError at the end.
 */
#include "param_form/model/MotionDataMaker.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "MotionActionOwner.h"
#include "param_form/model/MotionByteCode.h"
#include "param_form/model/MotionPatternParser.h"
#include "param_form/model/MotionPatternScanner.h"
#include "param_form/model/MotionTraceSink.h"
#include "platform/codepage.h"
#include "platform/message_traits.h"

namespace {

const QString kPrefix = QStringLiteral("MOTION ");

// Lead bytes of two-byte characters. 0x80 and 0xFF fall outside the range and are shown as U+FFFD.
bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// The bytes of an unknown run as text: each character of the Korean code
// page decoded, a byte that is no character shown as U+FFFD, zero bytes
// left out. A cut run ends after its last whole character.
QString DecodeRun(const QByteArray& run, bool cut) {
  QString text;
  qsizetype i = 0;
  while (i < run.size()) {
    const auto b = static_cast<unsigned char>(run[i]);
    if (IsLeadByte(b)) {
      if (i + 1 >= run.size()) {
        // A lead byte at the very end. In a cut run its second byte may have been cut away, so it
        // is left out; otherwise the bytes 41 B0 give A and U+FFFD.
        if (!cut) text += QChar(QChar::ReplacementCharacter);
        break;
      }
      const QString decoded = WideFromMultiByte(run.mid(i, 2));
      text += decoded.isEmpty() ? QString(QChar(QChar::ReplacementCharacter)) : decoded;
      i += 2;
      continue;
    }
    if (b == 0) {
    } else if (b < 0x80) {
      text += QChar::fromLatin1(static_cast<char>(b));
    } else {
      text += QChar(QChar::ReplacementCharacter);
    }
    ++i;
  }
  return text;
}

}  // namespace

// A null output or negative capacity becomes capacity 0, which refuses every append, as the
// terminator alone needs 2 bytes. The parser takes references to the scanner and emitter, so its
// member must stay declared after theirs.
MotionDataMaker::MotionDataMaker(char* output, int capacity, const MotionActionOwner* owner)
    : output_(output),
      capacity_(output != nullptr ? std::max(capacity, 0) : 0),
      owner_(owner),
      trace_(MotionTraceSink::Default()),
      code_(std::make_unique<motion::MotionByteCode>(Events())),
      scanner_(std::make_unique<motion::MotionPatternScanner>(Events())),
      parser_(std::make_unique<motion::MotionPatternParser>(Events(), *scanner_, *code_)) {}

MotionDataMaker::~MotionDataMaker() = default;

// The flag carries over from pattern to pattern, and while it is set the emitter does not unroll
// counted groups.
void MotionDataMaker::SetErrorFlag(int flag) { errorFlag_ = flag; }

int MotionDataMaker::HasError() const { return errorFlag_; }

void MotionDataMaker::SetPatternItemNo(int number) { patternItemNo_ = number; }

void MotionDataMaker::SetTraceSink(MotionTraceSink* sink) {
  trace_ = sink != nullptr ? sink : MotionTraceSink::Default();
}

int MotionDataMaker::CompilePatternString(const QByteArray& text) {
  if (!code_->IsValid()) {
    // The working buffers could not be allocated: the run fails.
    TraceErr("Syntax error: memory exhausted");
    errorFlag_ = 1;
    return 0;
  }
  code_->Reset();
  scanner_->Start(text);
  // A text that starts with its line feed is an empty pattern: nothing is parsed and just the
  // terminator is appended.
  if (!text.startsWith('\n')) {
    try {
      parser_->Parse();
    } catch (const std::bad_alloc&) {
      // No memory for the parser's tables or stack: this pattern fails.
      TraceErr("Syntax error: memory exhausted");
      errorFlag_ = 1;
      code_->ClearLine();
    }
  }

  const int n = code_->LineLength();
  const qint64 limit = std::min(capacity_, kMaxTotal);
  // The 2 is the terminator. With a limit of 100 and a total of 90, a line of 8 bytes still fits
  // and one of 9 is refused.
  const qint64 size = static_cast<qint64>(total_) + n + 2;
  if (size > limit) {
    ReportDataSize(size, limit);
    code_->ClearLine();
    return 0;
  }
  std::memcpy(output_ + total_, code_->Line(), static_cast<size_t>(n));
  output_[total_ + n] = 0;
  output_[total_ + n + 1] = 0;
  code_->ClearLine();
  total_ = static_cast<int>(size);
  return total_;
}

// Only the directly preceding message counts as a repeat. A skipped repeat still sets the flag and
// sends the list again.
void MotionDataMaker::Report(const QString& message, bool skipRepeat) {
  errorFlag_ = 1;
  if (!skipRepeat || messages_.isEmpty() || messages_.constLast() != message) messages_.append(message);
  kv::sendToMain<kv::wm::UM_OUTPUT_LINES>(0, &messages_);
}

void MotionDataMaker::ReportUnknownToken(int column, const QByteArray& run, bool cut) {
  // The run is filled in last, so that a %1 inside it is not taken for a place marker.
  Report(QStringLiteral("%1 (Pattern Item Number %2 : Position %3) : unknown token '%4'")
             .arg(kPrefix)
             .arg(patternItemNo_)
             .arg(column)
             .arg(DecodeRun(run, cut)),
         false);
}

void MotionDataMaker::ReportGrammarError(int column, int value) {
  const auto low = static_cast<unsigned char>(value & 0xFF);
  if (low == '\n') {
    Report(QStringLiteral("%1 (Pattern Item Number %2) : Wrong Terminated Pattern String. it may cause from "
                          "parenthesis or rest mark or last token ")
               .arg(kPrefix)
               .arg(patternItemNo_),
           true);
    return;
  }
  // A zero low byte becomes empty text, which keeps a null character out of the message.
  const QString character = low != 0 ? QString(QChar::fromLatin1(static_cast<char>(low))) : QString();
  Report(QStringLiteral("%1 (Pattern Item Number %2 : Position %3) : wrong pattern string grammar. %4")
             .arg(kPrefix)
             .arg(patternItemNo_)
             .arg(column)
             .arg(character),
         true);
}

void MotionDataMaker::ReportMissingAction(int number) {
  Report(
      QStringLiteral("%1 (Pattern Item : Number %2) : not exist action item number %3. check item at Action List")
          .arg(kPrefix)
          .arg(patternItemNo_)
          .arg(number),
      false);
}

void MotionDataMaker::ReportRepeatOverflow(int count) {
  Report(QStringLiteral("%1 (Pattern Item Number %2) : Repeat Number %3 have overflown. reset the repeat mumber "
                        "less then %4")
             .arg(kPrefix)
             .arg(patternItemNo_)
             .arg(count)
             .arg(motion::MotionByteCode::kRepeatLimit),
         false);
}

void MotionDataMaker::ReportDataSize(qint64 size, qint64 limit) {
  Report(
      QStringLiteral("%1 : created data(%2 bytes) have overflown. recreate data below the size of specified max "
                     "data (%3)")
          .arg(kPrefix)
          .arg(size)
          .arg(limit),
      false);
}

bool MotionDataMaker::IsKnownAction(int number) const {
  // The byte code keeps 8 bits of the number, and 0 would end the pattern.
  if (number < 1 || number > 255) return false;
  // Without an owner no number is known, so each action raises the missing-action report.
  return owner_ != nullptr && owner_->IsExistActNum(number) != 0;
}

void MotionDataMaker::TraceOut(QByteArrayView line) { trace_->Out(line); }

void MotionDataMaker::TraceErr(QByteArrayView line) { trace_->Err(line); }
