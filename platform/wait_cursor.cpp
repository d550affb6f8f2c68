/*
 * Keeps the one installed cursor service and lets each guard show and restore the cursor through
 * it. A guard stores a plain pointer, so the service must outlive it.
 */
#include "platform/wait_cursor.h"

namespace kv {

namespace {

std::unique_ptr<CursorService>& cursorServiceSlot() {
  static std::unique_ptr<CursorService> service;
  return service;
}

}  // namespace

std::unique_ptr<CursorService> setCursorService(std::unique_ptr<CursorService> service) {
  // The old service is moved out first; assigning over it would destroy it instead of handing it
  // back.
  std::unique_ptr<CursorService> previous = std::move(cursorServiceSlot());
  cursorServiceSlot() = std::move(service);
  return previous;
}

CursorService* cursorService() { return cursorServiceSlot().get(); }

ScopedWaitCursor::ScopedWaitCursor() : service_(cursorService()) {
  if (service_ != nullptr) service_->showWaitCursor();
}

ScopedWaitCursor::~ScopedWaitCursor() {
  if (service_ != nullptr) service_->restoreCursor();
}

}  // namespace kv
