#include "platform/services/streaming_assets_reader.h"

#include <gtest/gtest.h>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/temp_folder.h"
#include "engine/log/log.h"
#include "platform/services/platform_core.h"

namespace platform::services {
namespace {

class StreamingAssetsReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StreamingAssetsReader::Reset();
    engine::DataFolders::SetStreamingAssetsPath(folder.Path());
    engine::File::WriteAllText(folder.File("story.txt"), "once upon a time");
  }
  void TearDown() override {
    StreamingAssetsReader::Reset();
    engine::DataFolders::Reset();
  }
  engine::TempFolder folder{"aerie-streaming"};
  engine::LogCapture log;
};

TEST_F(StreamingAssetsReaderTest, ReadsOnlyOnceInitialisedAndOnlyInsideItsFolder) {
  std::string text;
  EXPECT_FALSE(StreamingAssetsReader::ReadAllText("story.txt", text));
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "before initialisation"));

  StreamingAssetsReader::Initialize();
  ASSERT_TRUE(StreamingAssetsReader::ReadAllText("story.txt", text));
  EXPECT_EQ(text, "once upon a time");
  EXPECT_FALSE(StreamingAssetsReader::ReadAllText("../outside.txt", text));
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "not a path inside"));
  EXPECT_EQ(StreamingAssetsReader::readCount(), 1);
}

TEST_F(StreamingAssetsReaderTest, AsyncReadsCarryTheTextOrTheReason) {
  StreamingAssetsReader::Initialize();
  auto ok = StreamingAssetsReader::LoadAsync("story.txt");
  ASSERT_TRUE(ok->isDone());
  EXPECT_TRUE(ok->succeeded());
  EXPECT_EQ(ok->text(), "once upon a time");
  auto missing = StreamingAssetsReader::LoadAsync("missing.txt");
  EXPECT_TRUE(missing->isDone());
  EXPECT_FALSE(missing->succeeded());
  EXPECT_NE(missing->error().find("missing.txt"), std::string::npos);
}

TEST(PlatformCoreTest, InitialisesOnTheFirstLookAfterItBeganAndOnlyOnce) {
  PlatformCore::Reset();
  EXPECT_TRUE(PlatformCore::AsyncInitialize({"aerie"}));
  EXPECT_EQ(PlatformCore::state(), PlatformCore::State::Initializing);
  EXPECT_TRUE(PlatformCore::IsInitialized());
  EXPECT_TRUE(PlatformCore::AsyncInitialize({"other"}));
  EXPECT_EQ(PlatformCore::appId(), "aerie");
  PlatformCore::Reset();
}

}  // namespace
}  // namespace platform::services
