#pragma once
// The compile context of the motion pattern compiler: one per run over a
// pattern list. It holds the caller's output area and capacity, the running
// total, the error flag, the number of the pattern being compiled and the
// list of messages of the run, and it carries the scanner, parser and
// byte-code emitter of its own compiles.
//
// Calling order: construct; SetErrorFlag(0); for each pattern
// SetPatternItemNo(number) and CompilePatternString(text + "\n"); then
// HasError() decides whether the output (of the last returned length) is
// kept.
//
// Every report sets the error flag, adds its message to the list (a grammar
// message equal to the last one is not added again) and sends the whole list
// to the main window as UM_OUTPUT_LINES, wParam 0 and lParam the list.

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

#include <memory>

#include "param_form/model/MotionCompileEvents.h"

class MotionActionOwner;
class MotionTraceSink;

namespace motion {
class MotionByteCode;
class MotionPatternParser;
class MotionPatternScanner;
}  // namespace motion

class MotionDataMaker : private MotionCompileEvents {
 public:
  // A finished run never grows past this many bytes, whatever the capacity:
  // the parameter data keeps the length of the compiled data in 16 bits.
  static constexpr int kMaxTotal = 65535;

  // `output` is the caller's area of `capacity` bytes, zero-filled by the
  // caller; `owner` answers whether an action number exists. Neither is
  // owned; both outlive the context.
  MotionDataMaker(char* output, int capacity, const MotionActionOwner* owner);
  ~MotionDataMaker() override;
  MotionDataMaker(const MotionDataMaker&) = delete;
  MotionDataMaker& operator=(const MotionDataMaker&) = delete;

  void SetErrorFlag(int flag);
  int HasError() const;
  void SetPatternItemNo(int number);

  // Compiles one pattern text in the Korean code page, ending with a line
  // feed. Appends its byte code and the terminator 00 00 to the output and
  // returns the new total; returns 0, appending nothing and keeping the
  // total, when the output would pass its capacity or 65,535 bytes.
  int CompilePatternString(const QByteArray& text);

  // The messages of the run, in order.
  QStringList* GetMessageList() { return &messages_; }
  const QStringList* GetMessageList() const { return &messages_; }

  // Where the trace goes (not owned); MotionTraceSink::Default() unless set.
  void SetTraceSink(MotionTraceSink* sink);

 private:
  void ReportUnknownToken(int column, const QByteArray& run, bool cut) override;
  void ReportGrammarError(int column, int value) override;
  void ReportMissingAction(int number) override;
  void ReportRepeatOverflow(int count) override;
  void ReportDataSize(qint64 size, qint64 limit) override;
  bool IsKnownAction(int number) const override;
  bool HasErrorSet() const override { return errorFlag_ != 0; }
  void FailSilently() override { errorFlag_ = 1; }
  void TraceOut(QByteArrayView line) override;
  void TraceErr(QByteArrayView line) override;

  void Report(const QString& message, bool skipRepeat);
  MotionCompileEvents& Events() { return *this; }

  char* output_;
  int capacity_;
  const MotionActionOwner* owner_;
  MotionTraceSink* trace_;
  int errorFlag_ = 0;
  int patternItemNo_ = 0;
  int total_ = 0;
  QStringList messages_;
  std::unique_ptr<motion::MotionByteCode> code_;
  std::unique_ptr<motion::MotionPatternScanner> scanner_;
  std::unique_ptr<motion::MotionPatternParser> parser_;
};
