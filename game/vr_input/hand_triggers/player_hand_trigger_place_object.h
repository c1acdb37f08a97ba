#pragma once
// PlayerHandTriggerPlaceObject: a spot in the world that takes what the hand holds. Pressing it
// with an object in the hand lets the object go and puts it at `targetPos` (position and
// rotation, unit scale), optionally under a new parent and with its body made kinematic.
//
// Press and release both place; neither goes through the base press, so no press event is
// raised, no hand is marked pressed and no press-release follows. The press places the object
// and the release then finds the hand empty.

#include "engine/object/transform.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

namespace game {

class PlayerGrabObject;

class PlayerHandTriggerPlaceObject : public PlayerHandTrigger {
  AERIE_COMPONENT(PlayerHandTriggerPlaceObject, PlayerHandTrigger)

 public:
  using PlayerHandTrigger::OnHandPressed;
  using PlayerHandTrigger::OnHandReleased;

  static void Describe(engine::TypeBuilder<PlayerHandTriggerPlaceObject>& t);

  // The hand's current tool is a grab tool that holds a pickup. The base validity is not
  // asked.
  bool IsValidInteraction(HandInteraction* h) override;
  void OnHandPressed(PlayerToolHand* pth) override;
  // Places as the press does; always true.
  bool OnHandReleased(PlayerToolHand* pth) override;

  // Lets go of the pickup the hand's grab tool holds and puts it at the target; nothing when
  // it holds none.
  virtual void PlaceObject(PlayerToolHand* pth);

  // Where and how the object ends up.
  engine::Ref<engine::Transform> targetPos;
  // The placed object's new parent; none: it stays where LetGo leaves it in the hierarchy.
  engine::Ref<engine::Transform> parentTransform;
  // The placed object's body becomes kinematic (else it falls again).
  bool placeKinematic = false;

 protected:
  // The hand's current tool when it is a grab tool, else none.
  static PlayerGrabObject* CurrentGrabTool(const PlayerToolHand* pth);
  static PlayerGrabObject* CurrentGrabTool(HandInteraction* h);
};

}  // namespace game
