#pragma once
// The cursor service of the program: Qt's application override cursor. The
// program installs it at start-up:
//   kv::setCursorService(std::make_unique<kv::QtCursorService>());

#include "platform/wait_cursor.h"

namespace kv {

// Without a QGuiApplication nothing is shown.
class QtCursorService : public CursorService {
 public:
  void showWaitCursor() override;
  void restoreCursor() override;
};

}  // namespace kv
