#include "engine/scene/content_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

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

// A read begun on the main thread finishes on another with what ReadText gives, and logs
// nothing there: its failure is the message ReadText would log.
TEST_F(ContentFilesTest, AReadFinishedOnAnotherThreadGivesWhatReadTextGives) {
  File::WriteAllText(File("templates/Perch.yaml"), "\xEF\xBB\xBFobjects: []\n");
  const char* paths[] = {"templates/Perch.yaml", "templates/Missing.yaml", "templates" /* a folder */};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    log.Clear();
    ContentLibrary::OffThreadRead read = ContentLibrary::BeginRead(path);
    std::thread([&read] { ContentLibrary::FinishRead(read); }).join();
    EXPECT_TRUE(log.Entries().empty());
    const std::optional<std::string> expected = ContentLibrary::ReadText(path);
    EXPECT_EQ(read.text, expected);
    if (expected) {
      EXPECT_TRUE(read.error.empty());
    } else {
      ASSERT_EQ(log.Entries().size(), 1u);
      EXPECT_EQ(read.error, log.Entries().front().message);
    }
  }

  // A text given in place of the file is taken when the read begins.
  ContentLibrary::SetSource("templates/Given.yaml", "objects: [given]\n");
  ContentLibrary::OffThreadRead given = ContentLibrary::BeginRead("templates/Given.yaml");
  ContentLibrary::SetSource("templates/Given.yaml", "objects: [changed]\n");
  std::thread([&given] { ContentLibrary::FinishRead(given); }).join();
  EXPECT_EQ(given.text, std::optional<std::string>("objects: [given]\n"));

  // A name that leaves the folder is not read: ReadText reports it on the main thread.
  log.Clear();
  ContentLibrary::OffThreadRead outside = ContentLibrary::BeginRead("../templates/Perch.yaml");
  ContentLibrary::FinishRead(outside);
  EXPECT_TRUE(outside.refused);
  EXPECT_FALSE(outside.text);
  EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
}  // namespace engine
