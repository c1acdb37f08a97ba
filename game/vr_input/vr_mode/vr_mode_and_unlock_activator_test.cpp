// Activators by requirements and body parts: one re-check per pass of changes, the highest
// priority per part, and an activator that holds any part stays on.
#include "game/vr_input/vr_mode/vr_mode_and_unlock_activator.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/player/player_state/player_inventory.h"
#include "game/vr_input/vr_mode/vr_mode_test_support.h"

namespace game {
namespace {

using A = VRModeAndUnlockActivator;
using Manager = A::VRModeAndUnlockManager;
using M = VRModeManager;

class VRModeAndUnlockActivatorTest : public testing::RigTest {
 protected:
  A* MakeActivator(int exclusion, int priority, int requiredUnlocks = 0) {
    // Registers at creation; the fields are read at the re-check, on the next pass.
    A* a = MakeComponent<A>("activator");
    a->controllerModes = M::MOTION;
    a->exclusion = static_cast<A::ExclusionCategories>(exclusion);
    a->priority = priority;
    a->requiredUnlocks = requiredUnlocks;
    return a;
  }
  // Writing the field raises no event, so the change is announced by hand, as the manager listens
  // only to OnUnlockChange.
  static void SetUnlocks(int unlocks) {
    PlayerInventory::instance().playerUnlocks = unlocks;
    PlayerInventory::instance().OnUnlockChange.Invoke();
  }
};

TEST_F(VRModeAndUnlockActivatorTest, RequirementsOfRigKindModeUnlocksAndRuntime) {
  MakeManager();
  struct Case {
    const char* name;
    A::VRMode vrMode;
    bool flatRig;
    M::ControllerModes modes;
    int required;
    int unlocks;
    M::APIType apis;
    bool met;
  };
  // Each row departs from the first in what it probes. The value 3 is no declared VRMode and takes
  // the default branch, which refuses. Holding 8, 16 and 4 satisfies a need for 8 and 16, as extra
  // unlocks do no harm; holding only 8 does not.
  const Case cases[] = {
      {"nothing asked", A::IGNORE, false, M::MOTION, 0, 0, M::ANY, true},
      {"needs VR, has it", A::REQUIREVR, false, M::MOTION, 0, 0, M::ANY, true},
      {"needs VR, flat rig", A::REQUIREVR, true, M::MOTION, 0, 0, M::ANY, false},
      {"needs the flat rig, has it", A::REQUIRENONVR, true, M::MOTION, 0, 0, M::ANY, true},
      {"needs the flat rig, VR", A::REQUIRENONVR, false, M::MOTION, 0, 0, M::ANY, false},
      {"an unknown rig requirement", static_cast<A::VRMode>(3), false, M::MOTION, 0, 0, M::ANY, false},
      {"gamepad modes only", A::IGNORE, false, M::GAMEPAD, 0, 0, M::ANY, false},
      {"no modes", A::IGNORE, false, static_cast<M::ControllerModes>(0), 0, 0, M::ANY, false},
      {"every unlock held", A::IGNORE, false, M::MOTION, 8 | 16, 8 | 16 | 4, M::ANY, true},
      {"one unlock missing", A::IGNORE, false, M::MOTION, 8 | 16, 8, M::ANY, false},
      {"the headset runtime asked", A::IGNORE, false, M::MOTION, 0, 0, M::OCULUS, true},
      {"desktop runtimes only", A::IGNORE, false, M::MOTION, 0, 0, M::STEAM, false},
      {"no runtime", A::IGNORE, false, M::MOTION, 0, 0, M::INVALID, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Asking for the configuration that is already active does nothing, so consecutive rows may
    // share a rig.
    manager->ActivateConfig(c.flatRig ? manager->noVRConfig : manager->oculusConfig);
    PlayerInventory::instance().playerUnlocks = c.unlocks;
    // Claims no body part, so the object's state after the re-check follows from its requirements
    // alone.
    A* a = MakeActivator(0, 0, c.required);
    a->vrMode = c.vrMode;
    a->controllerModes = c.modes;
    a->apiTypes = c.apis;
    // Asked directly first, as this reads the current state and needs no pass; the step below then
    // shows the re-check acting on the same answer.
    EXPECT_EQ(a->RequirementsMet(), c.met);
    StepFrame();
    EXPECT_EQ(a->gameObject()->activeSelf(), c.met);
    engine::Object::DestroyImmediate(a->gameObject());
  }
}

TEST_F(VRModeAndUnlockActivatorTest, PerBodyPartTheHighestPriorityWinsAndTiesGoToTheFirst) {
  MakeManager();
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> activators;  // exclusion, priority
    std::vector<bool> active;
  };
  const int L = Manager::LEFTHAND, R = Manager::RIGHTHAND, B = Manager::BODY, H = Manager::HEAD;
  // In the row that loses both parts, the first activator takes left hand and body, the second
  // takes the left hand from it and the third the body, so no slot is left to switch it back on.
  // With three on one part, priority 3 displaces 1, and 2 then takes nothing.
  const Case cases[] = {
      {"left hand, priorities 1 and 2", {{L, 1}, {L, 2}}, {false, true}},
      {"left hand, priorities 2 and 1", {{L, 2}, {L, 1}}, {true, false}},
      {"left hand, equal priorities", {{L, 1}, {L, 1}}, {true, false}},
      {"loses the left hand, holds the body", {{L | B, 1}, {L, 2}}, {true, true}},
      {"loses both its parts", {{L | B, 1}, {L, 2}, {B, 3}}, {false, true, true}},
      {"different parts", {{R, 5}, {H, 1}, {B, 0}}, {true, true, true}},
      {"no part: always on", {{0, 0}, {L, 9}, {0, -4}}, {true, true, true}},
      {"three on one part", {{H, 1}, {H, 3}, {H, 2}}, {false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<A*> made;
    for (auto [exclusion, priority] : c.activators) made.push_back(MakeActivator(exclusion, priority));
    // One step is enough: all registrations of the row share a single queued re-check.
    StepFrame();
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->gameObject()->activeSelf(), c.active[i]) << i;
    // Destroyed so that they do not compete for the parts of the next row.
    for (A* a : made) engine::Object::DestroyImmediate(a->gameObject());
  }
}

TEST_F(VRModeAndUnlockActivatorTest, AnyNumberOfChangesInAPassGiveOneRecheckOnTheNext) {
  MakeManager();
  // The map has the higher priority but its unlock is not held yet, so the fallback takes the left
  // hand first.
  A* map = MakeActivator(Manager::LEFTHAND, 2, PlayerInventory::MAP);
  A* fallback = MakeActivator(Manager::LEFTHAND, 1);
  StepFrame();
  Manager& m = Manager::instance();
  // Counted from here, since creating the activators has already caused a re-check.
  const int before = m.rechecks;
  EXPECT_FALSE(map->gameObject()->activeSelf());
  EXPECT_TRUE(fallback->gameObject()->activeSelf());

  // Unlocking the map, a mode change and a configuration change, all in one pass.
  SetUnlocks(PlayerInventory::MAP);
  manager->SetControllerMode(M::MOTIONFPS);
  // The configuration ends where it began, yet each switch raises its event and asks for a
  // re-check; these join the one already queued.
  manager->ActivateConfig(manager->steamConfig);
  manager->ActivateConfig(manager->oculusConfig);
  EXPECT_EQ(m.rechecks, before) << "nothing re-checks before the next pass";
  // The unlock is already held, but the objects keep their old state until the pass runs.
  EXPECT_FALSE(map->gameObject()->activeSelf());
  StepFrame();
  EXPECT_EQ(m.rechecks, before + 1);
  EXPECT_TRUE(map->gameObject()->activeSelf());
  EXPECT_FALSE(fallback->gameObject()->activeSelf());
  StepFrames(3);
  EXPECT_EQ(m.rechecks, before + 1) << "no changes, no re-checks";

  // A destroyed holder leaves the part to the next one at the next re-check.
  engine::Object::DestroyImmediate(map->gameObject());
  // Unregistering does not ask for a re-check, so the unlock event is what triggers it. The
  // fallback needs no unlocks and qualifies with 0.
  SetUnlocks(0);
  StepFrame();
  EXPECT_TRUE(fallback->gameObject()->activeSelf());
  // Only the fallback is left, the map's entry having been removed.
  EXPECT_EQ(m.activators.size(), 1u);
}

}  // namespace
}  // namespace game
