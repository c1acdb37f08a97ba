// The headset rig's tracker and controllers follow the runtime's poses every frame and on every
// frame of an asynchronous save.
#include "game/vr_input/vr_mode/dk_oculus_camera_rig.h"

#include <gtest/gtest.h>

#include "game/core/save/game_save.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using platform::xr::Controller;
using platform::xr::HeadsetRuntime;

// Builds a rig with three child objects, feeds poses to the runtime and compares the children's
// local transforms. One number x varies the poses, so a test can tell which write a transform last
// took.
class DkOculusCameraRigTest : public aerie::testing::WorldTest {
 protected:
  DkOculusCameraRig* MakeRig() {
    // Kept inactive until the three links are set, so the rig does not wake with missing parts.
    engine::GameObject* go = MakeInactiveObject("rig");
    rig = go->AddComponent<DkOculusCameraRig>();
    rig->tracker = MakeObject("tracker", go)->transform();
    rig->leftController = MakeObject("left", go)->transform();
    rig->rightController = MakeObject("right", go)->transform();
    go->SetActive(true);
    return rig;
  }
  // Poses written and committed by the runtime's own frame, as the input timeline does.
  static void WritePoses(float x) {
    HeadsetRuntime::SetTrackerPose(engine::Vector3(x, 0.0f, 0.0f), engine::Quaternion::Euler(0.0f, 10.0f, 0.0f));
    HeadsetRuntime::SetControllerPose(Controller::LTouch, engine::Vector3(-0.2f, 1.0f, x),
                                      engine::Quaternion::Euler(20.0f, 0.0f, 0.0f));
    HeadsetRuntime::SetControllerPose(Controller::RTouch, engine::Vector3(0.2f, 1.0f, x),
                                      engine::Quaternion::Euler(0.0f, 0.0f, 30.0f));
    // Ends the runtime's frame so that the poses set above are committed before the rig reads
    // them.
    HeadsetRuntime::EndFrame(1.0f / 72.0f);
  }
  void ExpectPoses(float x) {
    EXPECT_EQ(rig->tracker->localPosition(), engine::Vector3(x, 0.0f, 0.0f));
    // Rotations are compared by the angle between them, which leaves room for rounding; positions
    // are copied unchanged and compared exactly.
    EXPECT_LT(engine::Quaternion::Angle(rig->tracker->localRotation(), engine::Quaternion::Euler(0.0f, 10.0f, 0.0f)),
              0.01f);
    EXPECT_EQ(rig->leftController->localPosition(), engine::Vector3(-0.2f, 1.0f, x));
    EXPECT_LT(
        engine::Quaternion::Angle(rig->leftController->localRotation(), engine::Quaternion::Euler(20.0f, 0.0f, 0.0f)),
        0.01f);
    EXPECT_EQ(rig->rightController->localPosition(), engine::Vector3(0.2f, 1.0f, x));
    EXPECT_LT(
        engine::Quaternion::Angle(rig->rightController->localRotation(), engine::Quaternion::Euler(0.0f, 0.0f, 30.0f)),
        0.01f);
  }
  DkOculusCameraRig* rig = nullptr;
};

TEST_F(DkOculusCameraRigTest, FollowsThePosesEveryFrame) {
  MakeRig();
  WritePoses(0.5f);
  StepFrame();
  ExpectPoses(0.5f);
  WritePoses(0.75f);
  StepFrame();
  ExpectPoses(0.75f);
}

// For each case a normal frame first brings the rig to 0.5. The pose then changes to 2.0 and only
// the save event fires, so a value of 2.0 can come from the event alone.
TEST_F(DkOculusCameraRigTest, FollowsThePosesOnTheFramesOfAnAsynchronousSaveWhileEnabled) {
  struct Case {
    const char* name;
    bool enabled;
    bool active;
    bool moves;
  };
  const Case cases[] = {
      {"enabled and active", true, true, true},
      {"disabled", false, true, false},
      {"inactive", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeRig();
    WritePoses(0.5f);
    StepFrame();
    // Set after the normal frame, so a rig that must not move still holds 0.5 and not its starting
    // position.
    rig->SetEnabled(c.enabled);
    rig->gameObject()->SetActive(c.active);
    WritePoses(2.0f);
    GameSave::service().AsyncSaveUpdates.Invoke();  // a save frame: the normal loop does not run
    EXPECT_EQ(rig->tracker->localPosition().x, c.moves ? 2.0f : 0.5f);
    EXPECT_EQ(rig->rightController->localPosition().z, c.moves ? 2.0f : 0.5f);
    // Destroying the rig ends its subscription; otherwise the next case's event would reach this
    // one too.
    engine::Object::DestroyImmediate(rig->gameObject());
  }
  // A destroyed rig is no longer called by the save.
  GameSave::service().AsyncSaveUpdates.Invoke();
  // Three rigs subscribed, one per case, and a count of zero shows that each removed its own
  // delegate, the disabled and the inactive one included.
  EXPECT_EQ(GameSave::service().AsyncSaveUpdates.Count(), 0u);
}

TEST_F(DkOculusCameraRigTest, AMissingControllerIsLoggedOnceAndTheRestStillMoves) {
  MakeRig();
  // Unlinked after waking, so the gap is first noticed in UpdateRig.
  rig->leftController = nullptr;
  for (int i = 0; i < 3; ++i) {
    WritePoses(0.5f + static_cast<float>(i));
    StepFrame();
  }
  // The last pass has i = 2, so x is 0.5 + 2 = 2.5, and the right controller has followed it
  // despite the missing left one.
  EXPECT_EQ(rig->rightController->localPosition().z, 2.5f);
  int errors = 0;
  for (const engine::LogEntry& e : log.Entries()) {
    // Matches on the part's name, so other errors in the log do not count; three frames must give
    // one entry.
    if (e.type == engine::LogType::Error && e.message.find("no leftController") != std::string::npos) ++errors;
  }
  EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace game
