#pragma once
// The minimal stroking tool of a hand: the three ways the grab tool starts it (a stroke of the
// area the hand touches, a gamepad stroke, a gamepad feed). Each start makes it the hand's
// tool and is recorded. The companionship subsystem replaces it with the stroking tool.

#include <string>
#include <string_view>

#include "engine/object/world.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/vr_input/hands/player_hand_tool.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

class PlayerStrokeTool : public PlayerHandTool {
  AERIE_COMPONENT(PlayerStrokeTool, PlayerHandTool)

 public:
  enum class StartKind { NONE, STROKE, GAMEPADSTROKE, GAMEPADFEED };

  // Stroke mode on the stroke area the hand reached.
  void StartStroke(StrokePet* pet) {
    Begin(StartKind::STROKE);
    strokePet = pet;
  }
  // A gamepad stroke on the bird's stroke area.
  void StartGamepadStroke() { Begin(StartKind::GAMEPADSTROKE); }
  // A gamepad feed, with the hand's and the bird's animation triggers.
  void StartGamepadFeed(std::string_view handTrigger, std::string_view birdTrigger) {
    Begin(StartKind::GAMEPADFEED);
    feedHandTrigger = handTrigger;
    feedBirdTrigger = birdTrigger;
  }

  // A feed of the bird is under way (the bird's head then only runs its peck).
  static inline bool feeding = false;
  static inline const int feedingResetHook = engine::World::AddResetHook([] { feeding = false; });

  StartKind lastStart = StartKind::NONE;
  int starts = 0;
  engine::Ref<StrokePet> strokePet;
  std::string feedHandTrigger;
  std::string feedBirdTrigger;

 private:
  void Begin(StartKind kind) {
    lastStart = kind;
    ++starts;
    if (PlayerToolHand* hand = myHand()) hand->SetHandTool(&StaticType());
  }
};

}  // namespace game
