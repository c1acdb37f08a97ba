/*
 * Builds a pointing tool, its hand and a few boxes on its ray, then turns the line on, calls
 * UpdatePointer and reads back the line's end, the markers, the material and the stored hit. The
 * line must be on first, because UpdatePointer does nothing while it is off. MakeTool leaves the
 * pieces it creates in fixture members, so after a second call `line`, the markers and the
 * materials may belong to another tool than before. The table tests rebuild the world for each row
 * and do not rely on SetUp for that.
 */
#include "game/vr_input/hands/player_pointing_tool.h"

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/presentation/audio/audio_test_world.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "platform/xr/headset_runtime.h"

namespace game {
namespace {

// A layer number becomes a mask bit: 1 << 4 gives 16 for the blocking mask, while the valid mask
// of 1 covers layer 0, the layer MakeBox uses by default.
constexpr int kBlockingLayer = 4;

// A handler that reports gamepad controls, so that the pointer comes from the camera.
class NonMotionHandler : public NoneHandHandler {
  AERIE_COMPONENT(NonMotionHandler, NoneHandHandler)

 public:
  bool IsMotionControls() const override { return false; }
};

// Builds on the audio world because one test counts the plays of the turn-on sound and looks at
// its voice.
class PlayerPointingToolTest : public testing::AudioTestWorld {
 protected:
  void SetUp() override {
    // Physics is reset before and after each test, so a box left by one test cannot stand on the
    // ray of another.
    engine::Physics::Reset();
    // The user is away, so the manager keeps the controller mode the test sets.
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
  }
  void TearDown() override { engine::Physics::Reset(); }

  void MakeManager(bool motion) {
    auto* go = MakeInactiveObject("manager");
    auto* manager = go->AddComponent<VRModeManager>();
    go->SetActive(true);
    // Set after the object is activated, so the mode is applied to a manager that is already
    // awake.
    manager->SetControllerMode(motion ? VRModeManager::MOTIONTELEPORT : VRModeManager::GAMEPADFPS);
  }

  // A pointing tool at the origin facing +z with its line, markers and materials, on a hand
  // whose handler reports motion controls unless `motionHand` is false.
  PlayerPointingTool* MakeTool(bool withLine = true, float range = 10.0f, bool motionHand = true) {
    auto* handObject = MakeInactiveObject("hand");
    if (motionHand) {
      handObject->AddComponent<NoneHandHandler>();
    } else {
      handObject->AddComponent<NonMotionHandler>();
    }
    auto* hand = handObject->AddComponent<PlayerToolHand>();
    handObject->SetActive(true);

    auto* go = MakeInactiveObject("pointer");
    // The fields are filled while the object is inactive, because the checks of the line and the
    // range run when the tool wakes; a bad value set after that would go unnoticed.
    auto* tool = go->AddComponent<PlayerPointingTool>();
    tool->_myHand = hand;
    tool->maxRange = range;
    tool->validLayers = 1;
    tool->blockingLayers = 1 << kBlockingLayer;
    if (withLine) {
      line = go->AddComponent<engine::LineRenderer>();
      // The tool writes point 1 in its own space. As it stands unrotated at the origin, the tests
      // can compare that point directly with world positions.
      line->SetUseWorldSpace(false);
      tool->_lineRenderer = line;
    }
    validEnd = MakeObject("valid end");
    blockedEnd = MakeObject("blocked end");
    tool->validLineEnd = validEnd;
    tool->blockedLineEnd = blockedEnd;
    validMaterial = new engine::Material();
    validMaterial->SetName("valid");
    invalidMaterial = new engine::Material();
    invalidMaterial->SetName("invalid");
    tool->validLineMaterial = validMaterial;
    tool->invalidLineMaterial = invalidMaterial;
    go->SetActive(true);
    return tool;
  }

  // The box is one metre deep and centred at `z`, so its near face, where the ray meets it, lies
  // at z - 0.5: a box at 5 is hit at 4.5.
  engine::GameObject* MakeBox(const char* name, float z, int layer = 0, float y = 0.0f) {
    auto* go = MakeObject(name);
    go->SetLayer(layer);
    go->transform()->SetPosition({0, y, z});
    go->AddComponent<engine::BoxCollider>();
    return go;
  }

