#pragma once
// The wait cursor as a service. A long operation shows it for its whole
// length with a ScopedWaitCursor on the stack:
//   kv::ScopedWaitCursor wait;
//   ...   // every way out restores the cursor
// The program installs the widget service (platform/gui/wait_cursor_widgets.h)
// at start-up; until a service is installed the guard does nothing, so the
// libraries run the same without a GUI.

#include <memory>

namespace kv {

class CursorService {
 public:
  virtual ~CursorService() = default;
  // Shows the wait cursor until the matching restore; calls nest.
  virtual void showWaitCursor() = 0;
  virtual void restoreCursor() = 0;
};

// Replaces the service in use and returns the previous one (null: none).
std::unique_ptr<CursorService> setCursorService(std::unique_ptr<CursorService> service);
// The installed service, or null.
CursorService* cursorService();

// Shows the wait cursor while it lives, through the service installed when
// it was made. Replacing the service while a guard lives is not allowed.
class ScopedWaitCursor {
 public:
  ScopedWaitCursor();
  ~ScopedWaitCursor();
  ScopedWaitCursor(const ScopedWaitCursor&) = delete;
  ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

 private:
  CursorService* service_;
};

}  // namespace kv
