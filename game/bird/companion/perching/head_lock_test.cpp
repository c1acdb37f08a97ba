#include "game/bird/companion/perching/head_lock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/loop/frame_loop.h"
#include "engine/loop/time.h"
#include "engine/math/quaternion.h"
#include "engine/object/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/companion/perching/head_lock_area.h"
#include "game/bird/companion/perching/landed_behaviour.h"
#include "game/bird/companion/perching/pet_look_at.h"
#include "game/bird/companion/stroking/player_stroke_tool.h"
#include "game/bird/flight/flight_model/fly_maneuvers_base.h"
#include "game/bird/flight/targets/fly_to_target_hand.h"
#include "game/player/teleport/player_teleport.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_test_support.h"
#include "tests/support/perched_bird.h"
#include "tests/support/test_environment.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;
using State = HeadLock::LockState;

// A flight model that only says whether the bird sits on its perch.
class PerchedManeuvers : public FlyManeuversBase {
  AERIE_COMPONENT(PerchedManeuvers, FlyManeuversBase)

 public:
  bool IsPreTakeoff() const override { return false; }
  bool flying() const override { return !landed; }
  void ManeuverTo(FlyToTarget*, bool) override {}
  void ManeuverTo(FlyToTarget*, Vector3, bool) override {}
  void ForceLanding(FlyToTarget*) override {}
  bool TakingOff() const override { return false; }
  void SetHandLaunch(Vector3) override {}
  void Fall() override {}
  void UpdateStats(FlyTo*) override {}
};

// The right controller with a head-lock button the test presses.
class HeadLockButton : public NoneHandHandler {
  AERIE_COMPONENT(HeadLockButton, NoneHandHandler)

 public:
  bool GamepadHeadLockDown() const override { return down; }
  bool GamepadHeadLockUp() const override { return up; }
  bool down = false;
  bool up = false;
};

// The player's head at (0, 1.6, 0) looking along +z, a 0.4 m head-lock box centred 0.5 m in
// front of the eyes, and the bird perched on the glove inside it, facing the player. The head
// rig: bird -> neck -> head bone -> lock transform, 0.1 m above the bird's root, so turning the
// bird about its vertical axis leaves the head where it is; the neck's up axis runs along the
// beak, as the bird's bones do. The neutral head socket is turned
// so that its local z points along world +x (sideways for the player).
class HeadLockTest : public testing::RigTest {
 protected:
  void SetUp() override {
    MakeManager();
    eye = manager->ActiveConfig().head.Get();
    eye->gameObject()->SetTag(engine::Camera::kMainCameraTag);
    camera = manager->ActiveConfig().camera.Get();

    engine::GameObject* areaObject = MakeObject("headLockArea");
    areaObject->transform()->SetPosition({0.0f, 1.6f, 0.5f});
    areaObject->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
    area = areaObject->AddComponent<HeadLockArea>();
    area->eyePoint = eye;

    bird = MakeObject("bird");
    bird->transform()->SetPosition(kBirdHome);
    FaceAway(0.0f);
    maneuvers = bird->AddComponent<PerchedManeuvers>();
    maneuvers->landed = true;
    landed = bird->AddComponent<aerie::testing::TestPerch>();
    landed->onHand = true;
    animator = bird->AddComponent<engine::Animator>();
    strokePet = bird->AddComponent<StrokePet>();
    brain = bird->AddComponent<FlyingPetBrain>();

    engine::GameObject* neck = MakeObject("neck", bird);
    neck->transform()->SetLocalPosition({0.0f, 0.1f, 0.0f});
    // Bone axes: up along the beak, forward to the bird's right.
    neck->transform()->SetLocalRotation(Quaternion::LookRotation(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)));
    engine::GameObject* headBone = MakeObject("headBone", neck);
    center = MakeObject("centerSocket", bird)->transform();
    center->SetLocalPosition({0.0f, 0.1f, 0.0f});
    center->SetLocalRotation(Quaternion::Euler(0.0f, -90.0f, 0.0f));

