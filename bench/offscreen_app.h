#pragma once
// The one application object of a benchmark program that shows or paints
// widgets, on the offscreen platform unless QT_QPA_PLATFORM names another.
// Kept to the end of the process: the windows' platform parts go with it.

#include <QApplication>

#include <cstdlib>

namespace kv::bench {

inline QApplication& OffscreenApp(const char* programName) {
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(programName), nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

}  // namespace kv::bench
