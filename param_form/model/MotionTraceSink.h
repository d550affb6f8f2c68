#pragma once
// Where the motion pattern compiler writes its trace: one line per parser
// reduction and per byte of a finished pattern on the output stream, and
// the parser's own failures on the error stream. The user never sees the
// trace; by default it goes to the process's standard streams.

#include <QByteArrayView>

class MotionTraceSink {
 public:
  virtual ~MotionTraceSink() = default;

  // One line, without its line end.
  virtual void Out(QByteArrayView line) = 0;
  virtual void Err(QByteArrayView line) = 0;

  // The sink over stdout and stderr (one for the process, never deleted).
  static MotionTraceSink* Standard();

  // The sink a new compile context starts with: Standard() unless replaced.
  static MotionTraceSink* Default();
  // Replaces the default (not owned; null restores Standard()) and returns
  // the one it replaces. Contexts made before keep their sink.
  static MotionTraceSink* SetDefault(MotionTraceSink* sink);
};
