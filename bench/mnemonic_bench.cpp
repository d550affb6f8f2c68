// Instruction-list work on a shipped controller type (series 130, type A):
// analysing typed lines, and parsing the uploaded program text those lines
// download as. Each runs over a program of 1,000 and of 8,000 lines; the
// time should grow with the program, not faster (bounds.txt).

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "file_manager/testing/project_device_map.h"
#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/shared_data/VRKManyUseManager.h"
#include "foundation/shared_data/WordArray.h"
#include "platform/settings.h"

namespace {

// Times the instruction catalogue in both directions over one generated program. One benchmark
// analyses the typed lines and adds up their step counts; the other turns the lines into download
// code before the clock starts, then parses that text from front to end. Both share one project,
// built on first use, and with it one catalogue. Its getters for steps, code and error text take
// no line, so each must be read straight after the call it belongs to.
class Project {
 public:
  Project() {
    kv::setSettingsDirectory(scratch.path());
    FileMGR_ProjectCreate(&info, 130, 0x41);
    built = std::make_unique<kv::testing::ProjectDeviceMap>(*info.deviceConfig, 130, 0x41);
    for (quint16 id : info.appCommands) ids.Add(id);
    catalogue.SetManyUseManager(std::make_unique<CVRKManyUseManager>(scratch.filePath(QStringLiteral("MNUSECMD.BIN"))));
    catalogue.Create(&ids, &built->map);
  }

  // Members are destroyed in reverse order: the catalogue goes before the ids and map whose
  // addresses it was given, and the scratch folder goes last.
  QTemporaryDir scratch;
  CVRKProjectInfo info;
  std::unique_ptr<kv::testing::ProjectDeviceMap> built;
  CWordArray ids;
  CVRKAppCommand catalogue;
};

Project& project() {
  // QCoreApplication keeps references to argc and argv, so both are static. The application is
  // built before the project and therefore outlives it.
  static int argc = 1;
  static char name[] = "mnemonic_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static Project shipped;
  return shipped;
}

// A program of `count` lines: contacts, coils, moves, arithmetic and
// comparisons over spread-out devices.
QStringList program(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) {
    // The last digit is hexadecimal and comes out in lower case, hence toUpper. For i = 12 the
    // case is 0, a is 12 and 12 % 16 gives C: "LOAD X012C".
    const int a = i % 64;
    switch (i % 6) {
      case 0: lines << QStringLiteral("LOAD X%1%2").arg(a, 3, 10, QLatin1Char('0')).arg(i % 16, 0, 16).toUpper(); break;
      case 1: lines << QStringLiteral("AND M%1%2").arg(a, 3, 10, QLatin1Char('0')).arg(i % 16, 0, 16).toUpper(); break;
      case 2: lines << QStringLiteral("OUT Y%1%2").arg(a, 3, 10, QLatin1Char('0')).arg(i % 16, 0, 16).toUpper(); break;
      case 3: lines << QStringLiteral("MOV D%1 D%2").arg(i % 1000, 4, 10, QLatin1Char('0')).arg((i + 1) % 1000, 4, 10, QLatin1Char('0')); break;
      case 4: lines << QStringLiteral("ADD D%1 %2 D%3").arg(i % 1000, 4, 10, QLatin1Char('0')).arg(i).arg((i + 7) % 1000, 4, 10, QLatin1Char('0')); break;
      default: lines << QStringLiteral("LOAD>= D%1 H%2").arg(i % 1000, 4, 10, QLatin1Char('0')).arg(i, 4, 16, QLatin1Char('0')).toUpper(); break;
    }
  }
  return lines;
}

void BM_AnalyseLines(benchmark::State& state) {
  CVRKAppCommand& catalogue = project().catalogue;
  const QStringList lines = program(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int steps = 0;
    for (const QString& line : lines) {
      if (!catalogue.AppCommandAnal(line)) {
        state.SkipWithError(qPrintable(line + QStringLiteral(": ") + catalogue.GetLastError()));
        return;
      }
      steps += catalogue.GetStepCount();
    }
    benchmark::DoNotOptimize(steps);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnalyseLines)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_ParseUpload(benchmark::State& state) {
  CVRKAppCommand& catalogue = project().catalogue;
  QByteArray text;
  for (const QString& line : program(static_cast<int>(state.range(0)))) {
    catalogue.AppCommandAnal(line);
    text += catalogue.GetDownloadCode().toLatin1();
  }
  for (auto _ : state) {
    int parsed = 0;
    // QByteArray ends its data with a NUL, which stops the walk after the last instruction.
    for (const char* at = text.constData(); *at != '\0';) {
      const int used = catalogue.ParsingProgram(at);
      // The result is the number of characters consumed. Zero must end the run as well, or the
      // position would never advance.
      if (used <= 0) {
        state.SkipWithError(qPrintable(catalogue.GetLastError()));
        return;
      }
      at += used;
      ++parsed;
    }
    benchmark::DoNotOptimize(parsed);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseUpload)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
