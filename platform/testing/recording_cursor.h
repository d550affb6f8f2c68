#pragma once
// A cursor service that counts what it is asked, installed for the lifetime
// of the object (the service installed before comes back afterwards).

#include <memory>

#include "platform/wait_cursor.h"

namespace kv::testing {

class RecordingCursor {
 public:
  struct Counts {
    int shown = 0;
    int restored = 0;
  };

  RecordingCursor() : counts_(std::make_shared<Counts>()) {
    previous_ = setCursorService(std::make_unique<Service>(counts_));
  }
  ~RecordingCursor() { setCursorService(std::move(previous_)); }
  RecordingCursor(const RecordingCursor&) = delete;
  RecordingCursor& operator=(const RecordingCursor&) = delete;

  int shown() const { return counts_->shown; }
  int restored() const { return counts_->restored; }
  // Wait cursors shown and not yet restored.
  int open() const { return counts_->shown - counts_->restored; }

 private:
  class Service : public CursorService {
   public:
    explicit Service(std::shared_ptr<Counts> counts) : counts_(std::move(counts)) {}
    void showWaitCursor() override { ++counts_->shown; }
    void restoreCursor() override { ++counts_->restored; }

   private:
    std::shared_ptr<Counts> counts_;
  };

  std::shared_ptr<Counts> counts_;
  std::unique_ptr<CursorService> previous_;
};

}  // namespace kv::testing
