// Every project file a test of this program writes (saves, saves under a new
// name, auto-save copies) is opened again as the program opens a project
// file, and must hold one program: the ladder and the instruction list read
// from it agree. A file the program wrote itself never counts as damaged.
//
// Linked into every test program of the application that writes project
// files; the check runs inside the write, so the test that wrote the file
// is the one that fails.

#include <gtest/gtest.h>

#include <QString>

#include <memory>

#include "file_manager/core/VRKFileManagerCore.h"
#include "file_manager/core/VRKProjectInfo.h"
#include "main/project/VRKDocEntity.h"
#include "main/project/VRKProjectFileFormat.h"
#include "platform/testing/test_support.h"

namespace {

// An id no project of a test has.
constexpr int kGuardProjectId = 0x7FFF0104;

void OpenAgain(const QString& path) {
  // The program's own boxes (a file a test made to be refused) are not
  // this check's business.
  kv::testing::ScopedMessageBoxes boxes;
  auto info = std::make_unique<CVRKProjectInfo>();
  if (FileMGR_ProjectImportOpenEx(path, info.get()) != 1) return;
  CVRKDocEntity project(nullptr, kGuardProjectId);
  if (project.BuildProject(std::move(info)) != 1) return;
  EXPECT_EQ(project.ProgramPartsDisagreed(), 0)
      << "the project file " << path.toStdString()
      << " the program wrote holds a ladder and an instruction list that disagree";
}

class ProjectRoundTripGuard : public ::testing::Environment {
 public:
  void SetUp() override { kv::projfile::SetWrittenHookForTesting(&OpenAgain); }
  void TearDown() override { kv::projfile::SetWrittenHookForTesting(nullptr); }
};

[[maybe_unused]] ::testing::Environment* const kGuard =
    ::testing::AddGlobalTestEnvironment(new ProjectRoundTripGuard);

}  // namespace
