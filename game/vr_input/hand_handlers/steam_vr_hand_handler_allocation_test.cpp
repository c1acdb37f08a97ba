// The desktop rig's handler allocates nothing in its queries, its per-frame step and its pose
// updates, with the skeleton coming and going, actions toggling and haptic pulses sent.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/game_object.h"
#include "game/vr_input/hand_handlers/hand_handler_queries.h"
#include "game/vr_input/hand_handlers/steam_vr_hand_handler.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using platform::xr::ActionRuntime;
using platform::xr::InputSource;

// Drives both hands with inputs that change from frame to frame, so a count of zero covers
// changing states and not just an idle rig.
class SteamVRHandHandlerAllocationTest : public aerie::testing::WorldTest {
 protected:
  void Frame(int f) {
    const float t = static_cast<float>(f) * 0.1f;
    for (InputSource src : {InputSource::LeftHand, InputSource::RightHand}) {
      const bool left = src == InputSource::LeftHand;
      // Each side has its own skeleton action, while the pose action below is one action set for
      // both sources.
      const auto skeleton = ActionRuntime::FindAction(left ? "SkeletonLeftHand" : "SkeletonRightHand");
      // The skeleton drops out for a second every three, so the pose takes over at times.
      ActionRuntime::SetPoseActive(skeleton, src, (f / 72) % 3 != 2);
      ActionRuntime::SetPose(skeleton, src, {std::sin(t), 1.0f, 0.0f}, engine::Quaternion::Euler(0, t * 10.0f, 0));
      // In TIPS mode the left hand's index curl is the length |sin t|, which keeps crossing the
      // 0.5 handshake limit.
      ActionRuntime::SetBone(skeleton, src, SteamVRHandHandler::eBone_IndexFinger4, {0, 0, std::sin(t)},
                             engine::Quaternion::identity);
      ActionRuntime::SetPoseActive(ActionRuntime::FindAction("Pose"), src, true);
      // The three toggles have periods of 3, 4 and 5 frames, so together they repeat after 60 and
      // the 300 counted frames meet each combination.
      ActionRuntime::SetState(ActionRuntime::FindAction("GrabGrip"), src, f % 3 == 0);
      ActionRuntime::SetState(ActionRuntime::FindAction("CommandBird"), src, f % 4 < 2);
      ActionRuntime::SetState(ActionRuntime::FindAction("SnapTurnRight"), src, f % 5 == 0);
      ActionRuntime::SetAxisVector2(ActionRuntime::FindAction("Move"), src, {std::cos(t), std::sin(t)});
      ActionRuntime::SetAxis(ActionRuntime::FindAction("GripForce"), src, 0.5f + 0.5f * std::sin(t));
    }
    // Ends the runtime's frame before the world steps, so Update sees the inputs set above.
    ActionRuntime::EndFrame(1.0f / 72.0f);
    StepFrame();
  }
};

TEST_F(SteamVRHandHandlerAllocationTest, QueriesStepsPoseUpdatesAndPulsesAllocateNothing) {
  SteamVRHandHandler* hands[2];
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* space = MakeObject("tracking space");
    engine::GameObject* root = MakeObject("hand root", space);
    // Inactive until its fields are set, because OnEnable reads the source and the skeleton name.
    engine::GameObject* hand = MakeInactiveObject(i == 0 ? "left hand" : "right hand");
    hand->transform()->SetParent(root->transform(), false);
    hands[i] = hand->AddComponent<SteamVRHandHandler>();
    hands[i]->steamInputSource = i == 0 ? InputSource::LeftHand : InputSource::RightHand;
    hands[i]->skeletonAction = i == 0 ? "SkeletonLeftHand" : "SkeletonRightHand";
    hands[i]->poseAction = "Pose";
    // A different mode for each hand, so both the length and the rotation paths of FingerCurls
    // run.
    hands[i]->skeletonMode = i == 0 ? SteamVRHandHandler::TIPS : SteamVRHandHandler::BONE2ROTATION;
    hand->SetActive(true);
  }
  float sum = 0.0f;
  // Warm-up: one-time work such as the first action lookups happens here, before the counter
  // exists. The skeleton is still active in these frames, so the fall back to the pose first runs
  // while counting.
  for (int f = 0; f < 20; ++f) {
    Frame(f);
    for (SteamVRHandHandler* h : hands) sum += PollEveryHandQuery(*h);
  }

  aerie::testing::AllocationCounter steady;
  for (int f = 20; f < 320; ++f) {
    Frame(f);
    for (SteamVRHandHandler* h : hands) {
      sum += PollEveryHandQuery(*h);
      // The largest duration is 319 * 100 = 31900, which fits in 16 bits.
      if (f % 11 == 0) h->TriggerHapticPulse(static_cast<uint16_t>(f * 100));
    }
  }
  EXPECT_EQ(steady.Count(), 0);
  // Uses the sum, so the polled results matter, and fails if a query returned NaN or infinity.
  EXPECT_TRUE(std::isfinite(sum));
  // Of the 28 pulse frames (22 to 319), six fall in the dropout of frames 144 to 215; the other 22
  // on two hands make 44 pulses. The check proves the haptic path ran and didn't stop at its
  // guard.
  EXPECT_GT(platform::xr::VRSystem::pulseCount(), 20) << "the pulses were sent";
}

}  // namespace
}  // namespace game
