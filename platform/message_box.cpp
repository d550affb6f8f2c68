#include "platform/message_box.h"

namespace kv {

namespace {

// Used while no service is installed: a library without a program around it
// (a tool, a fuzz target) shows nothing.
class NoMessageBoxes : public MessageBoxService {
 public:
  Answer show(const QString&, const QString&, Buttons, Icon) override { return Answer::None; }
};

std::unique_ptr<MessageBoxService>& serviceSlot() {
  static std::unique_ptr<MessageBoxService> service = std::make_unique<NoMessageBoxes>();
  return service;
}

}  // namespace

std::unique_ptr<MessageBoxService> setMessageBoxService(std::unique_ptr<MessageBoxService> service) {
  std::unique_ptr<MessageBoxService> previous = std::move(serviceSlot());
  serviceSlot() = service ? std::move(service) : std::make_unique<NoMessageBoxes>();
  return previous;
}

MessageBoxService& messageBoxService() { return *serviceSlot(); }

Answer showMessageBox(const QString& text, const QString& caption, Buttons buttons, Icon icon,
                      Answer defaultButton) {
  if (defaultButton == Answer::None) return messageBoxService().show(text, caption, buttons, icon);
  return messageBoxService().showWithDefault(text, caption, buttons, icon, defaultButton);
}

}  // namespace kv
