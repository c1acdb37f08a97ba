#include "engine/scene/content_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/file.h"
#include "engine/io/special_files_test_support.h"
#include "engine/io/temp_folder.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class ContentFilesTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.File("templates"));
    ContentLibrary::SetRoot(folder.Path());
  }
  void TearDown() override { ContentLibrary::SetRoot("content"); }
  std::string File(const std::string& name) const { return folder.File(name); }

  TempFolder folder{"aerie-content"};
};

// A FIFO or a link to a device among the content files never holds start-up up: it is refused
// with an error naming it, as any unreadable content file is, and the rest loads.
TEST_F(ContentFilesTest, WhatIsNotARegularFileIsRefusedWithoutWaitingAndTheRestLoads) {
  File::WriteAllText(File("templates/Perch.yaml"), "objects:\n  - {id: 1, name: Perch}\n");
  for (const auto& c : testing::kSpecialFiles) {
    SCOPED_TRACE(c.name);
    log.Clear();
    testing::MakeSpecial(c.kind, File("templates/Bird.yaml"));
    testing::MakeSpecial(c.kind, File("build.yaml"));
    ContentLibrary::ReloadBuildList();
    EXPECT_TRUE(testing::FinishesWithoutWaiting(
        [] {
          EXPECT_EQ(ContentLibrary::GetTemplate("Bird"), nullptr);
          EXPECT_TRUE(ContentLibrary::BuildList().empty());
        },
        {File("templates/Bird.yaml"), File("build.yaml")}));
    EXPECT_TRUE(LoggedError("templates/Bird.yaml: cannot be read"));
    EXPECT_TRUE(LoggedError(std::string("it is not a regular file (") + c.description));
    EXPECT_TRUE(LoggedError("build.yaml: cannot be read"));
    EXPECT_NE(ContentLibrary::GetTemplate("Perch"), nullptr);
  }
}

TEST_F(ContentFilesTest, FilesOverTheSizeLimitAreRefusedBeforeTheyAreRead) {
  // Sparse: the size says it all, nothing needs to be written.
  File::WriteAllText(File("templates/Huge.yaml"), "objects: []\n");
  std::filesystem::resize_file(File("templates/Huge.yaml"), ContentLibrary::kMaxFileBytes + 1);
  EXPECT_FALSE(ContentLibrary::ReadText("templates/Huge.yaml"));
  EXPECT_TRUE(LoggedError("templates/Huge.yaml: cannot be read"));
  EXPECT_TRUE(LoggedError("limit"));
}

TEST_F(ContentFilesTest, ALinkToARegularFileIsRead) {
  TempFolder elsewhere("aerie-content-elsewhere");
  File::WriteAllText(elsewhere.File("Perch.yaml"), "objects:\n  - {id: 1, name: Perch}\n");
  std::filesystem::create_symlink(elsewhere.File("Perch.yaml"), File("templates/Perch.yaml"));
  EXPECT_NE(ContentLibrary::GetTemplate("Perch"), nullptr);
}

}  // namespace
}  // namespace engine
