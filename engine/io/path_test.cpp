/*
 * Feeds fixed names and paths to the path functions and compares the resulting text; no files are
 * needed, and captured log output shows that a refusal is reported as well as returned.
 */
#include "engine/io/path.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/log/log.h"

namespace engine {
namespace {

TEST(Path, NamesThatWouldLeaveTheFolderAreRefused) {
  struct Case {
    std::string name;
    bool inside;
  };
  // The last name needs its explicit length, since a plain literal would end at the NUL and test
  // just "ok": 2 letters, the NUL and the 5 characters of "/../x" make 8.
  const Case cases[] = {
      {"NORMAL.sav", true},
      {"bundles/en-us", true},
      {"./OPTIONS.opt", true},
      {"a..b/..c", true},  // dots inside a name are just characters
      {"", false},
      {"/etc/passwd", false},
      {"\\server\\share", false},
      {"C:save.sav", false},
      {"..", false},
      {"../NORMAL.sav", false},
      {"bundles/../../x", false},
      {"bundles\\..\\x", false},
      {"bundles/..", false},
      {std::string("ok\0/../x", 8), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Path::StaysInside(c.name), c.inside);
    // A new capture for each name, so that the count below covers one Combine call.
    LogCapture capture;
    std::string joined = Path::Combine("/data/aerie", c.name);
    EXPECT_EQ(joined.empty(), !c.inside);
    EXPECT_EQ(capture.Count(LogType::Error), c.inside ? 0u : 1u);
  }
}

TEST(Path, CombineJoinsWithOneSeparator) {
  EXPECT_EQ(Path::Combine("/data/aerie", "NORMAL.sav"), "/data/aerie/NORMAL.sav");
  EXPECT_EQ(Path::Combine("/data/aerie/", "NORMAL.sav"), "/data/aerie/NORMAL.sav");
  EXPECT_EQ(Path::Combine("", "NORMAL.sav"), "NORMAL.sav");
  LogCapture capture;
  Path::Combine("content/StreamingAssets", "../secret");
  EXPECT_TRUE(capture.Contains(LogType::Error, "\"../secret\""));
}

TEST(Path, DirectoryAndFileName) {
  EXPECT_EQ(Path::GetDirectoryName("/data/aerie/NORMAL.sav"), "/data/aerie");
  EXPECT_EQ(Path::GetDirectoryName("NORMAL.sav"), ".");
  // The slash is kept here, because cutting before it would leave an empty folder name.
  EXPECT_EQ(Path::GetDirectoryName("/NORMAL.sav"), "/");
  EXPECT_EQ(Path::GetFileName("/data/aerie/NORMAL.sav"), "NORMAL.sav");
  EXPECT_EQ(Path::GetFileName("NORMAL.sav"), "NORMAL.sav");
}

}  // namespace
}  // namespace engine
