#pragma once
// LandedInteractionMessenger: on a perch (a fly target's object), it receives the messages
// "OnPetLandedMessage" and "OnPetTakeoffMessage" of the bird's perching and passes each on to
// its interactions in list order. Every interaction listed when a message arrives hears it
// once, even when one removes itself (or another) from the list during the pass.

#include <vector>

#include "engine/object/behaviour.h"
#include "game/bird/companion/interactables/landed_interaction.h"

namespace game {

class LandedInteractionMessenger : public engine::Behaviour {
  AERIE_COMPONENT(LandedInteractionMessenger, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<LandedInteractionMessenger>& t);

  void OnPetLandedMessage();
  void OnPetTakeoffMessage();
  // Takes the first entry for `interaction` off the list.
  void RemoveInteraction(LandedInteraction* interaction);

  std::vector<engine::Ref<LandedInteraction>> interactions;

 private:
  void Pass(bool landed);
  // The list as it was when the message arrived; kept so that a pass does not allocate.
  std::vector<engine::Ref<LandedInteraction>> passList_;
  bool passing_ = false;
};

}  // namespace game
