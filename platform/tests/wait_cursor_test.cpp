/*
 * Runs ScopedWaitCursor with a service that counts its calls, with no service at all, and with the
 * Qt service. The count of open cursors must come back to zero however a block is left. Tests that
 * replace the installed service keep the previous one and put it back at their end, after their
 * guards are gone.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <stdexcept>

#include "platform/gui/wait_cursor_widgets.h"
#include "platform/testing/recording_cursor.h"
#include "platform/wait_cursor.h"

namespace {

// Runs a guarded block that leaves by the given way.
int Guarded(int way) {
  kv::ScopedWaitCursor wait;
  if (way == 1) return 1;
  if (way == 2) throw std::runtime_error("left by an exception");
  return 0;
}

TEST(WaitCursor, EveryWayOutRestoresTheCursor) {
  kv::testing::RecordingCursor cursor;
  for (int way : {0, 1, 2}) {
    SCOPED_TRACE(way);
    const int before = cursor.shown();
    // The exception has to be caught for the check to mean anything: without a handler the program
    // ends, and the guard's destructor need not run.
    try {
      Guarded(way);
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(cursor.shown(), before + 1);
    EXPECT_EQ(cursor.open(), 0);
  }
}

TEST(WaitCursor, NestedGuardsShowAndRestoreOnceEach) {
  kv::testing::RecordingCursor cursor;
  {
    kv::ScopedWaitCursor outer;
    {
      kv::ScopedWaitCursor inner;
      EXPECT_EQ(cursor.open(), 2);
    }
    EXPECT_EQ(cursor.open(), 1);
  }
  // Each guard makes its own call; nested ones are not merged into one.
  EXPECT_EQ(cursor.shown(), 2);
  EXPECT_EQ(cursor.open(), 0);
}

TEST(WaitCursor, WithoutAServiceTheGuardDoesNothing) {
  std::unique_ptr<kv::CursorService> previous = kv::setCursorService(nullptr);
  EXPECT_EQ(kv::cursorService(), nullptr);
  { kv::ScopedWaitCursor wait; }
  kv::setCursorService(std::move(previous));
}

TEST(WaitCursor, TheQtServiceOverridesTheApplicationCursorWhileTheGuardLives) {
  std::unique_ptr<kv::CursorService> previous = kv::setCursorService(std::make_unique<kv::QtCursorService>());
  // The override must be absent beforehand, since the last check takes its absence as proof of the
  // restore.
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  {
    kv::ScopedWaitCursor wait;
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  kv::setCursorService(std::move(previous));
}

}  // namespace
