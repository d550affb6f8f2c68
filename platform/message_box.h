#pragma once
// Message boxes as a service. Libraries ask for a box through showMessageBox();
// the program installs the widget service (platform/gui/message_box_widgets.h)
// at start-up, tests install a scripted service that records each box and
// answers from a queue. Until one is installed no box is shown and every
// question is answered with Answer::None.

#include <QString>

#include <memory>

namespace kv {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Warning, Stop, Question };

// Answers keep the numbers of the classic message-box results.
enum class Answer : int { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual Answer show(const QString& text, const QString& caption, Buttons buttons, Icon icon) = 0;
  // The same box with `defaultButton` as its default button (None: the
  // box's own default). Services that place no default show the plain box.
  virtual Answer showWithDefault(const QString& text, const QString& caption, Buttons buttons, Icon icon,
                                 Answer defaultButton) {
    (void)defaultButton;
    return show(text, caption, buttons, icon);
  }
};

// Replaces the service in use and returns the previous one; null restores
// the default, which shows nothing and answers Answer::None.
std::unique_ptr<MessageBoxService> setMessageBoxService(std::unique_ptr<MessageBoxService> service);
MessageBoxService& messageBoxService();

Answer showMessageBox(const QString& text, const QString& caption = QString(), Buttons buttons = Buttons::Ok,
                      Icon icon = Icon::None, Answer defaultButton = Answer::None);

}  // namespace kv
