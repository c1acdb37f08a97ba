#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/loop/time.h"
#include "engine/math/quaternion.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/bird/companion/perching/hand_shake.h"
#include "game/bird/companion/perching/hand_shake_area.h"
#include "game/bird/companion/perching/hand_shake_bone.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_test_support.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/perched_bird.h"

namespace game {
namespace {

using engine::Vector3;
using Mode = HandShakeBone::Mode;

// The right controller with a grip the test sets: 1 is a fist, 0 an open hand.
class GripHandler : public NoneHandHandler {
  AERIE_COMPONENT(GripHandler, NoneHandHandler)

 public:
  float GripValue() const override { return grip; }
  float grip = 0.5f;
};

// Another tool the right hand can run instead of the grab tool.
class OtherTool : public PlayerHandTool {
  AERIE_COMPONENT(OtherTool, PlayerHandTool)
};

constexpr float kFist = 1.0f;
constexpr float kOpen = 0.0f;
constexpr float kHalfClosed = 0.5f;  // neither a fist nor an open hand

// The bird perched at the origin with its handshake box 0.1 m each way, centred 0.3 m in
// front of it; the player's right hand with its grab tool running and empty, in motion mode.
// The hand bone starts in the middle of the box.
class HandShakeTest : public testing::RigTest {
 protected:
  void SetUp() override {
    // The user is away, so the manager keeps the controller mode the test sets.
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    MakeManager();
    manager->SetControllerMode(VRModeManager::MOTIONTELEPORT);

    bird = MakeBird("bird");
    area = bird->GetComponentInChildren<HandShakeArea>();
    shake = bird->GetComponent<HandShake>();
    animator = bird->Anim();

    engine::GameObject* handObject = MakeInactiveObject("rightHand");
    grip = handObject->AddComponent<GripHandler>();
    hand = handObject->AddComponent<PlayerToolHand>();
    hand->isLeftHand = false;
    glove = MakeObject("rightGlove")->AddComponent<HandAnimator>();
    hand->handAnim = glove;
    grab = MakeObject("rightGrab", handObject)->AddComponent<PlayerGrabObject>();
    grab->_myHand = hand;
    hand->tools.emplace_back(grab);
    auto* other = MakeObject("rightOther", handObject)->AddComponent<OtherTool>();
    other->_myHand = hand;
    hand->tools.emplace_back(other);
    hand->defaultTool = grab;
    handObject->SetActive(true);

    engine::GameObject* boneObject = MakeInactiveObject("handBone");
    bone = boneObject->AddComponent<HandShakeBone>();
    bone->timeToStart = 0.25f;
    bone->timeToStartFistbump = 0.25f;
    boneObject->SetActive(true);
    PlaceHand({0.0f, 0.0f, 0.0f});
    StepFrame();
    ASSERT_EQ(hand->CurrentTool(), grab);
  }

  FlyingPetBrain* MakeBird(const char* name) {
    engine::GameObject* go = MakeInactiveObject(name);
    go->AddComponent<engine::Animator>()->SetWriteRecordCapacity(4096);
    go->AddComponent<aerie::testing::TestPerch>();
    go->AddComponent<HandShake>();
    engine::GameObject* box = MakeObject(std::string(name) + "HandShakeArea", go);
    box->transform()->SetLocalPosition(kAreaCentre);
    box->AddComponent<HandShakeArea>()->halfExtents = {0.1f, 0.1f, 0.1f};
    auto* brain = go->AddComponent<FlyingPetBrain>();
    go->SetActive(true);
    return brain;
  }

  // The hand bone at this offset from the box's centre.
  void PlaceHand(Vector3 offset) { bone->Component::transform()->SetPosition(kAreaCentre + offset); }
  void Seconds(float s) {
    const float end = engine::Time::timeSinceLevelLoad() + s;
    while (engine::Time::timeSinceLevelLoad() < end) StepFrame();
  }
  void Perched(bool on) { aerie::testing::PerchingOf(bird).SetEnabled(on); }

  int Fistbumps() const {
    int n = 0;
    for (const engine::AnimatorWrite& w : animator->writes())
      if (w.kind == engine::AnimatorWrite::Kind::SetTrigger && w.name == "motionfistbump") ++n;
    return n;
  }

  static constexpr Vector3 kAreaCentre{0.0f, 0.0f, 0.3f};

