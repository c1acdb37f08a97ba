#pragma once
// LandedInteractionLandmark: a landmark the player can mark on the map while the bird sits on
// it. Landing on an unmarked landmark makes it the current landmark and shows its hint
// triggers; the take-off undoes both. The map reads the current landmark's position and, once
// the player has drawn the mark, activates it: the activator's target is switched on by GUID
// (which the save keeps), so later landings find it marked. A landmark without an activator
// counts as not marked.

#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "game/bird/companion/interactables/landed_interaction.h"
#include "game/core/guid_refs/global_references.h"

namespace game {

class LandedInteractionLandmark : public LandedInteraction {
  AERIE_COMPONENT(LandedInteractionLandmark, LandedInteraction)

 public:
  static void Describe(engine::TypeBuilder<LandedInteractionLandmark>& t);

  // The landmark the bird sits on, while it is not yet marked; none otherwise.
  static inline engine::Ref<LandedInteractionLandmark> CurrentLandmark;

  void OnPetLanded(LandedInteractionMessenger* lim) override;
  void OnPetTakeoff(LandedInteractionMessenger* lim) override;
  // The activator target's position, or this object's without an activator or target.
  engine::Vector3 GetLandmarkPosition();
  // Marks the landmark (the activator's target goes on and is saved) and stops being current.
  void ActivateLandmark();
  // The activator resolves and its target is active.
  bool AlreadyMarked();

  GlobalReference::GlobalReferenceField landmarkActivator;
  std::vector<engine::Ref<engine::GameObject>> playerLandmarkHintTriggers;

 private:
  void StopBeingCurrent();
  void SetHintTriggers(bool active);
  static inline const int resetHook = engine::World::AddResetHook([] { CurrentLandmark.Reset(); });
};

}  // namespace game