  engine::LineRenderer* line = nullptr;
  engine::GameObject* validEnd = nullptr;
  engine::GameObject* blockedEnd = nullptr;
  engine::Material* validMaterial = nullptr;
  engine::Material* invalidMaterial = nullptr;
};

void ExpectNear(const engine::Vector3& a, const engine::Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(PlayerPointingToolTest, TheRayMarksValidBlockedAndEmptyTargets) {
  struct Case {
    const char* name;
    bool valid;    // a box on a valid layer 4.5 m ahead
    bool blocker;  // a box on a blocking layer 2.5 m ahead
    float range;
    float expectEnd;  // point 1 of the line, metres ahead
    bool expectBlocked;
    bool expectHit;
  };
  // A hit ends the line at the near face (5 - 0.5 = 4.5 for the target, 3 - 0.5 = 2.5 for the
  // wall); otherwise the line runs to the full range. In the last row the face at 4.5 lies beyond
  // the range of 4, so the box that counts in the first row is missed.
  const Case cases[] = {
      {"valid target", true, false, 10.0f, 4.5f, false, true},
      {"blocker in front of a valid target", true, true, 10.0f, 2.5f, true, false},
      {"blocker alone", false, true, 10.0f, 2.5f, true, false},
      {"nothing in range", false, false, 10.0f, 10.0f, false, false},
      {"valid target beyond the range", true, false, 4.0f, 4.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so each row clears the world and physics itself;
    // otherwise boxes of an earlier row would still lie on the ray.
    ResetWorld();
    engine::Physics::Reset();
    MakeManager(true);
    PlayerPointingTool* tool = MakeTool(true, c.range);
    if (c.valid) MakeBox("target", 5.0f);
    if (c.blocker) MakeBox("wall", 3.0f, kBlockingLayer);
    tool->TurnOnLine();
    tool->UpdatePointer();

    ExpectNear(line->GetPosition(1), {0, 0, c.expectEnd});
    // Both markers move to the end point even while hidden; only their active state depends on
    // what was hit.
    ExpectNear(blockedEnd->transform()->position(), {0, 0, c.expectEnd});
    ExpectNear(validEnd->transform()->position(), {0, 0, c.expectEnd});
    EXPECT_EQ(blockedEnd->activeSelf(), c.expectBlocked);
    // The tool keeps a flag beside the marker's own active state, and the two have to agree.
    EXPECT_EQ(tool->BlockedLineEndActive(), c.expectBlocked);
    EXPECT_FALSE(validEnd->activeSelf()) << "the base never shows the valid marker";
    EXPECT_EQ(line->sharedMaterial(), c.expectHit ? validMaterial : invalidMaterial);
    engine::RaycastHit hit;
    EXPECT_EQ(tool->GetCurrentHit(hit), c.expectHit);
    if (c.expectHit) {
      EXPECT_EQ(hit.collider()->gameObject()->name(), "target");
    }
  }
}

TEST_F(PlayerPointingToolTest, AHitThatIsNoLongerValidKeepsTheOldHitButAnswersFalse) {
  MakeManager(true);
  PlayerPointingTool* tool = MakeTool();
  engine::GameObject* target = MakeBox("target", 5.0f);
  tool->TurnOnLine();
  tool->UpdatePointer();
  engine::RaycastHit hit;
  ASSERT_TRUE(tool->GetCurrentHit(hit));

  // A wall moves in front: the old hit stays, but is no longer current.
  MakeBox("wall", 3.0f, kBlockingLayer);
  tool->UpdatePointer();
  // Only the return value tells whether the hit is current. `hit` still names the target here, so
  // a caller must not judge by its collider.
  EXPECT_FALSE(tool->GetCurrentHit(hit));
  EXPECT_EQ(hit.collider()->gameObject(), target);
}

TEST_F(PlayerPointingToolTest, ADestroyedTargetIsNoHitEvenBeforeTheNextUpdate) {
  MakeManager(true);
  PlayerPointingTool* tool = MakeTool();
  engine::GameObject* target = MakeBox("target", 5.0f);
  tool->TurnOnLine();
  tool->UpdatePointer();
  engine::RaycastHit hit;
  ASSERT_TRUE(tool->GetCurrentHit(hit));
  // No UpdatePointer follows the destruction, so the false answer comes from the check that the
  // hit's object still exists and not from a new ray.
  engine::Object::DestroyImmediate(target);
  EXPECT_FALSE(tool->GetCurrentHit(hit));
}

TEST_F(PlayerPointingToolTest, TheLineTurnsOnAndOffOnceWithItsSound) {
  SonavixSoundGroup* group = AddGroup("pointer_on", {"pointer_on_a"});
  FinishMiddleware();
  MakeManager(true);
  PlayerPointingTool* tool = MakeTool();
  tool->turnOnSound = "pointer_on";
  EXPECT_FALSE(line->enabled()) << "off until turned on";

  tool->TurnOnLine();
  // The second call finds the line already on and does nothing, which keeps the play count at 1.
  tool->TurnOnLine();
  EXPECT_TRUE(line->enabled());
  EXPECT_EQ(Source(group)->playCount(), 1) << "the sound plays once per showing";
  EXPECT_TRUE(Voice(group)->IsPlaying());
  // Before the first UpdatePointer the line already runs straight ahead for the full range of 10,
  // with the invalid material.
  ExpectNear(line->GetPosition(1), {0, 0, 10.0f});
  EXPECT_EQ(line->sharedMaterial(), invalidMaterial);

  // The wall brings up the blocked marker first, so that TurnOffLine has something to hide.
  MakeBox("wall", 3.0f, kBlockingLayer);
  tool->UpdatePointer();
  ASSERT_TRUE(blockedEnd->activeSelf());
  tool->TurnOffLine();
  EXPECT_FALSE(line->enabled());
  EXPECT_FALSE(Voice(group)->IsPlaying()) << "the voice stops with the line";
  EXPECT_FALSE(blockedEnd->activeSelf());
  EXPECT_FALSE(validEnd->activeSelf());

  // Off, the pointer does not update: the line keeps its point.
  const engine::Vector3 before = line->GetPosition(1);
  tool->UpdatePointer();
  ExpectNear(line->GetPosition(1), before);
  tool->TurnOnLine();
  EXPECT_EQ(Source(group)->playCount(), 2);
}

TEST_F(PlayerPointingToolTest, OffMotionControlsTheRayStartsAheadOfTheCamera) {
  struct Case {
    const char* name;
    float minCameraRange;
    bool expectHit;
  };
  // The target's near face is 1.5 m ahead of the camera.
  const Case cases[] = {
      {"target beyond the camera range", 1.0f, true},
      {"target inside the camera range", 2.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorld();
    engine::Physics::Reset();
    MakeManager(false);
    auto* camObject = MakeObject("camera");
    // The tag makes this the main camera; without one, sourceTransform would fall back to the
    // tool's own transform.
    camObject->SetTag(engine::Camera::kMainCameraTag);
    camObject->transform()->SetPosition({0, 2, 0});
    camObject->AddComponent<engine::Camera>();
    PlayerPointingTool* tool = MakeTool(true, 10.0f, false);
    tool->minCameraRange = c.minCameraRange;
    // The box spans 1.5 to 2.5 ahead of the camera at the camera's height. A camera range of 1
    // starts the ray 0.5 short of the face, which it then hits; a range of 2 starts it inside the
    // box, past the face, and nothing is hit.
    MakeBox("target", 2.0f, 0, 2.0f);
    EXPECT_EQ(tool->sourceTransform(), camObject->transform());

    tool->TurnOnLine();
    tool->UpdatePointer();
    engine::RaycastHit hit;
    EXPECT_EQ(tool->GetCurrentHit(hit), c.expectHit);
    if (c.expectHit) {
      // The markers sit on the hit; the line's end lays the hit's distance along the ray off
      // from the camera itself, not from the shifted start.
      ExpectNear(validEnd->transform()->position(), {0, 2, 1.5f});
      ExpectNear(line->GetPosition(1), {0, 2, 1.5f - c.minCameraRange});
    }
  }
}

TEST_F(PlayerPointingToolTest, BadSettingsAreLoggedAndHarmless) {
  MakeManager(true);
  PlayerPointingTool* lineless = MakeTool(false);
  EXPECT_TRUE(LoggedError("has no line renderer"));
  // A valid target stands in reach, so the missing hit below is due to the missing line and not to
  // an empty scene.
  MakeBox("target", 5.0f);
  lineless->TurnOnLine();
  lineless->UpdatePointer();
  lineless->TurnOffLine();
  engine::RaycastHit hit;
  EXPECT_FALSE(lineless->GetCurrentHit(hit));
  EXPECT_FALSE(lineless->LineOn());

  // The range of -3 becomes 0 as the tool wakes. From here on `line` is this second tool's line;
  // the first tool has none.
  PlayerPointingTool* negative = MakeTool(true, -3.0f);
  EXPECT_TRUE(LoggedError("negative range"));
  EXPECT_EQ(negative->MaxRange(), 0.0f);
  negative->TurnOnLine();
  negative->UpdatePointer();
  EXPECT_FALSE(negative->GetCurrentHit(hit)) << "a range of 0 reaches nothing";
  ExpectNear(line->GetPosition(1), {0, 0, 0});
}

}  // namespace
}  // namespace game
