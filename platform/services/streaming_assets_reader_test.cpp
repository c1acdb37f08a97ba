/*
 * Tests the reader against a temporary folder set as the streaming-assets path, then the start of
 * the platform core. The reader begins each test uninitialised, so a test that wants a read to
 * succeed calls `Initialize` first. Failures are checked through both the captured log and the
 * returned result.
 */
#include "platform/services/streaming_assets_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/special_files_test_support.h"
#include "engine/io/temp_folder.h"
#include "engine/log/log.h"
#include "platform/services/platform_core.h"

namespace platform::services {
namespace {

class StreamingAssetsReaderTest : public ::testing::Test {
 protected:
  // Clears the static reader state that an earlier test may have left, then points the asset path
  // at the folder before any read.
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

// The same file is refused before `Initialize` and read after it. Of the three attempts one
// succeeds, which is why the count is 1.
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
  // No frame is run here: the read happens inside `LoadAsync`, so the request is already finished
  // on return.
  ASSERT_TRUE(ok->isDone());
  EXPECT_TRUE(ok->succeeded());
  EXPECT_EQ(ok->text(), "once upon a time");
  auto missing = StreamingAssetsReader::LoadAsync("missing.txt");
  EXPECT_TRUE(missing->isDone());
  EXPECT_FALSE(missing->succeeded());
  EXPECT_NE(missing->error().find("missing.txt"), std::string::npos);
}

// A FIFO or a device among the streaming assets is refused at once with an error naming it,
// never waited on nor read without end.
TEST_F(StreamingAssetsReaderTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  StreamingAssetsReader::Initialize();
  std::filesystem::create_directories(folder.File("bundles"));
  for (const auto& c : engine::testing::kSpecialFiles) {
    SCOPED_TRACE(c.name);
    // Without this, the messages of the previous kind could satisfy the checks of this round.
    log.Clear();
    engine::testing::MakeSpecial(c.kind, folder.File("bundles/en-us"));
    std::string text;
    // Declared outside the lambda so that the request can still be examined after the timed call
    // has returned.
    std::shared_ptr<StreamingAssetRequest> request;
    // Opening a FIFO for reading normally blocks until a writer appears, so a plain call could
    // hang the whole test run.
    EXPECT_TRUE(engine::testing::FinishesWithoutWaiting(
        [&] {
          EXPECT_FALSE(StreamingAssetsReader::ReadAllText("bundles/en-us", text));
          request = StreamingAssetsReader::LoadAsync("bundles/en-us");
        },
        folder.File("bundles/en-us")));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "cannot read \"bundles/en-us\""));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, c.description));
    ASSERT_TRUE(request->isDone());
    EXPECT_FALSE(request->succeeded());
    EXPECT_NE(request->error().find("not a regular file"), std::string::npos);
  }
  // The earlier refusals leave the reader usable for ordinary files.
  std::string text;
  EXPECT_TRUE(StreamingAssetsReader::ReadAllText("story.txt", text));
}

TEST_F(StreamingAssetsReaderTest, FilesOverTheSizeLimitAreRefused) {
  StreamingAssetsReader::Initialize();
  // Grows the file to 67,108,865 bytes, one more than the limit of 64 * 1,048,576, without having
  // to write that much text.
  std::filesystem::resize_file(folder.File("story.txt"), StreamingAssetsReader::kMaxFileBytes + 1);
  std::string text;
  EXPECT_FALSE(StreamingAssetsReader::ReadAllText("story.txt", text));
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "limit"));
  EXPECT_EQ(StreamingAssetsReader::readCount(), 0);
}

// The order of the checks matters, as the `state` call returns Initializing and itself moves the
// core on to Initialized. The second start returns true, yet its id "other" is ignored. This test
// has no fixture, so it resets the core at both ends.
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
