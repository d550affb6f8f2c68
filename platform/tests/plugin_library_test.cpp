/*
 * Exercises PluginLibrary against a real shared library beside the test program, a text file that
 * only carries the library suffix, and names with no file behind them. The table test loads each
 * stored name and holds the error, the loaded flag, the path and the resolved symbols against one
 * another. The later tests watch what happens to the module itself: whether two holders share it,
 * when it is let go, and whether a counter inside it kept its value or started over.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <memory>

#include "platform/paths.h"
#include "platform/plugin_library.h"

namespace {

using kv::PluginLibrary;
using LoadError = kv::PluginLibrary::LoadError;

using Twice = int (*)(int);
using Name = const char* (*)();

// A text file with the library suffix in the program directory, removed with the object.
class FakeLibraryFile {
 public:
  // A file that cannot be opened is not reported here; the NotLoadable case would then fail with
  // FileMissing.
  explicit FakeLibraryFile(const QString& fileName)
      : path_(kv::executableDirectory() + QLatin1Char('/') + fileName) {
    QFile f(path_);
    if (f.open(QIODevice::WriteOnly)) f.write("this is no library\n");
  }
  ~FakeLibraryFile() { QFile::remove(path_); }
  // Two objects with one path would each remove the file, so copying is off.
  FakeLibraryFile(const FakeLibraryFile&) = delete;
  FakeLibraryFile& operator=(const FakeLibraryFile&) = delete;

 private:
  QString path_;
};

QString pluginFile() { return kv::executableDirectory() + QStringLiteral("/kvtestplugin.so"); }

TEST(PluginLibrary, LoadsByStoredNameOrSaysWhyNot) {
  ASSERT_TRUE(QFileInfo(pluginFile()).isFile()) << "the test library is built beside the tests";
  const FakeLibraryFile fake(QStringLiteral("kv_not_a_library.so"));

  struct Case {
    const char* name;
    LoadError error;
  };
  // A stored name may have a .dll suffix, a .so suffix or none, and its letter case does not
  // matter: KVTESTPLUGIN.DLL has to find kvtestplugin.so. A name with a slash or backslash, an
  // empty name and ".." are expected to give Refused rather than FileMissing, even where the path
  // would lead to an existing file.
  const Case cases[] = {
      {"kvtestplugin", LoadError::None},
      {"kvtestplugin.dll", LoadError::None},
      {"KVTESTPLUGIN.DLL", LoadError::None},
      {"KvTestPlugin.so", LoadError::None},
      {"missing_plugin", LoadError::FileMissing},
      {"missing_plugin.dll", LoadError::FileMissing},
      {"kv_not_a_library.dll", LoadError::NotLoadable},
      {"../x", LoadError::Refused},
      {"sub/x", LoadError::Refused},
      {"a\\b", LoadError::Refused},
      {"", LoadError::Refused},
      {"..", LoadError::Refused},
      {"../bin/kvtestplugin", LoadError::Refused},  // would reach the real library
      {"./kvtestplugin.dll", LoadError::Refused},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromUtf8(c.name);
    SCOPED_TRACE(c.name);
    PluginLibrary lib;
    const bool loaded = lib.load(name);
    EXPECT_EQ(lib.error(), c.error);
    EXPECT_EQ(loaded, c.error == LoadError::None);
    EXPECT_EQ(lib.isLoaded(), loaded);
    // NotLoadable counts as existing because the text file is there; fileExists does not ask
    // whether it can be loaded.
    EXPECT_EQ(PluginLibrary::fileExists(name), c.error == LoadError::None || c.error == LoadError::NotLoadable);
    if (c.error == LoadError::Refused) {
      EXPECT_TRUE(lib.filePath().isEmpty());
      EXPECT_TRUE(PluginLibrary::filePathFor(name).isEmpty());
    }
    if (!loaded) {
      EXPECT_EQ(lib.resolve("kvTestPluginTwice"), nullptr);
      continue;
    }
    // Canonical paths are compared, so a link or another spelling of the directory makes no
    // difference.
    EXPECT_EQ(QFileInfo(lib.filePath()).canonicalFilePath(), QFileInfo(pluginFile()).canonicalFilePath());
    const auto twice = lib.entryPoint<Twice>("kvTestPluginTwice");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice(21), 42);
    const auto pluginName = lib.entryPoint<Name>("kvTestPluginName");
    ASSERT_NE(pluginName, nullptr);
    EXPECT_STREQ(pluginName(), "kvtestplugin");

    // Asking for a symbol the library lacks gives null but must not disturb the module: it stays
    // loaded and the known symbol keeps its address.
    EXPECT_EQ(lib.resolve("kvTestPluginThrice"), nullptr);
    EXPECT_TRUE(lib.isLoaded());
    EXPECT_EQ(lib.entryPoint<Twice>("kvTestPluginTwice"), twice);
  }
}

TEST(PluginLibrary, DifferentlyWrittenNamesShareOneModule) {
  PluginLibrary a(QStringLiteral("kvtestplugin.dll"));
  PluginLibrary b(QStringLiteral("KVTESTPLUGIN.DLL"));
  ASSERT_TRUE(a.isLoaded());
  ASSERT_TRUE(b.isLoaded());
  EXPECT_EQ(a.filePath(), b.filePath());
  // Equal addresses show that both objects reach one module and not two copies of it.
  EXPECT_EQ(a.resolve("kvTestPluginTwice"), b.resolve("kvTestPluginTwice"));
}

TEST(PluginLibrary, UnloadOrAnotherLoadLetsGo) {
  PluginLibrary lib(QStringLiteral("kvtestplugin"));
  ASSERT_TRUE(lib.isLoaded());
  lib.unload();
  EXPECT_FALSE(lib.isLoaded());
  EXPECT_EQ(lib.resolve("kvTestPluginTwice"), nullptr);

  ASSERT_TRUE(lib.load(QStringLiteral("kvtestplugin")));
  // A failed load still lets go of the module held before, so the object ends up empty with the
  // error of the new name.
  EXPECT_FALSE(lib.load(QStringLiteral("missing_plugin")));
  EXPECT_FALSE(lib.isLoaded());
  EXPECT_EQ(lib.error(), LoadError::FileMissing);
  EXPECT_EQ(lib.resolve("kvTestPluginTwice"), nullptr);
}

// Several holders of one module: one letting go (by unload or by going
// away) leaves the module loaded for the others; the last one frees it, so
// the next load starts it afresh.
TEST(PluginLibrary, TheModuleStaysLoadedUntilItsLastHolderLetsGo) {
  using Calls = int (*)();
  auto window = std::make_unique<PluginLibrary>(QStringLiteral("kvtestplugin"));
  ASSERT_TRUE(window->isLoaded());
  const auto calls = window->entryPoint<Calls>("kvTestPluginCalls");
  ASSERT_NE(calls, nullptr);
  // The count is 1 only in a freshly loaded module, so no holder from an earlier test may still be
  // alive here.
  EXPECT_EQ(calls(), 1);
  {
    PluginLibrary passing(QStringLiteral("kvtestplugin.dll"));
    ASSERT_TRUE(passing.isLoaded());
    passing.unload();
  }
  { const PluginLibrary another(QStringLiteral("KVTESTPLUGIN")); }
  ASSERT_EQ(window->entryPoint<Calls>("kvTestPluginCalls"), calls) << "the first holder's module is still there";
  // The count goes on to 2 because the module was never freed in between; a reload would have
  // started it at 1 again.
  EXPECT_EQ(calls(), 2);

  // The pointer in calls leads into the module that goes away here, so the function is looked up
  // again below and the old pointer is not used.
  window.reset();
  PluginLibrary again(QStringLiteral("kvtestplugin"));
  const auto fresh = again.entryPoint<Calls>("kvTestPluginCalls");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh(), 1) << "the last holder freed the module";
}

}  // namespace
