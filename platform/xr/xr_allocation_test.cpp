// A steady runtime frame (the timeline's writes, the frame call with a poses-updated listener,
// and the queries the hand handlers make) allocates nothing.
#include <gtest/gtest.h>

#include "platform/xr/action_runtime.h"
#include "platform/xr/headset_runtime.h"
#include "platform/xr/xr_frame.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace platform::xr {
namespace {

class XrAllocationTest : public aerie::testing::WorldTest {};

// Runs one scripted frame repeatedly: first as a warm-up, then under the allocation counter, so
// that allocations made only on first use are left out of the count.
TEST_F(XrAllocationTest, SteadyFramesAllocateNothing) {
  auto* head = MakeObject("head");
  HeadsetRuntime::SetHeadTransform(head->transform());
  HeadsetRuntime::SetXROutputEnabled(true);
  // Handles are looked up once here, so most action calls in the frame skip the name lookup; the
  // two string queries in the frame still exercise it.
  const ActionHandle interact = ActionRuntime::FindAction("Interact");
  const ActionHandle move = ActionRuntime::FindAction("Move");
  const ActionHandle skel = ActionRuntime::FindAction("SkeletonRightHand");
  int heard = 0;
  ActionRuntime::onPosesUpdated().Add(engine::Delegate<void()>([&heard] { ++heard; }, head));
  ActionRuntime::FindAction("NotAnAction");  // logged (and remembered) before counting

  auto frame = [&](int f) {
    const float t = static_cast<float>(f) / 72.0f;
    // Integer division gives blocks of five frames: 0 to 4 are pressed, 5 to 9 released, 10 to 14
    // pressed again. Down and up edges therefore keep occurring during the counted frames.
    const bool pressed = (f / 5) % 2 == 0;
    HeadsetRuntime::SetHeadPose({0.0f, 1.6f, 0.01f * t}, engine::Quaternion::Euler(0.0f, t * 10.0f, 0.0f));
    for (Controller c : {Controller::LTouch, Controller::RTouch}) {
      HeadsetRuntime::SetButton(c, Button::One, pressed);
      HeadsetRuntime::SetButton(c, Button::PrimaryIndexTrigger, !pressed);
      HeadsetRuntime::SetAxis1D(c, Axis1D::PrimaryHandTrigger, pressed ? 0.9f : 0.0f);
      HeadsetRuntime::SetAxis2D(c, Axis2D::PrimaryThumbstick, {pressed ? 0.8f : 0.0f, 0.0f});
      HeadsetRuntime::SetControllerPose(c, {0.2f, 1.0f + 0.1f * t, 0.3f}, engine::Quaternion::Euler(t, 0.0f, 0.0f));
    }
    ActionRuntime::SetState(interact, InputSource::RightHand, pressed);
    ActionRuntime::SetAxisVector2(move, InputSource::LeftHand, {0.0f, pressed ? 1.0f : 0.0f});
    ActionRuntime::SetPoseActive(skel, InputSource::RightHand, true);
    ActionRuntime::SetPose(skel, InputSource::RightHand, {0.0f, 1.0f, t}, engine::Quaternion::identity);
    ActionRuntime::SetBone(skel, InputSource::RightHand, 10, {0.0f, 0.0f, t}, engine::Quaternion::identity);
    // Must follow the writes and precede the reads, since written samples take effect only here.
    // The step matches the 1/72 s spacing of `t`, so the skeleton pose, whose z equals `t`, moves
    // at 1 unit per second.
    AdvanceFrame(1.0f / 72.0f);
    int reads = 0;
    reads += HeadsetRuntime::GetDown(Button::One, Controller::RTouch) ? 1 : 0;
    reads += HeadsetRuntime::Get(Button::Any, Controller::Active) ? 1 : 0;
    reads += HeadsetRuntime::GetAxis2D(Axis2D::PrimaryThumbstick, Controller::LTouch).x > 0.5f ? 1 : 0;
    reads += HeadsetRuntime::GetLocalControllerVelocity(Controller::LTouch).y > 0.0f ? 1 : 0;
    reads += ActionRuntime::GetStateDown("Interact", InputSource::RightHand) ? 1 : 0;
    // An unknown name is queried every frame, so the failing lookup is held to the same
    // no-allocation rule.
    reads += ActionRuntime::GetState("NotAnAction", InputSource::Any) ? 1 : 0;
    reads += ActionRuntime::GetBonePositions(skel, InputSource::RightHand)[10].z > 0.0f ? 1 : 0;
    reads += ActionRuntime::GetVelocity(skel, InputSource::RightHand).z > 0.0f ? 1 : 0;
    return reads;
  };
  // Twenty frames cover two full press and release cycles, so both edges have occurred before
  // counting starts.
  for (int f = 0; f < 20; ++f) frame(f);

  aerie::testing::AllocationCounter steady;
  int reads = 0;
  for (int f = 20; f < 1000; ++f) reads += frame(f);
  EXPECT_EQ(steady.Count(), 0);
  // Shows that the queries returned live input; a frame that read only defaults would make the
  // zero count meaningless.
  EXPECT_GT(reads, 0);
  // One notification per frame, warm-up included: 20 + 980.
  EXPECT_EQ(heard, 1000);
}

}  // namespace
}  // namespace platform::xr
