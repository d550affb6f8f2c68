// Entry point of every test program: a headless application, a private
// settings folder, and a message-box service that fails any test showing a
// box it did not ask for. The application is a QApplication in kvtestmain
// (KV_TEST_MAIN_WIDGETS: the programs that drive windows) and a
// QCoreApplication in kvtestmaincore (the programs of widget-free code,
// which load no Qt Widgets).

#include <gtest/gtest.h>

#include <QTemporaryDir>
#ifdef KV_TEST_MAIN_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include "platform/message_box.h"
#include "platform/settings.h"

namespace {

class UnexpectedMessageBoxes : public kv::MessageBoxService {
 public:
  kv::Answer show(const QString& text, const QString& caption, kv::Buttons, kv::Icon) override {
    ADD_FAILURE() << "unexpected message box: [" << caption.toStdString() << "] " << text.toStdString();
    return kv::Answer::Cancel;
  }
};

}  // namespace

// Read by AddressSanitizer before ASAN_OPTIONS, so that a test program run by
// hand has it too: without the runtime's __tls_get_addr hook the leak check
// at the program's end cannot be handed a wild thread-local range (see
// KV_TEST_ENVIRONMENT in cmake/KvHelpers.cmake).
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the cases (ctest does it before the run) needs no application.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef KV_TEST_MAIN_WIDGETS
  QApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif

  QTemporaryDir settings;
  kv::setSettingsDirectory(settings.path());
  kv::setMessageBoxService(std::make_unique<UnexpectedMessageBoxes>());

  const int result = RUN_ALL_TESTS();
  kv::setMessageBoxService(nullptr);
  return result;
}