    engine::GameObject* lockObject = MakeInactiveObject("headLock");
    lockObject->transform()->SetParent(headBone->transform(), false);
    lock = lockObject->AddComponent<HeadLock>();
    lock->centerSocket = center;
    lock->timeToLock = 0.1f;
    lock->stickyTime = 0.5f;
    lock->transitionSpeed = 1.0f;
    lock->gamepadLookAtTarget = MakeObject("gamepadLook")->transform();
    lockObject->SetActive(true);
  }

  // One frame with the pre-late stage after the frame's updates.
  void Frame() {
    StepFrame();
    Updater::PreLateUpdate();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until the transition into the lock is over.
  void LockIn() {
    Frames(2);
    while (engine::Time::timeSinceLevelLoad() - lock->lockStartTime <= lock->timeToLock) Frame();
    Frame();
    ASSERT_EQ(lock->lockState, State::Locked);
  }
  // The bird's body turned `degrees` away from facing the eye point.
  void FaceAway(float degrees) { bird->transform()->SetRotation(Quaternion::Euler(0.0f, 180.0f + degrees, 0.0f)); }
  void MoveGlove(Vector3 offset) { bird->transform()->SetPosition(kBirdHome + offset); }

  PlayerToolHand* MakeRightHand() {
    engine::GameObject* go = MakeInactiveObject("rightHand");
    button = go->AddComponent<HeadLockButton>();
    rightHand = go->AddComponent<PlayerToolHand>();
    rightHand->isLeftHand = false;
    rightHand->handAnim = MakeObject("rightGlove")->AddComponent<HandAnimator>();
    go->SetActive(true);
    rightHand->SwitchHandHandler(nullptr, button);
    return rightHand;
  }

  static constexpr Vector3 kBirdHome{0.0f, 1.5f, 0.5f};

  engine::Transform* eye = nullptr;
  engine::Camera* camera = nullptr;
  HeadLockArea* area = nullptr;
  engine::GameObject* bird = nullptr;
  PerchedManeuvers* maneuvers = nullptr;
  aerie::testing::TestPerch* landed = nullptr;
  engine::Animator* animator = nullptr;
  StrokePet* strokePet = nullptr;
  FlyingPetBrain* brain = nullptr;
  engine::Transform* center = nullptr;
  HeadLock* lock = nullptr;
  HeadLockButton* button = nullptr;
  PlayerToolHand* rightHand = nullptr;
};

TEST_F(HeadLockTest, LocksAfterTheTransitionAndFadesOutOnlyAfterARecentLock) {
  Frame();
  EXPECT_EQ(lock->lockState, State::TransitionIn);
  EXPECT_TRUE(animator->GetBool("headlock"));
  EXPECT_NEAR(lock->currentLockPoint.z, 0.5f, 1e-4f);
  LockIn();

  // A running lock holds in a box twice the size: 0.3 m off centre keeps it (a lock would not
  // start there).
  MoveGlove({0.3f, 0.0f, 0.0f});
  Frame();
  EXPECT_EQ(lock->lockState, State::Locked);

  // Out of the doubled box: within the sticky time the lock fades out, and coming back
  // starts a new transition in.
  MoveGlove({0.5f, 0.0f, 0.0f});
  Frame();
  EXPECT_EQ(lock->lockState, State::TransitionOut);
  MoveGlove({});
  Frame();
  EXPECT_EQ(lock->lockState, State::TransitionIn);
  LockIn();

  // Away for longer than the sticky time: the blends reach 0 and the lock ends.
  MoveGlove({0.5f, 0.0f, 0.0f});
  for (int i = 0; i < 72 && lock->lockState != State::None; ++i) Frame();
  EXPECT_EQ(lock->lockState, State::None);
  EXPECT_FALSE(animator->GetBool("headlock"));
  EXPECT_EQ(lock->animLRValue, 0.0f);

  // A release long after the last locked frame cuts straight to rest.
  MoveGlove({});
  Frame();
  ASSERT_EQ(lock->lockState, State::TransitionIn);
  MoveGlove({0.5f, 0.0f, 0.0f});
  Frame();
  EXPECT_EQ(lock->lockState, State::None);
}

