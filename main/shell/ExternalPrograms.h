#pragma once
// The three external programs of the "Execution" toolbar: their paths come
// from "DARUZIDU.INI", section EXE_FILES, keys PROGRAM_1 to PROGRAM_3 (the
// settings library writes them). Each button shows the program file's icon,
// or a numbered default picture when the file does not open; running one
// starts the file itself, with no shell and no arguments, and only when it
// exists.
//
//   CVRKExternalPrograms programs;
//   programs.Load();                 // images for the toolbar
//   programs.Run(1);                 // PROGRAM_1

#include <QIcon>
#include <QString>

#include <functional>
#include <vector>

#include "platform/settings.h"

class CVRKExternalPrograms {
 public:
  static constexpr int kPrograms = 3;

  // What an image of the toolbar is.
  enum class ImageKind { Settings, FileIcon, GenericProgram, Default };
  struct Image {
    ImageKind kind;
    QIcon icon;
  };

  // Starts a program file; true when it started.
  using Launcher = std::function<bool(const QString& program)>;

  explicit CVRKExternalPrograms(kv::Profile ini = kv::Profile::iniFile(QStringLiteral("DARUZIDU.INI")));

  // The path stored for program n (1 to 3); empty when absent.
  QString ProgramPath(int n) const;
  // The settings picture, then one image per program: its file's icon when
  // the file opens for reading (a generic program icon when it gives
  // none), else the default picture n. Also kept for Images().
  const std::vector<Image>& Load();
  const std::vector<Image>& Images() const { return images_; }
  // Starts program n when its file exists; true when it started.
  bool Run(int n) const;

  // Replaces the launcher (the default starts the file detached); tests
  // record the calls.
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

 private:
  kv::Profile ini_;
  std::vector<Image> images_;
  Launcher launcher_;
};
