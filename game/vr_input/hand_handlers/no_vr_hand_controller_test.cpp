/*
 * Runs the controller through the four combinations of land target and landing position and reads
 * the listener counts on the events to see what it subscribed to. Each case sets up the rig while
 * inactive, activates it, raises the events, destroys one tool, then disables and re-enables the
 * component.
 */
#include "game/vr_input/hand_handlers/no_vr_hand_controller.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class NoVrHandControllerTest : public aerie::testing::WorldTest {};

// The bird's events are listened to only with both the land target and the landing position;
// the listed tools' events always; disabling lets go of all of them.
TEST_F(NoVrHandControllerTest, ListensWhileEnabledToWhatItIsGiven) {
  struct Case {
    bool target, landing;
    size_t birdListeners;
  };
  const Case cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "target " << c.target << ", landing " << c.landing);
    // The case before ends with its controller enabled, so its listeners must be gone from the
    // bird's static events after this reset, or the counts below would be off.
    engine::World::Reset();
    auto* tool = MakeComponent<PlayerHandTool>("tool");
    auto* gone = MakeComponent<PlayerHandTool>("gone tool");
    auto* go = MakeInactiveObject("gamepad rig");
    auto* controller = go->AddComponent<NoVrHandController>();
    if (c.target) controller->myLandTarget = MakeComponent<FlyToTarget>("perch");
    if (c.landing) controller->birdLandingPosition = MakeObject("landing")->transform();
    controller->toolPoses.push_back({tool, nullptr});
    controller->toolPoses.push_back({gone, nullptr});
    // An entry with no tool, which the controller has to step over.
    controller->toolPoses.push_back({nullptr, nullptr});
    go->SetActive(true);

    EXPECT_EQ(FlyingPetBrain::onFlyTargetChanged.Count(), c.birdListeners);
    EXPECT_EQ(FlyingPetBrain::onTakeOff.Count(), c.birdListeners);
    EXPECT_EQ(controller->ListensToBird(), c.birdListeners == 1);
    EXPECT_EQ(tool->OnStartTool.Count(), 1u);
    EXPECT_EQ(tool->OnStopTool.Count(), 1u);
    // The events reach listeners that change nothing.
    FlyingPetBrain::onFlyTargetChanged.Invoke(controller->myLandTarget.Get());
    FlyingPetBrain::onTakeOff.Invoke();
    tool->StartTool();
    tool->StopTool();

    // The tool goes away while the controller is still subscribed to it, so the disabling that
    // follows meets an entry whose tool is destroyed.
    engine::Object::DestroyImmediate(gone->gameObject());
    controller->SetEnabled(false);
    EXPECT_EQ(FlyingPetBrain::onFlyTargetChanged.Count(), 0u);
    EXPECT_EQ(FlyingPetBrain::onTakeOff.Count(), 0u);
    EXPECT_EQ(tool->OnStartTool.Count(), 0u);
    EXPECT_EQ(tool->OnStopTool.Count(), 0u);
    // Enabling again must restore exactly one listener on the remaining tool, not add to a
    // leftover.
    controller->SetEnabled(true);
    EXPECT_EQ(tool->OnStartTool.Count(), 1u);
    EXPECT_FALSE(LoggedError(""));
  }
}

}  // namespace
}  // namespace game