TEST_F(HeadLockTest, BlocksTheLockUnlessEveryConditionHolds) {
  struct Case {
    const char* label;
    std::function<void()> spoil;
  };
  const std::vector<Case> cases = {
      {"outside the area",
       [this] {
         MoveGlove({0.3f, 0.0f, 0.0f});
       }},
      {"stroked", [this] { strokePet->isStroking = true; }},
      {"carrying something",
       [this] {
         auto* item = MakeObject("item")->AddComponent<BirdPickupableObject>();
         ASSERT_TRUE(brain->FinishPickup(item, false));
       }},
      {"beak behind the camera's near plane",
       [this] {
         engine::Transform* mouth = MakeObject("mouth")->transform();
         mouth->SetPosition({0.0f, 1.6f, camera->nearClipPlane() - 0.1f});
         lock->mouthSocket = mouth;
       }},
      {"not perched", [this] { maneuvers->landed = false; }},
      {"area switched off", [this] { area->gameObject()->SetActive(false); }},
      {"stroke tool in the right hand",
       [this] {
         PlayerToolHand* hand = MakeRightHand();
         auto* tool = MakeObject("strokeTool")->AddComponent<PlayerStrokeTool>();
         tool->_myHand = hand;
         hand->tools.emplace_back(tool);
         hand->SetHandTool<PlayerStrokeTool>();
         ASSERT_EQ(hand->CurrentTool(), tool);
       }},
      {"not in a headset",
       [this] {
         manager->ActivateConfig(manager->noVRConfig);
         manager->ActiveConfig().head->gameObject()->SetTag(engine::Camera::kMainCameraTag);
         ASSERT_NE(engine::Camera::main(), nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    aerie::testing::ResetEngineState();
    SetUp();
    c.spoil();
    Frames(20);
    EXPECT_EQ(lock->lockState, State::None);
  }
}

TEST_F(HeadLockTest, BlendSettersClampWhatTheyKeepAndFlagAReanchor) {
  lock->HeadLR(1.5f);
  EXPECT_EQ(lock->animLRValue, 1.0f);
  EXPECT_FLOAT_EQ(animator->GetFloat("hlocLR"), 1.5f);
  EXPECT_TRUE(lock->updateLockPoint);

  lock->updateLockPoint = false;
  lock->HeadUD(-0.5f);
  lock->HeadFB(-2.0f);
  EXPECT_EQ(lock->animUDValue, -0.5f);
  EXPECT_EQ(lock->animFBValue, -1.0f);
  EXPECT_FLOAT_EQ(animator->GetFloat("hlocFB"), -2.0f);
  EXPECT_TRUE(lock->updateLockPoint);

  // The turn has no lock point to move.
  lock->updateLockPoint = false;
  lock->HeadTurn(-3.0f);
  EXPECT_EQ(lock->animTurnValue, -1.0f);
  EXPECT_FLOAT_EQ(animator->GetFloat("hlocturnLR"), -3.0f);
  EXPECT_FALSE(lock->updateLockPoint);
}

TEST_F(HeadLockTest, HoldsTheHeadWhileTheGloveMovesAndReanchorsBeyondReach) {
  LockIn();
  const Vector3 anchored = lock->currentLockPoint;

  MoveGlove({0.06f, 0.0f, 0.0f});
  Frame();
  EXPECT_NEAR(lock->animLRValue, 0.5f, 1e-3f);
  EXPECT_NEAR(lock->animUDValue, 0.0f, 1e-3f);
  EXPECT_NEAR(lock->animFBValue, 0.0f, 1e-3f);
  EXPECT_NEAR((lock->currentLockPoint - anchored).magnitude(), 0.0f, 1e-4f);

  // 0.2 m is beyond the head's reach: the unclamped blend goes out and the lock point moves to
  // where the head is, so the next frame starts from there.
  MoveGlove({0.2f, 0.0f, 0.0f});
  Frame();
  EXPECT_NEAR(animator->GetFloat("hlocLR"), 0.2f / HeadLock::HeadPositionRange, 1e-3f);
  EXPECT_EQ(lock->animLRValue, 1.0f);
  EXPECT_FALSE(lock->updateLockPoint);
  EXPECT_NEAR(lock->currentLockPoint.x, 0.2f, 1e-4f);
  Frame();
  EXPECT_NEAR(lock->animLRValue, 0.0f, 1e-3f);
  EXPECT_EQ(lock->lockState, State::Locked);
}

TEST_F(HeadLockTest, TurnsTheHeadTowardsTheEyeAtMostAtItsTurnSpeed) {
  lock->maxRotationSpeed = 72.0f;  // 1 degree a frame
  LockIn();
  // Facing the eye point the head has nothing to turn.
  EXPECT_NEAR(lock->animTurnValue, 0.0f, 1e-3f);
  // Turned 30 degrees away, the head turns back one degree each frame.
  FaceAway(30.0f);
  Frame();
  const float first = lock->animTurnValue * HeadLock::HeadTurnRange;
  EXPECT_NEAR(std::fabs(first), 1.0f, 1e-2f);
  Frame();
  EXPECT_NEAR(std::fabs(lock->animTurnValue * HeadLock::HeadTurnRange), 2.0f, 1e-2f);
  // Turned the other way, the head turns the other way.
  FaceAway(-30.0f);
  Frames(4);
  EXPECT_LT(lock->animTurnValue * first, 0.0f);
}

TEST_F(HeadLockTest, ABodyTurnedAwayTurnsToThePlayerFirstAndALockHoldsToTheBreakAngle) {
  FaceAway(50.0f);
  Frames(5);
  EXPECT_EQ(lock->lockState, State::None);
  EXPECT_TRUE(brain->IsInterestTarget(lock));

  FaceAway(0.0f);
  LockIn();
  EXPECT_FALSE(brain->IsInterestTarget(lock));
  FaceAway(50.0f);
  Frames(3);
  EXPECT_EQ(lock->lockState, State::Locked);
  FaceAway(56.0f);
  Frame();
  EXPECT_EQ(lock->lockState, State::TransitionOut);
  EXPECT_TRUE(brain->IsInterestTarget(lock));
}

TEST_F(HeadLockTest, AShortAbsenceFadesTheBlendsAtTheTransitionSpeed) {
  lock->transitionSpeed = 2.0f;
  LockIn();
  MoveGlove({0.06f, 0.0f, 0.0f});
  Frame();
  ASSERT_NEAR(lock->animLRValue, 0.5f, 1e-3f);

  MoveGlove({0.06f, 0.5f, 0.0f});
  Frame();
  EXPECT_EQ(lock->lockState, State::TransitionOut);
  const float step = engine::Time::deltaTime() * lock->transitionSpeed;
  EXPECT_NEAR(lock->animLRValue, 0.5f - step, 1e-4f);
  Frame();
  EXPECT_NEAR(lock->animLRValue, 0.5f - 2.0f * step, 1e-4f);
  // The head is back at rest before the sticky time runs out; the next release ends the lock.
  for (int i = 0; i < 30 && lock->animLRValue > 0.0f; ++i) Frame();
  EXPECT_EQ(lock->animLRValue, 0.0f);
  EXPECT_EQ(lock->stickStartTime, -100.0f);
  Frame();
  EXPECT_EQ(lock->lockState, State::None);
}

TEST_F(HeadLockTest, StrokingOrAPickupReleasesARunningLock) {
  for (bool pickup : {false, true}) {
    SCOPED_TRACE(pickup ? "pickup" : "stroking");
    aerie::testing::ResetEngineState();
    SetUp();
    LockIn();
    if (pickup) {
      ASSERT_TRUE(brain->FinishPickup(MakeObject("item")->AddComponent<BirdPickupableObject>(), false));
    } else {
      strokePet->isStroking = true;
    }
    Frame();
    EXPECT_EQ(lock->lockState, State::TransitionOut);
  }
}

TEST_F(HeadLockTest, GamepadHeadLockHoldsThePlayerAndTheBirdsLookUntilReleased) {
  MakeRightHand();
  button->down = true;
  Frame();
  button->down = false;
  EXPECT_TRUE(lock->gamepadHeadlock);
  EXPECT_TRUE(PlayerTeleport::FullyImmobilized());
  EXPECT_FALSE(brain->CanPet());
  EXPECT_TRUE(landed->useQuickTurn);
  EXPECT_TRUE(animator->GetBool("gamepadheadlock"));
  EXPECT_TRUE(rightHand->handAnim->gamepadHeadlock);
  EXPECT_TRUE(brain->IsInterestTarget(lock));
  EXPECT_EQ(lock->Priority(), FlyingPetBrain::currentAction);
  EXPECT_EQ(static_cast<IPetTarget*>(lock)->transform(), lock->gamepadLookAtTarget.Get());
  // Held through the lock itself.
  LockIn();
  EXPECT_TRUE(brain->IsInterestTarget(lock));

  button->up = true;
  Frame();
  EXPECT_FALSE(lock->gamepadHeadlock);
  EXPECT_FALSE(PlayerTeleport::Immobilized());
  EXPECT_TRUE(brain->CanPet());
  EXPECT_FALSE(landed->useQuickTurn);
  EXPECT_FALSE(animator->GetBool("gamepadheadlock"));
  EXPECT_FALSE(rightHand->handAnim->gamepadHeadlock);
  EXPECT_FALSE(brain->IsInterestTarget(lock));
  EXPECT_EQ(lock->Priority(), FlyingPetBrain::interest);
  EXPECT_EQ(static_cast<IPetTarget*>(lock)->transform(), eye);
}

TEST_F(HeadLockTest, GamepadHeadLockEndsWhenTheBirdLeavesOrTheLockIsSwitchedOff) {
  struct Case {
    const char* label;
    std::function<void()> end;
  };
  const std::vector<Case> cases = {
      {"take-off", [this] { maneuvers->landed = false; }},
      {"switched off", [this] { lock->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    aerie::testing::ResetEngineState();
    SetUp();
    MakeRightHand();
    button->down = true;
    Frame();
    button->down = false;
    ASSERT_TRUE(lock->gamepadHeadlock);
    c.end();
    Frame();
    EXPECT_FALSE(lock->gamepadHeadlock);
    EXPECT_FALSE(PlayerTeleport::Immobilized());
    EXPECT_TRUE(FlyingPetBrain::pettingBlockers.empty());
    EXPECT_FALSE(brain->IsInterestTarget(lock));
  }
}

TEST_F(HeadLockTest, ASwitchedOffLockLeavesThePreLateList) {
  Frame();
  ASSERT_TRUE(lock->preLateUpdateHandle.IsValid());
  lock->SetEnabled(false);
  EXPECT_FALSE(lock->preLateUpdateHandle.IsValid());
  const State before = lock->lockState;
  MoveGlove({0.5f, 0.0f, 0.0f});
  Frames(3);
  EXPECT_EQ(lock->lockState, before);
}

TEST_F(HeadLockTest, ExtraUpdateRunsInPlaceOfTheEarlyPerchStepOnlyWhileALockRuns) {
  int runs = 0;
  auto* counter = MakeObject("counter")->AddComponent<StrokePet>();
  HeadLock::ExtraUpdate.Add(engine::Delegate<void()>([&runs] { ++runs; }, counter));
  MoveGlove({0.5f, 0.0f, 0.0f});
  Frames(3);
  EXPECT_EQ(runs, 0);
  MoveGlove({});
  Frames(3);
  EXPECT_GT(runs, 0);
}

// With the real perch step on a glove and the game's order (the pre-late stage between the
// updates and the late updates): while a lock runs, the bird is already on the moved glove when
// the head's blends are worked out, and the frame's late perch step does not run it again.
TEST_F(HeadLockTest, WhileLockedThePerchStepRunsBeforeTheHeadIsFixedAndOnceAFrame) {
  engine::FrameLoop loop = engine::FrameLoop::Default();
  engine::FrameStage preLate;
  preLate.name = "pre-late";
  preLate.steps.push_back({"pre-late", [] { Updater::PreLateUpdate(); }});
  ASSERT_TRUE(loop.InsertStageAfter(engine::StageKind::Update, std::move(preLate)));
  world().SetFrameLoop(std::move(loop));
  manager->controllerMode = VRModeManager::MOTIONTELEPORT;

  auto* look = bird->AddComponent<PetLookAt>();
  auto* perch = bird->AddComponent<LandedBehaviour>();
  perch->landingTurnWait = 100.0f;  // the body keeps facing the player
  perch->defaultLookAtPoints = {eye};
  landed->SetEnabled(false);
  brain->landedBehaviour = perch;
  engine::GameObject* glove = MakeObject("glove");
  glove->transform()->SetPosition(kBirdHome);
  engine::GameObject* landing = MakeInactiveObject("glove landing target");
  landing->transform()->SetParent(glove->transform(), false);
  auto* gloveTarget = landing->AddComponent<FlyToTargetHand>();
  landing->SetActive(true);
  perch->OnLanded(gloveTarget);
  ASSERT_TRUE(brain->LandedOnHand());

  for (int i = 0; i < 30 && lock->lockState != State::Locked; ++i) StepFrame();
  ASSERT_EQ(lock->lockState, State::Locked);
  StepFrame();
  ASSERT_NEAR(lock->animLRValue, 0.0f, 1e-3f);

  glove->transform()->SetPosition(kBirdHome + Vector3(0.06f, 0.0f, 0.0f));
  const int looks = look->updates;
  StepFrame();
  EXPECT_EQ(bird->transform()->position(), glove->transform()->position());
  EXPECT_NEAR(lock->animLRValue, 0.5f, 1e-3f) << "the blends of this frame see the bird on the moved glove";
  EXPECT_EQ(look->updates - looks, 1) << "one perch step in the frame";
  EXPECT_GT(perch->pos.Get(-1).time, perch->pos.Get(-2).time) << "one sample of the glove a frame";
}

}  // namespace
}  // namespace game
