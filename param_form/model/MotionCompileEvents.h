#pragma once
// The compile context as its scanner, parser and byte-code emitter see it:
// the reports they raise, the owner's answer on action numbers, the error
// state and the trace. MotionDataMaker implements it; every part of one
// compile talks to its own context only.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

class MotionCompileEvents {
 public:
  virtual ~MotionCompileEvents() = default;

  // A run of characters that belong to no token, first column `column`;
  // `cut` when the run was longer than the bytes kept of it.
  virtual void ReportUnknownToken(int column, const QByteArray& run, bool cut) = 0;
  // A token the grammar does not allow here (or one read while recovering),
  // with its value and the column after it.
  virtual void ReportGrammarError(int column, int value) = 0;
  virtual void ReportMissingAction(int number) = 0;
  virtual void ReportRepeatOverflow(int count) = 0;
  // Data that would reach `size` bytes where at most `limit` fit.
  virtual void ReportDataSize(qint64 size, qint64 limit) = 0;

  virtual bool IsKnownAction(int number) const = 0;
  virtual bool HasErrorSet() const = 0;
  // A failure with no message of its own (the parser's stack bound).
  virtual void FailSilently() = 0;

  virtual void TraceOut(QByteArrayView line) = 0;
  virtual void TraceErr(QByteArrayView line) = 0;
};
