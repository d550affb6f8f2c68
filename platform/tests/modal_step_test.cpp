#include <gtest/gtest.h>

#include <QDialog>

#include "platform/testing/modal_step.h"

namespace {

TEST(ModalStep, RunsWithTheDialogAndPassesOverTheOneAlreadyUp) {
  QDialog outer;
  outer.setObjectName(QStringLiteral("outer"));
  QDialog inner(&outer);
  inner.setObjectName(QStringLiteral("inner"));
  QStringList seen;
  kv::testing::onNextModal([&](QWidget* first) {
    seen << first->objectName();
    // Queued while "outer" is up: it must wait for "inner".
    kv::testing::onNextModal([&](QWidget* second) {
      seen << second->objectName();
      inner.done(5);
    });
    EXPECT_EQ(inner.exec(), 5);
    outer.done(QDialog::Accepted);
  });
  EXPECT_EQ(outer.exec(), QDialog::Accepted);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("outer"), QStringLiteral("inner")}));
}

}  // namespace

namespace {

// A named step waits for its own dialog, so steps for two dialogs opened one
// after the other can be queued together.
TEST(ModalStep, NamedStepWaitsForItsDialog) {
  QDialog first;
  first.setObjectName(QStringLiteral("first"));
  QDialog second;
  second.setObjectName(QStringLiteral("second"));
  QStringList seen;
  kv::testing::onNextModal(QStringLiteral("second"), [&](QDialog* d) {
    seen << d->objectName();
    d->done(7);
  });
  kv::testing::onNextModal(QStringLiteral("first"), [&](QDialog* d) {
    seen << d->objectName();
    d->done(3);
  });
  EXPECT_EQ(first.exec(), 3);
  EXPECT_EQ(second.exec(), 7);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

}  // namespace
