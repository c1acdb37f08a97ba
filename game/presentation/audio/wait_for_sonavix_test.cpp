/*
 * Tests the waiting step in two ways: Step called by hand for the shares and the requeueing, and
 * whole frames for the wait on both services. MakeWait builds the component with its roots and
 * keeps the real ones in the fixture's own list. ActiveRoots counts over that list, so empty
 * entries do not enter the count.
 */
#include "game/presentation/audio/wait_for_sonavix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/scenes/game_object_awake_manager.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "game/presentation/audio/audio_test_world.h"

namespace game {
namespace {

using testing::AudioTestWorld;

class WaitForSonavixTest : public AudioTestWorld {
 protected:
  // The callback is static and would outlive its test, and the one set below captures locals by
  // reference.
  void TearDown() override { WaitForSonavix::onMiddlewareFound = nullptr; }

  // A waiting step over `count` inactive roots; the entries listed in `empty` are left empty.
  WaitForSonavix* MakeWait(int count, std::vector<int> empty = {}) {
    engine::GameObject* go = engine::GameObject::CreateInactive("WaitForSonavix");
    auto* wait = go->AddComponent<WaitForSonavix>();
    for (int i = 0; i < count; ++i) {
      bool isEmpty = false;
      for (int e : empty) isEmpty = isEmpty || e == i;
      if (isEmpty) {
        wait->roots.emplace_back();
        continue;
      }
      engine::GameObject* root = engine::GameObject::CreateInactive("root " + std::to_string(i));
      roots.push_back(root);
      wait->roots.emplace_back(root);
    }
    // Activated after the list is filled, so the component does not wake with half its roots.
    go->SetActive(true);
    return wait;
  }

  int ActiveRoots() const {
    int n = 0;
    for (engine::GameObject* root : roots) n += root->activeSelf() ? 1 : 0;
    return n;
  }

  std::vector<engine::GameObject*> roots;
};

// Empty entries count toward a step's share.
TEST_F(WaitForSonavixTest, EachStepWakesItsShareOfTheRoots) {
  struct Case {
    const char* name;
    int count;
    std::vector<int> empty;
    int perStep;
    // In the second case entries 0 to 2 hold one gap and wake 2, entries 3 to 5 hold another and
    // bring it to 4, and entry 6 makes 5.
    std::vector<int> activeAfterEachStep;
  };
  const std::vector<Case> cases = {
      {"12 roots, 5 a step", 12, {}, 5, {5, 10, 12}},
      {"7 entries with 2 empty, 3 a step", 7, {1, 5}, 3, {2, 4, 5}},
      {"fewer than a step", 3, {}, 5, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorld();
    // Cleared with the world, or the count would still go over the previous case's roots.
    roots.clear();
    WaitForSonavix* wait = MakeWait(c.count, c.empty);
    wait->rootsPerStep = c.perStep;
    auto& queue = GameObjectAwakeManager::instance().awakenSteps;
    for (size_t step = 0; step < c.activeAfterEachStep.size(); ++step) {
      SCOPED_TRACE("step " + std::to_string(step + 1));
      // Measured afresh before each step, because entries queued by earlier steps are not taken
      // out in this loop.
      const size_t queued = queue.size();
      EXPECT_TRUE(wait->Step(nullptr));
      EXPECT_EQ(ActiveRoots(), c.activeAfterEachStep[step]);
      const bool last = step + 1 == c.activeAfterEachStep.size();
      EXPECT_EQ(queue.size(), last ? queued : queued + 1) << "queued again while roots remain";
    }
    EXPECT_EQ(wait->rootIndex, c.count);
  }
}

TEST_F(WaitForSonavixTest, WaitsForTheMiddlewareAndTheVRModeManagerThenActsOnce) {
  int found = 0;
  WaitForSonavix::onMiddlewareFound = [&] {
    ++found;
    EXPECT_EQ(ActiveRoots(), 0) << "the music is set up before any root wakes";
  };
  WaitForSonavix* wait = MakeWait(12);

  StepFrames(5);
  EXPECT_TRUE(wait->enabled());
  AddGroup("x", {"x_a"});
  FinishMiddleware();
  StepFrames(5);
  EXPECT_EQ(found, 0) << "no VR mode manager yet";
  EXPECT_EQ(ActiveRoots(), 0);

  MakeObject("vr")->AddComponent<FakeVRModeManager>();
  StepFrame();
  EXPECT_EQ(found, 1);
  EXPECT_FALSE(wait->enabled());
  // Bounded at 60 frames, so a stalled queue fails the check below instead of hanging the test.
  for (int i = 0; i < 60 && ActiveRoots() < 12; ++i) StepFrame();
  EXPECT_EQ(ActiveRoots(), 12);
  StepFrames(5);
  EXPECT_EQ(found, 1);
}

TEST_F(WaitForSonavixTest, AShareBelowOneIsAnErrorAndEveryRootStillWakes) {
  WaitForSonavix* wait = MakeWait(3);
  wait->rootsPerStep = 0;
  // The first call raises the share to 1, so three calls wake the three roots.
  for (int i = 0; i < 3; ++i) wait->Step(nullptr);
  EXPECT_TRUE(LoggedError("rootsPerStep 0 is below 1"));
  EXPECT_EQ(ActiveRoots(), 3);
}

}  // namespace
}  // namespace game
