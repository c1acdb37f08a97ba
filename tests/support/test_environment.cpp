#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log/log.h"
#include "engine/loop/stopwatch.h"
#include "engine/object/application.h"
#include "engine/object/world.h"

namespace aerie::testing {

namespace {

class ResetListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetEngineState(); }
  void OnTestEnd(const ::testing::TestInfo&) override { engine::World::Reset(); }
};

}  // namespace

void ResetEngineState() {
  engine::World::Reset();
  static engine::DeterministicTickSource* ticks = nullptr;
  delete ticks;
  ticks = new engine::DeterministicTickSource();
  engine::Stopwatch::SetSource(ticks);
  engine::Application::ClearQuitRequest();
}

void InstallTestEnvironment() {
  // Set AERIE_TEST_LOG=1 to see every message while a test runs.
  if (!std::getenv("AERIE_TEST_LOG")) engine::Debug::SetPrintLevel(engine::LogType::Exception);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
}

}  // namespace aerie::testing
