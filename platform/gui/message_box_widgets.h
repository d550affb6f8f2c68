#pragma once
// The message-box service of the program: a QMessageBox over the main window.
// The program installs it at start-up:
//   kv::setMessageBoxService(std::make_unique<kv::QtMessageBoxService>());

#include "platform/message_box.h"

namespace kv {

// Shows a QMessageBox parented to the main window (when it is a widget).
// Without a QApplication no box is shown and the answer is Answer::None.
class QtMessageBoxService : public MessageBoxService {
 public:
  Answer show(const QString& text, const QString& caption, Buttons buttons, Icon icon) override;
  Answer showWithDefault(const QString& text, const QString& caption, Buttons buttons, Icon icon,
                         Answer defaultButton) override;
};

}  // namespace kv
