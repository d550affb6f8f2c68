// The left-Shift state: the tracked native keys, the cross-check with the
// platform's modifiers and the scoped override.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/gui/input_state.h"
#include "platform/testing/scoped_input_state.h"

namespace {

// Delivers a Shift key event with a native key, as the platform would, and
// leaves the application's modifier state as such an event leaves it.
void sendShift(QWidget* target, bool press, unsigned int nativeKey) {
  QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Shift,
                  press ? Qt::ShiftModifier : Qt::NoModifier, 0, nativeKey, 0);
  QApplication::sendEvent(target, &event);
}

class InputStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::installInputStateFilter();
    kv::input_state_detail::reset();
  }
  void TearDown() override {
    // Leave no Shift held in the application's modifier state.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
    kv::input_state_detail::reset();
  }
  QWidget widget;
};

TEST_F(InputStateTest, OverrideAnswersForItsScopeAndNests) {
  {
    kv::ScopedLeftShiftOverride down(true);
    EXPECT_TRUE(kv::isLeftShiftDown());
    {
      kv::ScopedLeftShiftOverride up(false);
      EXPECT_FALSE(kv::isLeftShiftDown());
    }
    EXPECT_TRUE(kv::isLeftShiftDown());
  }
  // No Shift held on the platform: false whatever the filter saw.
  kv::input_state_detail::noteShiftKey(true, 0xFFE1);
  if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)) {
    EXPECT_FALSE(kv::isLeftShiftDown());
  }
}

// One source answers every question: the scripted state serves the left
// Shift key too, and the left-Shift override keeps the rest of the source
// beneath it.
TEST_F(InputStateTest, OneSourceServesTheLeftShiftAndTheRest) {
  kv::testing::ScopedInputState scripted;
  scripted.setButtons(Qt::LeftButton);
  scripted.setPos(QPoint(7, 9));
  EXPECT_FALSE(kv::isLeftShiftDown());
  scripted.setModifiers(Qt::ShiftModifier);
  EXPECT_TRUE(kv::isLeftShiftDown());  // any Shift counts by default
  scripted.setLeftShift(false);
  EXPECT_FALSE(kv::isLeftShiftDown());  // the right one only
  EXPECT_EQ(kv::keyboardModifiers(), Qt::ShiftModifier);
  {
    kv::ScopedLeftShiftOverride left(true);
    EXPECT_TRUE(kv::isLeftShiftDown());
    EXPECT_EQ(kv::mouseButtons(), Qt::LeftButton);
    EXPECT_EQ(kv::cursorPos(), QPoint(7, 9));
    EXPECT_EQ(kv::keyboardModifiers(), Qt::ShiftModifier);
  }
  EXPECT_FALSE(kv::isLeftShiftDown());
  scripted.setButtons(Qt::NoButton);
  EXPECT_EQ(kv::mouseButtons(), Qt::NoButton);
}

TEST_F(InputStateTest, NoShiftOnThePlatformClearsTheTrackedKeys) {
  kv::input_state_detail::noteShiftKey(true, 0xFFE1);
  if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) GTEST_SKIP() << "Shift held";
  EXPECT_FALSE(kv::isLeftShiftDown());
  // The stale press was dropped: a later right press alone is not left.
  kv::input_state_detail::noteShiftKey(true, 0xFFE2);
  kv::ScopedLeftShiftOverride none(false);
  EXPECT_FALSE(kv::isLeftShiftDown());
}

// The side of the Shift key held, from the native keys the filter saw.
// Runs only where the platform reports the Shift modifier that the
// delivered events set (the offscreen platform takes it from the events).
TEST_F(InputStateTest, TracksTheSideByNativeKey) {
  struct Case {
    const char* name;
    std::vector<std::pair<bool, unsigned int>> keys;  // press?, native key
    bool left;
  };
  const std::vector<Case> cases = {
      {"left pressed", {{true, 0xFFE1}}, true},
      {"right pressed", {{true, 0xFFE2}}, false},
      {"both, left released", {{true, 0xFFE1}, {true, 0xFFE2}, {false, 0xFFE1}}, false},
      {"both, right released", {{true, 0xFFE2}, {true, 0xFFE1}, {false, 0xFFE2}}, true},
      {"no native key counts as left", {{true, 0}}, true},
      {"right, then a key without side", {{true, 0xFFE2}, {true, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kv::input_state_detail::reset();
    for (const auto& [press, native] : c.keys) sendShift(&widget, press, native);
    // The last event delivered leaves Shift held when any press is left.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier);
    QApplication::sendEvent(&widget, &held);
    if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)) {
      GTEST_SKIP() << "the platform does not report Shift from delivered events";
    }
    EXPECT_EQ(kv::isLeftShiftDown(), c.left);
  }
}

// Navigation keys delivered to a widget: held once down and read again
// without a new press; auto-repeats are no new press.
TEST_F(InputStateTest, NavigationKeyCountsAsHeldFromTheSecondRead) {
  const auto send = [this](QEvent::Type type, int key, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(&widget, &event);
  };
  send(QEvent::KeyPress, Qt::Key_PageDown);
  EXPECT_FALSE(kv::isKeyHeld(Qt::Key_PageDown)) << "newly pressed";
  EXPECT_TRUE(kv::isKeyHeld(Qt::Key_PageDown));
  send(QEvent::KeyPress, Qt::Key_PageDown, true);
  EXPECT_TRUE(kv::isKeyHeld(Qt::Key_PageDown)) << "an auto-repeat is no new press";
  EXPECT_FALSE(kv::isKeyHeld(Qt::Key_Home)) << "another key";
  send(QEvent::KeyRelease, Qt::Key_PageDown);
  EXPECT_FALSE(kv::isKeyHeld(Qt::Key_PageDown));
  // Keys outside the tracked set are never held.
  send(QEvent::KeyPress, Qt::Key_A);
  (void)kv::isKeyHeld(Qt::Key_A);
  EXPECT_FALSE(kv::isKeyHeld(Qt::Key_A));
  send(QEvent::KeyRelease, Qt::Key_A);
}

TEST_F(InputStateTest, ScriptedSourceAnswersKeysAndLeftButton) {
  kv::testing::ScopedInputState input;
  input.setKey(Qt::Key_Up, true, true);
  EXPECT_FALSE(kv::isKeyHeld(Qt::Key_Up));
  EXPECT_TRUE(kv::isKeyHeld(Qt::Key_Up));
  EXPECT_FALSE(kv::isLeftButtonHeld());
  input.setButtons(Qt::LeftButton);
  EXPECT_TRUE(kv::isLeftButtonHeld());
  // A left-Shift override keeps the scripted keys.
  kv::ScopedLeftShiftOverride shift(true);
  input.setKey(Qt::Key_End, true);
  EXPECT_TRUE(kv::isKeyHeld(Qt::Key_End));
}

}  // namespace
