/*
 * Checks how the data folders are chosen, created, swept and reset, using temporary folders and
 * environment variables changed for one scope. The folder settings are shared by the whole
 * process, so the fixture resets them after every test. Because the environment is read lazily, on
 * the first request for the persistent folder, a test must change a variable before that request.
 */
#include "engine/io/data_folders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/io/file.h"
#include "engine/io/temp_folder.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string because the pointer from getenv may not stay valid once setenv or
    // unsetenv runs. A variable that was unset leaves old_ empty, so the destructor unsets it
    // again rather than making it an empty string.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class DataFoldersTest : public ::testing::Test {
 protected:
  void TearDown() override { DataFolders::Reset(); }
};

TEST_F(DataFoldersTest, TheDefaultPersistentFolderIsTheUsersDataFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/xdg/data", "/home/kim", "/xdg/data/aerie"},
      {nullptr, "/home/kim", "/home/kim/.local/share/aerie"},
      {"", "/home/kim", "/home/kim/.local/share/aerie"},
      {"relative/data", "/home/kim", "/home/kim/.local/share/aerie"},
      {nullptr, nullptr, "aerie-data"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    // Asks for the default directly, as PersistentDataPath would also try to create folders such
    // as /xdg/data/aerie.
    EXPECT_EQ(DataFolders::DefaultPersistentDataPath(), c.expected);
  }
}

TEST_F(DataFoldersTest, ThePersistentFolderIsSettableAndMadeWhenMissing) {
  TempFolder root("aerie-folders");
  const std::string wanted = root.File("deep/inside/aerie");
  DataFolders::SetPersistentDataPath(wanted);
  EXPECT_EQ(DataFolders::PersistentDataPath(), wanted);
  EXPECT_TRUE(std::filesystem::is_directory(wanted));
  EXPECT_EQ(DataFolders::PersistentFile("NORMAL.sav"), wanted + "/NORMAL.sav");

  ScopedEnv xdg("XDG_DATA_HOME", root.File("xdg").c_str());
  // A path that was set wins over the environment, so it has to be dropped before XDG_DATA_HOME
  // counts.
  DataFolders::Reset();
  EXPECT_EQ(DataFolders::PersistentDataPath(), root.File("xdg/aerie"));
  EXPECT_TRUE(std::filesystem::is_directory(root.File("xdg/aerie")));
}

TEST_F(DataFoldersTest, AFolderThatCannotBeMadeIsLogged) {
  TempFolder root("aerie-folders");
  // A regular file stands where a parent folder is needed, so creating file/aerie fails.
  std::FILE* f = std::fopen(root.File("file").c_str(), "w");
  std::fclose(f);
  DataFolders::SetPersistentDataPath(root.File("file/aerie"));
  LogCapture capture;
  DataFolders::PersistentDataPath();
  EXPECT_TRUE(capture.Contains(LogType::Error, "persistent-data folder"));
}

TEST_F(DataFoldersTest, TheFirstUseOfAFolderSweepsTheTemporariesOfKilledSaves) {
  TempFolder root("aerie-folders");
  const auto now = std::chrono::system_clock::now();
  const std::string stale = root.File(".NORMAL.sav.4242-0.tmp");
  const std::string young = root.File(".NORMAL.sav.4242-1-0123456789abcdef.tmp");
  File::WriteAllText(stale, "cut");
  File::WriteAllText(young, "under way");
  // 61 seconds old, just past the 60-second limit; the other file was written a moment ago and
  // stays.
  File::SetLastWriteTimeUtc(stale, now - DataFolders::kStaleTemporaryAge - std::chrono::seconds(1));
  DataFolders::SetPersistentDataPath(root.Path());
  LogCapture capture;
  EXPECT_EQ(DataFolders::PersistentDataPath(), root.Path());
  EXPECT_FALSE(File::Exists(stale));
  EXPECT_TRUE(File::Exists(young));
  EXPECT_TRUE(capture.Contains(LogType::Log, "Removed 1 stale temporary file"));
  // Only on the first use of the folder.
  File::WriteAllText(stale, "cut");
  // An hour old, so a second sweep would remove it; it survives because persistentChecked is
  // already set.
  File::SetLastWriteTimeUtc(stale, now - std::chrono::hours(1));
  DataFolders::PersistentFile("NORMAL.sav");
  EXPECT_TRUE(File::Exists(stale));
}

TEST_F(DataFoldersTest, StreamingAssetsAreInTheContentAndSettable) {
  EXPECT_EQ(DataFolders::StreamingAssetsPath(), "content/StreamingAssets");
  DataFolders::SetStreamingAssetsPath("/opt/aerie/content/StreamingAssets");
  EXPECT_EQ(DataFolders::StreamingAsset("bundles/en-us"), "/opt/aerie/content/StreamingAssets/bundles/en-us");
  LogCapture capture;
  // The first .. undoes bundles and the other two climb above the folder, so the name is refused
  // with an empty path and one logged error.
  EXPECT_EQ(DataFolders::StreamingAsset("bundles/../../../etc/passwd"), "");
  EXPECT_EQ(DataFolders::PersistentFile("/etc/passwd"), "");
  EXPECT_EQ(capture.Count(LogType::Error), 2u);
  DataFolders::Reset();
  EXPECT_EQ(DataFolders::StreamingAssetsPath(), "content/StreamingAssets");
}

}  // namespace
}  // namespace engine
