/*
 * Checks that captures receive messages of each type, from other threads too, and only those
 * logged during their lifetime.
 */
#include "engine/log/log.h"

#include <thread>

#include <gtest/gtest.h>

namespace engine {

TEST(Log, CaptureSeesEveryKindFromAnyThread) {
  LogCapture capture;
  Debug::Log("plain");
  Debug::LogWarning("careful");
  Debug::LogError("broken");
  Debug::LogException(std::runtime_error("thrown"));
  std::thread t([] { Debug::LogErrorFormat("from thread {}", 7); });
  // Joining first guarantees that the thread's message is captured before the checks.
  t.join();

  EXPECT_TRUE(capture.Contains(LogType::Log, "plain"));
  EXPECT_TRUE(capture.Contains(LogType::Warning, "careful"));
  EXPECT_TRUE(capture.Contains(LogType::Exception, "thrown"));
  EXPECT_TRUE(capture.Contains(LogType::Error, "from thread 7"));
  EXPECT_FALSE(capture.Contains(LogType::Log, "broken"));
  // The two errors are "broken" and the one from the thread.
  EXPECT_EQ(capture.Count(LogType::Error), 2u);
}

TEST(Log, NestedCapturesEachSeeMessagesLoggedWhileAlive) {
  LogCapture outer;
  Debug::Log("first");
  {
    LogCapture inner;
    Debug::Log("second");
    // The inner capture registered after "first", so it holds only "second".
    EXPECT_EQ(inner.Entries().size(), 1u);
  }
  EXPECT_EQ(outer.Entries().size(), 2u);
}

}  // namespace engine
