/*
 * Puts the pickup held by a hand's running grab tool at a set place, on press and on release
 * alike. Once LetGo has emptied the tool, a second call finds nothing held and returns.
 * PlaceObject lets go first, then sets the body, parent, pose and scale in that order.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_place_object.h"

#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/world/items/player_pickupable_object.h"

namespace game {

void PlayerHandTriggerPlaceObject::Describe(engine::TypeBuilder<PlayerHandTriggerPlaceObject>& t) {
  t.Field("targetPos", &PlayerHandTriggerPlaceObject::targetPos);
  t.Field("parentTransform", &PlayerHandTriggerPlaceObject::parentTransform);
  t.Field("placeKinematic", &PlayerHandTriggerPlaceObject::placeKinematic);
}

PlayerGrabObject* PlayerHandTriggerPlaceObject::CurrentGrabTool(const PlayerToolHand* pth) {
  return pth != nullptr ? dynamic_cast<PlayerGrabObject*>(pth->CurrentTool()) : nullptr;
}

PlayerGrabObject* PlayerHandTriggerPlaceObject::CurrentGrabTool(HandInteraction* h) {
  return CurrentGrabTool(h != nullptr ? h->ToolHand() : nullptr);
}

bool PlayerHandTriggerPlaceObject::IsValidInteraction(HandInteraction* h) {
  // Looks at the current tool, so a pickup in a grab tool that is not running does not make the
  // trigger valid.
  const PlayerGrabObject* grab = CurrentGrabTool(h);
  return grab != nullptr && grab->HeldPickup() != nullptr;
}

void PlayerHandTriggerPlaceObject::OnHandPressed(PlayerToolHand* pth) { PlaceObject(pth); }

bool PlayerHandTriggerPlaceObject::OnHandReleased(PlayerToolHand* pth) {
  PlaceObject(pth);
  return true;
}

void PlayerHandTriggerPlaceObject::PlaceObject(PlayerToolHand* pth) {
  PlayerGrabObject* grab = CurrentGrabTool(pth);
  PlayerPickupableObject* held = grab != nullptr ? grab->HeldPickup() : nullptr;
  if (held == nullptr) return;
  held->LetGo();
  // A pickup without a body skips the physics settings but is still moved.
  if (engine::Rigidbody* rb = held->Body()) {
    rb->SetIsKinematic(placeKinematic);
    rb->SetInterpolation(engine::RigidbodyInterpolation::None);
  }
  engine::Transform* t = held->transform();
  if (engine::Transform* parent = parentTransform.Get()) t->SetParent(parent, false);
  // The world pose is set after the parent change, so that changing the parent cannot move the
  // object off the target.
  if (const engine::Transform* target = targetPos.Get()) {
    t->SetPosition(target->position());
    t->SetRotation(target->rotation());
  }
  // Scale one is relative to the parent, so under a parent scaled by 2 the object shows at twice
  // its own size.
  t->SetLocalScale(engine::Vector3::one);
}

}  // namespace game
