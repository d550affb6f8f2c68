#pragma once
// Shared by the fuzz targets that make project files: their set-up, the
// end of a run on a broken property, the information of a new project, and
// the numbering of the cells of a program read from the controller.

#include <QString>

#include <cstdio>
#include <memory>

#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/shared_data/VRKToolOption.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/ladder_fuzz.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "main/project/VRKDocEntity.h"

namespace kv::fuzz::project {

// The application, silent message boxes and the tool options every project
// shares, made on the first call.
inline void SetUp() {
  kv::fuzz::ensureApplication();
  kv::fuzz::ladder::setUp();
  static const bool ready = [] {
    static CVRKToolOption options;
    CVRKDocEntity::SetSharedToolOption(&options);
    return true;
  }();
  (void)ready;
}

// Stops the run on a broken property: why, and the input it was found on.
[[noreturn]] inline void Fail(const char* why, const QString& what) {
  std::fprintf(stderr, "%s\n  %s\n", why, qPrintable(what));
  __builtin_trap();
}

// The information of a new project of the first controller type.
inline std::unique_ptr<CVRKProjectInfo> NewInfo() {
  auto info = std::make_unique<CVRKProjectInfo>();
  if (FileMGR_ProjectCreate(info.get(), 130, 'A') != 1) Fail("no project", QString());
  return info;
}

// Every cell knows its line, as a program read from the controller numbers
// them.
inline void NumberCells(CVRKLadderCmtManager& grid) {
  for (int line = 0; line < grid.GetSize(); ++line) {
    const CVRKLadderCmtLine* cells = grid.GetCmtLine(line);
    for (int column = 0; cells != nullptr && column < cells->GetSize(); ++column) {
      if (CDiagramEntity* cell = cells->GetCell(column)) cell->SetLineNo(line);
    }
  }
}

}  // namespace kv::fuzz::project
