#pragma once
// For tests of entry points that run a dialog modally: a step queued before
// the call runs once the dialog is up, from the dialog's own event loop.
//
//   kv::testing::onNextModal([](QWidget* dialog) {
//     dialog->findChild<QPushButton*>("17084")->click();
//   });
//   EXPECT_EQ(UserDLG_ComportSetup(0), 1);
//
// The step gets the widget QApplication::activeModalWidget() names. A modal
// widget that is already active when onNextModal is called is passed over,
// so a step may queue the next step for a dialog its own click opens.

#include <functional>

class QDialog;
class QString;
class QWidget;

namespace kv::testing {

// Runs `step` once with the next modal widget that becomes active. When none
// comes within `timeoutMs` the running test fails and the step is dropped.
void onNextModal(std::function<void(QWidget*)> step, int timeoutMs = 30000);

// Runs `step` once with the dialog named `objectName` when it is the active
// modal widget; other modal widgets are passed over. When it does not come
// within `timeoutMs` the running test fails, the step is dropped and a modal
// dialog still up is rejected, so the test cannot hang.
void onNextModal(const QString& objectName, std::function<void(QDialog*)> step, int timeoutMs = 30000);

}  // namespace kv::testing
