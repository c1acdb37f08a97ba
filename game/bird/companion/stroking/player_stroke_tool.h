#pragma once
// The stroking tool a hand takes while it strokes or feeds the bird. The grab tool's frame
// step starts it in one of three ways (a stroke of the area the hand touches, a gamepad
// stroke, a gamepad feed); starting the tool starts the stroke area's stroke or feed and the
// glove's animation, stopping it ends them. With a gamepad the stroke lasts while BirdInteract
// is held; a feed lasts until the grab tool has handed over what it held. Never chosen by
// cycling tools. Header only: the grab tool (with the hands) starts it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/brain/i_stroke_tool.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hand_handlers/oculus_hand_handler.h"
#include "game/vr_input/hand_handlers/steam_vr_hand_handler.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_hand_tool.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

class PlayerStrokeTool : public PlayerHandTool, public IStrokeTool {
  AERIE_COMPONENT(PlayerStrokeTool, PlayerHandTool)

 public:
  enum class StartKind { NONE, STROKE, GAMEPADSTROKE, GAMEPADFEED };

  static inline bool feeding = false;
  static inline const int feedingResetHook = engine::World::AddResetHook([] { feeding = false; });
  static bool Feeding() { return feeding; }

  static void Describe(engine::TypeBuilder<PlayerStrokeTool>& t) {
    t.Field("breakDistance", &PlayerStrokeTool::breakDistance);
    t.Field("handModel", &PlayerStrokeTool::handModel);
    t.Field("strokeRadius", &PlayerStrokeTool::strokeRadius);
    t.Field("strokeInnerRadius", &PlayerStrokeTool::strokeInnerRadius);
    t.Field("handAnim", &PlayerStrokeTool::handAnim);
    t.Field("strokeToolTransforms", &PlayerStrokeTool::strokeToolTransforms);
  }

  bool CanCycleTo() const override { return false; }

