/*
 * Both messages run through Pass, which walks a copy of the list because an interaction may call
 * RemoveInteraction while it is being told.
 */
#include "game/bird/companion/interactables/landed_interaction_messenger.h"

namespace game {

void LandedInteractionMessenger::Describe(engine::TypeBuilder<LandedInteractionMessenger>& t) {
  t.Field("interactions", &LandedInteractionMessenger::interactions);
  t.Method("OnPetLandedMessage", &LandedInteractionMessenger::OnPetLandedMessage);
  t.Method("OnPetTakeoffMessage", &LandedInteractionMessenger::OnPetTakeoffMessage);
}

void LandedInteractionMessenger::OnPetLandedMessage() { Pass(true); }

void LandedInteractionMessenger::OnPetTakeoffMessage() { Pass(false); }

void LandedInteractionMessenger::Pass(bool landed) {
  // A message sent from within a pass (an interaction that lands the bird elsewhere) gets a
  // snapshot of its own.
  std::vector<engine::Ref<LandedInteraction>> nested;
  // The outer pass is still looping over passList_ when a nested message comes in, so refilling it
  // would break that loop.
  std::vector<engine::Ref<LandedInteraction>>& snapshot = passing_ ? nested : passList_;
  snapshot.assign(interactions.begin(), interactions.end());
  // Read before the flag is set, so that only the outermost pass resets it. If a nested pass did,
  // the next message sent during the outer loop would overwrite the list in use.
  const bool outer = !passing_;
  passing_ = true;
  for (const engine::Ref<LandedInteraction>& entry : snapshot) {
    LandedInteraction* interaction = entry.Get();
    if (interaction == nullptr) continue;
    if (landed) {
      interaction->OnPetLanded(this);
    } else {
      interaction->OnPetTakeoff(this);
    }
  }
  if (outer) {
    passing_ = false;
    snapshot.clear();
  }
}

void LandedInteractionMessenger::RemoveInteraction(LandedInteraction* interaction) {
  for (auto it = interactions.begin(); it != interactions.end(); ++it) {
    if (it->Unchecked() == interaction) {
      interactions.erase(it);
      return;
    }
  }
}

}  // namespace game
