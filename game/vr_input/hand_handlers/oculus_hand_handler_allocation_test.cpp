// The Touch controller handler's queries and per-frame steps allocate nothing, with the
// controllers moving, buttons going down and up and vibrations starting and ending.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/loop/time.h"
#include "game/vr_input/hand_handlers/hand_handler_queries.h"
#include "game/vr_input/hand_handlers/oculus_hand_handler.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using platform::xr::Axis1D;
using platform::xr::Axis2D;
using platform::xr::Button;
using platform::xr::Controller;
using platform::xr::HeadsetRuntime;

class OculusHandHandlerAllocationTest : public aerie::testing::WorldTest {
 protected:
  // A frame of changing input: the sticks circle, the buttons toggle at different rates.
  void Frame(int f) {
    const float t = static_cast<float>(f) * 0.1f;
    for (Controller c : {Controller::LTouch, Controller::RTouch}) {
      HeadsetRuntime::SetAxis2D(c, Axis2D::PrimaryThumbstick, {std::cos(t), std::sin(t)});
      HeadsetRuntime::SetAxis1D(c, Axis1D::PrimaryIndexTrigger, 0.5f + 0.5f * std::sin(t));
      HeadsetRuntime::SetAxis1D(c, Axis1D::PrimaryHandTrigger, 0.5f + 0.5f * std::cos(t));
      HeadsetRuntime::SetButton(c, Button::One, f % 3 == 0);
      HeadsetRuntime::SetButton(c, Button::Two, f % 5 == 0);
      HeadsetRuntime::SetButton(c, Button::PrimaryIndexTrigger, f % 2 == 0);
      HeadsetRuntime::SetButton(c, Button::PrimaryHandTrigger, f % 7 < 3);
      HeadsetRuntime::SetControllerPose(c, {std::sin(t), 1.0f, 0.0f}, engine::Quaternion::Euler(0.0f, t * 10.0f, 0.0f));
    }
    HeadsetRuntime::EndFrame(1.0f / 72.0f);
    StepFrame();
  }
};

TEST_F(OculusHandHandlerAllocationTest, QueriesStepsAndVibrationsAllocateNothing) {
  MakeComponent<VRModeManager>("rig");
  auto* space = MakeObject("tracking space");
  OculusHandHandler* hands[2];
  const Controller controllers[2] = {Controller::LTouch, Controller::RTouch};
  for (int i = 0; i < 2; ++i) {
    hands[i] = MakeComponent<OculusHandHandler>(i == 0 ? "left hand" : "right hand");
    hands[i]->controller = controllers[i];
    hands[i]->origin = space->transform();
  }
  float sum = 0.0f;
  // The first frames warm up what is made once (the input settings read on first use).
  for (int f = 0; f < 20; ++f) {
    Frame(f);
    for (OculusHandHandler* h : hands) sum += PollEveryHandQuery(*h);
  }

  aerie::testing::AllocationCounter steady;
  for (int f = 20; f < 320; ++f) {
    Frame(f);
    for (OculusHandHandler* h : hands) {
      sum += PollEveryHandQuery(*h);
      if (f % 11 == 0) h->TriggerHapticPulse(static_cast<uint16_t>(f * 100));
    }
  }
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_TRUE(std::isfinite(sum));
  EXPECT_GT(HeadsetRuntime::vibrationCount(), 20) << "the vibrations ran";
}

}  // namespace
}  // namespace game