  FlyingPetBrain* bird = nullptr;
  HandShakeArea* area = nullptr;
  HandShake* shake = nullptr;
  engine::Animator* animator = nullptr;
  GripHandler* grip = nullptr;
  PlayerToolHand* hand = nullptr;
  HandAnimator* glove = nullptr;
  PlayerGrabObject* grab = nullptr;
  HandShakeBone* bone = nullptr;
};

TEST_F(HandShakeTest, AHeldFistBumpsOnceUntilTheHandLeavesAConditionAndComesBack) {
  // Each step changes one thing, runs for a while and reads where the greeting stands.
  struct Step {
    const char* label;
    std::function<void()> act;
    float seconds;
    Mode mode;
    int fistbumps;
  };
  engine::GameObject* stone = MakeObject("stone");
  const std::vector<Step> steps = {
      {"a fist, not yet held long enough", [&] { grip->grip = kFist; }, 0.15f, Mode::NONE, 0},
      {"held past the start time", [] {}, 0.15f, Mode::FISTBUMP, 1},
      {"the bump lasts a second", [] {}, 1.1f, Mode::NONE, 1},
      {"a fist held on plays no second bump", [] {}, 1.5f, Mode::NONE, 1},
      {"the hand leaves the box",
       [&] {
         PlaceHand({0.2f, 0.0f, 0.0f});
       },
       0.1f, Mode::NONE, 1},
      {"back in the box", [&] { PlaceHand({}); }, 0.4f, Mode::FISTBUMP, 2},
      {"opening the hand ends the bump early", [&] { grip->grip = 0.75f; }, 0.05f, Mode::NONE, 2},
      {"the closed hand has not left: no new bump", [&] { grip->grip = kFist; }, 0.5f, Mode::NONE, 2},
      {"the grab tool takes something", [&] { grab->HeldObject = stone; }, 0.1f, Mode::NONE, 2},
      {"and lets it go: the next bump", [&] { grab->HeldObject.Reset(); }, 0.4f, Mode::FISTBUMP, 3},
      {"the bird takes off mid-bump", [&] { Perched(false); }, 0.05f, Mode::NONE, 3},
      {"perched again: one more", [&] { Perched(true); }, 0.4f, Mode::FISTBUMP, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    s.act();
    Seconds(s.seconds);
    EXPECT_EQ(bone->mode, s.mode);
    EXPECT_EQ(Fistbumps(), s.fistbumps);
  }
  // A fist bump never holds the handshake pose.
  EXPECT_FALSE(animator->GetBool("handshakelock"));
  EXPECT_FALSE(glove->MotionHandshake());
}

TEST_F(HandShakeTest, AnOpenHandStartsAHandshakeThatFollowsTheHandUntilItLeaves) {
  // Before anything: the hand is not among the bird's interests.
  EXPECT_FALSE(bone->isInterest);

  // Opened briefly, then half closed: the glove shows the pose at once and the timer runs on.
  grip->grip = kOpen;
  StepFrame();
  EXPECT_TRUE(glove->MotionHandshake());
  EXPECT_TRUE(bird->IsInterestTarget(bone));
  EXPECT_EQ(bone->Priority(), FlyingPetBrain::command);
  EXPECT_EQ(static_cast<IPetTarget*>(bone)->transform(), bone->Component::transform());
  grip->grip = kHalfClosed;
  Seconds(0.15f);
  EXPECT_EQ(bone->mode, Mode::NONE);
  Seconds(0.15f);
  ASSERT_EQ(bone->mode, Mode::HANDSHAKE);
  EXPECT_EQ(shake->mode, Mode::HANDSHAKE);
  EXPECT_TRUE(animator->GetBool("handshakelock"));
  EXPECT_TRUE(glove->MotionHandshake());
  // The bird looks the player in the eye.
  EXPECT_EQ(bone->Priority(), FlyingPetBrain::currentAction);
  EXPECT_EQ(static_cast<IPetTarget*>(bone)->transform(), manager->ActiveConfig().head.Get());

  // At the box's right edge, a little high and near its front.
  PlaceHand({0.1f, 0.05f, -0.08f});
  StepFrame();
  EXPECT_FLOAT_EQ(animator->GetFloat("handshakeLR"), 1.0f);
  EXPECT_NEAR(animator->GetFloat("handshakeUD"), 0.5f, 1e-5f);
  EXPECT_NEAR(animator->GetFloat("handshakeFB"), -0.8f, 1e-5f);
  EXPECT_EQ(bone->mode, Mode::HANDSHAKE);

  // Out of the box: the greeting ends and then the hand is no longer of interest.
  PlaceHand({0.11f, 0.0f, 0.0f});
  StepFrame();
  EXPECT_EQ(bone->mode, Mode::NONE);
  EXPECT_EQ(shake->mode, Mode::NONE);
  EXPECT_FALSE(animator->GetBool("handshakelock"));
  EXPECT_FALSE(glove->MotionHandshake());
  StepFrame();
  EXPECT_FALSE(bone->isInterest);
  EXPECT_FALSE(bird->IsInterestTarget(bone));
}

TEST_F(HandShakeTest, AFistBumpDueWithAHandshakeTimerPlaysAloneAndClearsIt) {
  // Opened (the handshake timer starts), then closed into a fist; both timers come due on
  // the same frame.
  grip->grip = kOpen;
  StepFrame();
  grip->grip = kFist;
  StepFrame();
  ASSERT_TRUE(bone->startHandshakeTimer.IsSet());
  ASSERT_TRUE(bone->startFistbumpTimer.IsSet());
  bone->startHandshakeTimer.Finish();
  bone->startFistbumpTimer.Finish();
  StepFrame();
  EXPECT_EQ(bone->mode, Mode::FISTBUMP);
  EXPECT_EQ(Fistbumps(), 1);
  EXPECT_FALSE(animator->GetBool("handshakelock"));
  // When the bump is over the old handshake timer is gone: a closed hand starts nothing.
  Seconds(1.5f);
  EXPECT_EQ(bone->mode, Mode::NONE);
  EXPECT_FALSE(bone->startHandshakeTimer.IsSet());
  EXPECT_FALSE(animator->GetBool("handshakelock"));
}

TEST_F(HandShakeTest, AHandshakeEndsWhenAnyConditionFails) {
  struct Case {
    const char* label;
    std::function<void()> spoil;
  };
  const std::vector<Case> cases = {
      {"the hand leaves the box",
       [this] {
         PlaceHand({0.0f, -0.2f, 0.0f});
       }},
      {"the bird takes off", [this] { Perched(false); }},
      {"the grab tool holds something", [this] { grab->HeldObject = MakeObject("stone"); }},
      {"another tool runs", [this] { hand->SetHandTool<OtherTool>(); }},
      {"the rig leaves motion mode", [this] { manager->SetControllerMode(VRModeManager::GAMEPADVR); }},
      {"the bird's side is gone", [this] { shake->SetEnabled(false); }},
      {"the hand bone is switched off", [this] { bone->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    aerie::testing::ResetEngineState();
    SetUp();
    grip->grip = kOpen;
    Seconds(0.3f);
    ASSERT_EQ(bone->mode, Mode::HANDSHAKE);
    c.spoil();
    StepFrame();
    EXPECT_EQ(bone->mode, Mode::NONE);
    EXPECT_FALSE(animator->GetBool("handshakelock"));
    EXPECT_FALSE(glove->MotionHandshake());
    EXPECT_FALSE(bone->startHandshakeTimer.IsSet());
  }
}

TEST_F(HandShakeTest, NoGreetingStartsWithoutAFreeHandInTheBoxAndAPerchedBird) {
  struct Case {
    const char* label;
    std::function<void()> spoil;
  };
  const std::vector<Case> cases = {
      {"outside the box",
       [this] {
         PlaceHand({0.0f, 0.0f, 0.15f});
       }},
      {"the bird is not perched", [this] { Perched(false); }},
      {"the grab tool holds something", [this] { grab->HeldObject = MakeObject("stone"); }},
      {"not in motion mode", [this] { manager->SetControllerMode(VRModeManager::GAMEPADFPS); }},
      {"the bird has no area", [this] { area->SetEnabled(false); }},
  };
  for (float shape : {kFist, kOpen}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (shape == kFist ? ", fist" : ", open hand"));
      aerie::testing::ResetEngineState();
      SetUp();
      c.spoil();
      grip->grip = shape;
      Seconds(1.0f);
      EXPECT_EQ(bone->mode, Mode::NONE);
      EXPECT_EQ(Fistbumps(), 0);
      EXPECT_FALSE(animator->GetBool("handshakelock"));
      EXPECT_FALSE(glove->MotionHandshake());
      EXPECT_FALSE(bird->IsInterestTarget(bone));
    }
  }
}

TEST_F(HandShakeTest, TheAreaCountsItsBoundsAsInsideInItsOwnSpace) {
  // Turned a quarter about the vertical: the box's local x runs along world -z.
  engine::Transform* t = area->Component::transform();
  t->SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
  const Vector3 c = t->position();
  struct Case {
    Vector3 offset;
    bool inside;
    Vector3 normalized;
  };
  const std::vector<Case> cases = {
      {{0.0f, 0.0f, 0.0f}, true, {0.0f, 0.0f, 0.0f}},     {{0.0f, 0.0f, -0.1f}, true, {1.0f, 0.0f, 0.0f}},
      {{0.1f, 0.1f, 0.1f}, true, {-1.0f, 1.0f, 1.0f}},    {{0.0f, -0.1f, 0.0f}, true, {0.0f, -1.0f, 0.0f}},
      {{0.0f, 0.0f, -0.11f}, false, {1.1f, 0.0f, 0.0f}},  {{0.0f, 0.15f, 0.0f}, false, {0.0f, 1.5f, 0.0f}},
      {{0.12f, 0.0f, 0.05f}, false, {-0.5f, 0.0f, 1.2f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<float>{k.offset.x, k.offset.y, k.offset.z}));
    // Probe points sit a hair inside their bounds so that rounding in the turn cannot move them.
    const Vector3 p = c + k.offset * (k.inside ? 0.99999f : 1.0f);
    EXPECT_EQ(area->IsInBounds(p), k.inside);
    const Vector3 n = area->GetNormalizedPoint(c + k.offset);
    EXPECT_NEAR(n.x, k.normalized.x, 1e-4f);
    EXPECT_NEAR(n.y, k.normalized.y, 1e-4f);
    EXPECT_NEAR(n.z, k.normalized.z, 1e-4f);
  }
  // Exactly on an unturned face counts as inside.
  t->SetRotation(engine::Quaternion::identity);
  EXPECT_TRUE(area->IsInBounds(c + Vector3(0.1f, 0.0f, 0.0f)));
  EXPECT_TRUE(area->IsInBounds(c + Vector3(0.0f, 0.0f, -0.1f)));
}

TEST_F(HandShakeTest, AnAreaWithoutExtentIsLoggedAndLeavesTheBlendAlone) {
  engine::GameObject* go = MakeInactiveObject("flatArea");
  go->transform()->SetPosition(kAreaCentre);
  auto* flat = go->AddComponent<HandShakeArea>();
  flat->halfExtents = {0.1f, 0.0f, 0.1f};
  go->SetActive(true);
  EXPECT_TRUE(LoggedError("flatArea"));
  EXPECT_TRUE(LoggedError("halfExtents"));
  ASSERT_EQ(HandShakeArea::instance.Get(), flat);

  // The hand on the flat box's plane is inside it and can start a handshake, but the blend
  // has nothing to scale by and stays where it was.
  EXPECT_EQ(flat->GetNormalizedPoint(kAreaCentre + Vector3(0.05f, 0.0f, 0.0f)).y, 0.0f);
  PlaceHand({0.05f, 0.0f, 0.0f});
  grip->grip = kOpen;
  Seconds(0.5f);
  ASSERT_EQ(bone->mode, Mode::HANDSHAKE);
  int blendWrites = 0;
  for (const engine::AnimatorWrite& w : animator->writes())
    if (w.kind == engine::AnimatorWrite::Kind::SetFloat && w.name.rfind("handshake", 0) == 0) ++blendWrites;
  EXPECT_EQ(blendWrites, 0);

  // A valid area logs nothing.
  EXPECT_FALSE(LoggedError("birdHandShakeArea"));
}

TEST_F(HandShakeTest, TheCurrentBirdsComponentsAreTheInstances) {
  FlyingPetBrain* baby = MakeBird("baby");
  auto* babyShake = baby->GetComponent<HandShake>();
  auto* babyArea = baby->GetComponentInChildren<HandShakeArea>();
  // The last one enabled holds the instance; disabling another leaves it.
  EXPECT_EQ(HandShake::instance.Get(), babyShake);
  EXPECT_EQ(HandShakeArea::instance.Get(), babyArea);
  shake->SetEnabled(false);
  area->SetEnabled(false);
  EXPECT_EQ(HandShake::instance.Get(), babyShake);
  EXPECT_EQ(HandShakeArea::instance.Get(), babyArea);
  // Enabled again, the grown bird's components take the instances back.
  shake->SetEnabled(true);
  area->SetEnabled(true);
  EXPECT_EQ(HandShake::instance.Get(), shake);
  EXPECT_EQ(HandShakeArea::instance.Get(), area);

  // Told of a switch, only the components of the active bird take them.
  bird->gameObject()->SetActive(false);
  EXPECT_EQ(HandShake::instance.Get(), nullptr);
  EXPECT_EQ(HandShakeArea::instance.Get(), nullptr);
  for (PetSwitcherTypes::INotifyPetSwitch* n :
       std::vector<PetSwitcherTypes::INotifyPetSwitch*>{shake, area, babyShake, babyArea})
    n->OnPetSwitch();
  EXPECT_EQ(HandShake::instance.Get(), babyShake);
  EXPECT_EQ(HandShakeArea::instance.Get(), babyArea);
}

}  // namespace
}  // namespace game
