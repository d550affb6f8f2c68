// One program through the edits an engineer makes in the program window
// (main/testing/edit_sequence.h), the steps read from the bytes: each byte
// a choice as the random edit-sequence test makes it (which edit, where,
// what text). After every step the program must hold together (one END,
// nothing below it, ladder and list in agreement and computing the same);
// a save must open again as it was, undoing everything must give the start
// back. A broken rule aborts with the steps that broke it, written so that
// KV_EDIT_STEPS replays them in kelvarion_edit_tests.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "main/testing/edit_sequence.h"
#include "main/testing/program_driver.h"
#include "platform/paths.h"
#include "platform/plugin_library.h"

namespace {

struct EditFuzzState {
  std::unique_ptr<QApplication> app;
  std::unique_ptr<kv::testing::ProgramDriver> program;
  std::unique_ptr<kv::testing::EditSequence> sequence;
  // Every plug-in of the program folder, held for the whole run. The program
  // loads some of them for one call and lets them go again; a library that
  // goes leaves its coverage counters registered with the fuzzer, which
  // would then clear and read freed memory before the next input.
  std::vector<std::unique_ptr<kv::PluginLibrary>> plugins;
};

void HoldPlugins(std::vector<std::unique_ptr<kv::PluginLibrary>>& held) {
  const QDir folder(kv::executableDirectory());
  for (const QString& name : folder.entryList({QStringLiteral("*.so")}, QDir::Files)) {
    if (name.startsWith(QLatin1String("lib"))) continue;  // linked in, never let go
    auto library = std::make_unique<kv::PluginLibrary>(name);
    if (library->isLoaded()) held.push_back(std::move(library));
  }
}

// Made once and never destroyed: the main window outlives every input, and
// at exit the program's own statics (the document registry) go first.
EditFuzzState& State() {
  static EditFuzzState* state = new EditFuzzState;
  return *state;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  EditFuzzState& s = State();
  s.app = std::make_unique<QApplication>(*argc, *argv);
  HoldPlugins(s.plugins);
  s.program = std::make_unique<kv::testing::ProgramDriver>();
  s.sequence = std::make_unique<kv::testing::EditSequence>(*s.program);
  // KV_EDIT_ECHO=1 writes every step as it runs (a crash then shows them).
  s.sequence->SetEcho(qEnvironmentVariableIsSet("KV_EDIT_ECHO"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EditFuzzState& s = State();
  if (!s.sequence) return 0;
  const std::vector<kv::testing::EditStep> steps =
      kv::testing::EditStepsFromBytes(data, size, 30);
  if (steps.empty()) return 0;
  const QString fault = s.sequence->Run(steps);
  if (fault.isEmpty()) return 0;
  std::fprintf(stderr, "edit sequence broke a rule: %s\nKV_EDIT_STEPS='%s'\n", qUtf8Printable(fault),
               qUtf8Printable(kv::testing::StepsText(steps)));
  std::abort();
}