  // Stroke mode on the stroke area the hand reached.
  void StartStroke(StrokePet* pet) {
    Record(StartKind::STROKE);
    feeding = false;
    strokePet = pet;
    SwitchToThisTool();
  }
  // A gamepad stroke of the current bird.
  void StartGamepadStroke() {
    Record(StartKind::GAMEPADSTROKE);
    feeding = false;
    strokePet = CurrentBirdStrokePet();
    SwitchToThisTool();
  }
  // A gamepad feed of the current bird; its fixed turns wait half a second.
  void StartGamepadFeed() {
    Record(StartKind::GAMEPADFEED);
    feeding = true;
    canStopFeeding = false;
    strokePet = CurrentBirdStrokePet();
    SwitchToThisTool();
    if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get()) {
      if (IPerch* perch = bird->Perch()) perch->BlockFixedTurn(0.5f);
    }
  }
  // The same with the glove's and the bird's animation for this one feed.
  void StartGamepadFeed(std::string_view handTrigger, std::string_view birdTrigger) {
    triggerOverride = handTrigger;
    birdTriggerOverride = birdTrigger;
    feedHandTrigger = handTrigger;
    feedBirdTrigger = birdTrigger;
    StartGamepadFeed();
  }
  // The hand puts the tool away, which stops the stroke.
  void StopStroke() override {
    if (!enabled() || !gameObject()->activeInHierarchy()) return;
    if (PlayerToolHand* hand = myHand()) hand->ClearTool();
  }

  void StartTool() override {
    PlayerHandTool::StartTool();
    StrokePet* pet = strokePet.Get();
    HandAnimator* glove = Glove();
    if (!feeding) {
      if (pet == nullptr) return;
      const std::string& trigger = pet->ChooseStrokeTrigger();
      startPos = transform()->position();
      pet->StartStroke(startPos, false, this, trigger);
      if (glove != nullptr) {
        glove->SetStrokeTrigger(trigger, false);
        glove->SetStroking(true);
      }
      return;
    }
    std::string_view birdTrigger = birdTriggerOverride;
    if (triggerOverride.empty() && birdTriggerOverride.empty() && pet != nullptr) {
      birdTrigger = pet->ChooseFeedTrigger();
    }
    if (!birdTrigger.empty() && pet != nullptr) pet->StartFeeding(this, birdTrigger);
    if (glove != nullptr) glove->FeedBird(triggerOverride.empty() ? std::string_view("feedbird") : triggerOverride);
    triggerOverride.clear();
    birdTriggerOverride.clear();
  }

  void StopTool() override {
    PlayerHandTool::StopTool();
    if (StrokePet* pet = strokePet.Get()) pet->StopStroke();
    if (!feeding) {
      if (HandAnimator* glove = Glove()) glove->SetStroking(false);
    } else {
      feeding = false;
    }
  }

  void Update() override {
    const HandHandlerBase* handler = Handler();
    if (handler == nullptr || handler->IsMotionControls()) return;
    if (!handler->BirdInteract() && (!feeding || canStopFeeding)) {
      StopStroke();
      return;
    }
    if (!feeding) return;
    if (!grabTool) {
      if (const PlayerToolHand* hand = myHand())
        grabTool = hand->gameObject()->GetComponentInChildren<PlayerGrabObject>();
    }
    PlayerGrabObject* grab = grabTool.Get();
    if (grab == nullptr) {
      canStopFeeding = true;
      return;
    }
    grab->CheckGiveObjectTimer(true);
    if (grab->HeldPickup() == nullptr || !grab->HasGiveObjectTimer()) canStopFeeding = true;
  }

  // As the stroke area's tool.
  bool IsMotionControls() const override {
    const HandHandlerBase* handler = Handler();
    return handler != nullptr && handler->IsMotionControls();
  }
  engine::Transform* StrokeToolTransform() const override {
    for (const engine::Ref<engine::Transform>& t : strokeToolTransforms) {
      engine::Transform* point = t.Get();
      if (point != nullptr && point->gameObject()->activeInHierarchy()) return point;
    }
    return nullptr;
  }
  float StrokeInnerRadius() const override { return strokeInnerRadius; }
  float StrokeOuterRadius() const override { return strokeRadius; }
  float BreakDistance() const override { return breakDistance; }
  Haptics HapticKind() const override {
    const HandHandlerBase* handler = Handler();
    if (dynamic_cast<const SteamVRHandHandler*>(handler) != nullptr) return Haptics::STEAMVR;
    if (dynamic_cast<const OculusHandHandler*>(handler) != nullptr) return Haptics::OCULUS;
    return Haptics::NONE;
  }
  void PulseHand(uint16_t duration) override {
    if (HandHandlerBase* handler = Handler()) handler->TriggerHapticPulse(duration);
  }
  void PulseHandEx(uint16_t duration, float freq, float amp) override {
    if (auto* oculus = dynamic_cast<OculusHandHandler*>(Handler())) oculus->TriggerHapticPulseEx(duration, freq, amp);
  }
  void SetGloveStrokeTrigger(std::string_view trigger, bool restart) override {
    if (HandAnimator* glove = Glove()) glove->SetStrokeTrigger(trigger, restart);
  }

  float breakDistance = 0.1f;
  engine::Ref<engine::GameObject> handModel;
  float strokeRadius = 0.1f;
  float strokeInnerRadius = 0.05f;
  engine::Ref<HandAnimator> handAnim;
  std::vector<engine::Ref<engine::Transform>> strokeToolTransforms;
  engine::Ref<PlayerGrabObject> grabTool;
  engine::Ref<StrokePet> strokePet;
  engine::Vector3 startPos;
  bool canStopFeeding = false;
  std::string triggerOverride;
  std::string birdTriggerOverride;

  // The last way the grab tool started the tool, and how many starts there were.
  StartKind lastStart = StartKind::NONE;
  int starts = 0;
  // The two triggers the last gamepad feed asked for.
  std::string feedHandTrigger;
  std::string feedBirdTrigger;

 private:
  static StrokePet* CurrentBirdStrokePet() {
    const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
    return bird != nullptr ? bird->strokePet.Get() : nullptr;
  }
  HandHandlerBase* Handler() const {
    const PlayerToolHand* hand = myHand();
    return hand != nullptr ? hand->handHandler() : nullptr;
  }
  HandAnimator* Glove() const {
    if (HandAnimator* own = handAnim.Get()) return own;
    const PlayerToolHand* hand = myHand();
    return hand != nullptr ? hand->Anim() : nullptr;
  }
  void SwitchToThisTool() {
    if (PlayerToolHand* hand = myHand()) hand->SetHandTool(&StaticType());
  }
  void Record(StartKind kind) {
    lastStart = kind;
    ++starts;
  }
};

}  // namespace game
