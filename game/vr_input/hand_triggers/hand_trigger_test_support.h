#pragma once
// Shared pieces of the hand-trigger and hand-interaction tests: a handler whose buttons the
// test sets, a trigger kind that journals what the hands do to it, and a fixture that builds
// hands (tool hand, glove, interaction with its trigger sphere) and triggers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "tests/support/world_fixture.h"

namespace game::hand_trigger_test {

// The hand's fallback handler with the buttons the tests press.
class ButtonHandler : public NoneHandHandler {
  AERIE_COMPONENT(ButtonHandler, NoneHandHandler)

 public:
  bool interactDown = false, interact = false, interactUp = false;
  bool grabDown = false, grab = false, grabUp = false;
  bool motion = true;

  bool WorldInteractDown() const override { return interactDown; }
  bool WorldInteract() const override { return interact; }
  bool WorldInteractUp() const override { return interactUp; }
  bool GrabHoldDown() const override { return grabDown; }
  bool GrabHold() const override { return grab; }
  bool GrabHoldUp() const override { return grabUp; }
  bool IsMotionControls() const override { return motion; }

  void Release() { interactDown = interact = interactUp = grabDown = grab = grabUp = false; }
};

// A trigger kind that journals entries, exits and press-releases as "<name> <what>".
class JournalTrigger : public PlayerHandTrigger {
  AERIE_COMPONENT(JournalTrigger, PlayerHandTrigger)

 public:
  using PlayerHandTrigger::OnHandPressed;
  static inline std::vector<std::string>* journal = nullptr;

  bool InteractOnButtonHeld() const override { return onButtonHeld; }
  bool IsValidInteraction(HandInteraction* h) override { return valid && PlayerHandTrigger::IsValidInteraction(h); }
  void HandEntered() override {
    Write("entered");
    PlayerHandTrigger::HandEntered();
  }
  void HandLeft() override {
    Write("left");
    PlayerHandTrigger::HandLeft();
  }
  void OnHandPressed(PlayerToolHand* pth) override {
    Write("pressed");
    PlayerHandTrigger::OnHandPressed(pth);
  }
  void OnHandPressRelease(PlayerToolHand* /*pth*/) override { Write("press-release"); }

  bool onButtonHeld = false;
  bool valid = true;

 private:
  void Write(const char* what) {
    if (journal != nullptr) journal->push_back(name() + " " + what);
  }
};

class HandTriggerTest : public aerie::testing::WorldTest {
 protected:
  struct Hand {
    PlayerToolHand* tool = nullptr;
    ButtonHandler* buttons = nullptr;
    HandInteraction* interaction = nullptr;
    HandAnimator* glove = nullptr;
  };

  void SetUp() override { JournalTrigger::journal = &journal; }
  void TearDown() override { JournalTrigger::journal = nullptr; }

  // A hand at `position`: tool hand, handler, glove and an interaction with a trigger sphere
  // on a kinematic body, aiming from its own transform. Woken before it returns. A test that
  // needs more buttons names a handler derived from ButtonHandler.
  template <typename Buttons = ButtonHandler>
  Hand MakeHand(bool left, engine::Vector3 position = engine::Vector3::zero) {
    Hand h;
    engine::GameObject* go = MakeInactiveObject(left ? "left hand" : "right hand");
    go->transform()->SetPosition(position);
    h.buttons = go->AddComponent<Buttons>();
    h.tool = go->AddComponent<PlayerToolHand>();
    h.tool->isLeftHand = left;
    engine::GameObject* gloveObject = MakeObject(left ? "left glove" : "right glove");
    auto* animator = gloveObject->AddComponent<engine::Animator>();
    h.glove = gloveObject->AddComponent<HandAnimator>();
    h.glove->anim = animator;
    h.glove->toolHand = h.tool;
    h.tool->handAnim = h.glove;
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.1f);
    sphere->SetIsTrigger(true);
    go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    h.interaction = go->AddComponent<HandInteraction>();
    h.interaction->toolHand = h.tool;
    h.interaction->handAnim = h.glove;
    h.interaction->aimTransform = go->transform();
    h.interaction->maxRaycastRange = 10.0f;
    h.interaction->raycastLayers = ~0;
    h.interaction->wasMotionControls = true;
    go->SetActive(true);
    return h;
  }

  // A trigger of kind T with a box trigger collider at `position`.
  template <typename T = JournalTrigger>
  T* MakeTrigger(const char* name, engine::Vector3 position = engine::Vector3::zero, int32_t priority = 0) {
    engine::GameObject* go = MakeObject(name);
    go->transform()->SetPosition(position);
    go->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    T* trigger = go->AddComponent<T>();
    trigger->priority = priority;
    return trigger;
  }

  // The trigger's collider starts or stops overlapping the hand.
  static void Enter(const Hand& h, PlayerHandTrigger* t) {
    h.interaction->DispatchTrigger(engine::TriggerEvent::Enter, t->GetComponent<engine::Collider>());
  }
  static void Exit(const Hand& h, PlayerHandTrigger* t) {
    h.interaction->DispatchTrigger(engine::TriggerEvent::Exit, t->GetComponent<engine::Collider>());
  }

  std::vector<std::string> journal;
};

}  // namespace game::hand_trigger_test
