#pragma once
// Libraries loaded at run time by their stored file name: the parameter
// plug-in, the settings, debugging and online libraries.
//
// A library is always loaded from the program directory; no search path is
// used. Stored names were written for Windows ("VRKComm.dll"): a name ending
// in ".dll" (any case) loads the file with this platform's suffix instead, a
// name without a suffix gets it, and the file is matched case-insensitively.
// Only a bare file name is accepted: a name that holds a folder separator or
// ".." is refused before anything is loaded.
//
// Objects that load the same file share its module, which stays loaded
// until the last of them unloads it (or goes away).
//
// Nothing is shown here: the caller reports a failed load or a missing entry
// point with its own text.

#include <QLibrary>
#include <QString>

namespace kv {

class PluginLibrary {
 public:
  enum class LoadError {
    None,
    Refused,      // the name is not a bare file name
    FileMissing,  // no such file in the program directory
    NotLoadable,  // the file exists but the loader rejected it
  };

  PluginLibrary() = default;
  // Loads at once; see isLoaded() and error().
  explicit PluginLibrary(const QString& storedName) { load(storedName); }
  ~PluginLibrary() { unload(); }
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // Unloads what this object held, then loads the named library. Returns
  // true when it is loaded.
  bool load(const QString& storedName);
  void unload();

  bool isLoaded() const { return loaded_; }
  LoadError error() const { return error_; }
  // The loader's own words on the last failure, for logs.
  QString errorString() const { return errorString_; }
  // The file loaded or tried; empty when the name was refused.
  QString filePath() const { return filePath_; }

  // The address of an exported function, or null when the library is not
  // loaded or exports no such name.
  QFunctionPointer resolve(const char* entryPoint) const;
  template <typename Function>
  Function entryPoint(const char* name) const {
    return reinterpret_cast<Function>(resolve(name));
  }

  // The file a stored name stands for: the program directory plus the name
  // with this platform's suffix, resolved case-insensitively. Empty when the
  // name is refused.
  static QString filePathFor(const QString& storedName);
  // Whether that file exists, without loading it.
  static bool fileExists(const QString& storedName);

 private:
  mutable QLibrary library_;  // resolve() is not const in QLibrary, but changes nothing
  bool loaded_ = false;
  LoadError error_ = LoadError::None;
  QString errorString_;
  QString filePath_;
};

}  // namespace kv
