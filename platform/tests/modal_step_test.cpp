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
