#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/file_faults.h"
#include "engine/io/player_prefs.h"
#include "engine/io/temp_folder.h"
#include "engine/jobs/job_system.h"
#include "engine/log/log.h"
#include "engine/loop/stopwatch.h"
#include "engine/math/random.h"
#include "engine/object/application.h"
#include "engine/object/world.h"

namespace aerie::testing {

namespace {

class ResetListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetEngineState(); }
  void OnTestEnd(const ::testing::TestInfo&) override { engine::World::Reset(); }
};

}  // namespace

// Every test gets its own empty persistent-data folder, so that a test that saves never
// writes into the user's real data folder and never sees another test's files.
void FreshPersistentDataFolder() {
  static engine::TempFolder root("aerie-tests");
  static int next = 0;
  engine::DataFolders::Reset();
  engine::DataFolders::SetPersistentDataPath(root.Path() + "/test-" + std::to_string(++next));
  engine::PlayerPrefs::Reset();
}

std::vector<void (*)()>& AfterResetSteps() {
  static std::vector<void (*)()> steps;
  return steps;
}

void AddAfterResetStep(void (*step)()) { AfterResetSteps().push_back(step); }

void ResetEngineState() {
  engine::World::Reset();
  engine::JobSystem::Reset();
  engine::FileFaults::Clear();
  engine::Random::Reset();
  FreshPersistentDataFolder();
  static engine::DeterministicTickSource* ticks = nullptr;
  delete ticks;
  ticks = new engine::DeterministicTickSource();
  engine::Stopwatch::SetSource(ticks);
  engine::Application::ClearQuitRequest();
  for (auto step : AfterResetSteps()) step();
}

void InstallTestEnvironment() {
  // Set AERIE_TEST_LOG=1 to see every message while a test runs.
  if (!std::getenv("AERIE_TEST_LOG")) engine::Debug::SetPrintLevel(engine::LogType::Exception);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
}

}  // namespace aerie::testing
