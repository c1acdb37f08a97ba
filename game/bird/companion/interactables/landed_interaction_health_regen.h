#pragma once
// LandedInteractionHealthRegen: a perch that heals the bird while it sits there, up to
// `maxHealth` (health being 1 minus the bird's damage) at `healthPerSec`. The landing puts the
// heal on the dispatcher's update list, once; the take-off (or the component's destruction)
// takes it off again, and so does the heal itself when it finds the bird perched elsewhere.

#include "game/bird/companion/interactables/landed_interaction.h"
#include "game/core/updater/updater.h"

namespace game {

class LandedInteractionHealthRegen : public LandedInteraction {
  AERIE_COMPONENT(LandedInteractionHealthRegen, LandedInteraction)

 public:
  static void Describe(engine::TypeBuilder<LandedInteractionHealthRegen>& t);

  void OnPetLanded(LandedInteractionMessenger* lim) override;
  void OnPetTakeoff(LandedInteractionMessenger* lim) override;

  float maxHealth = 1.0f;
  float healthPerSec = 0.0f;
  Updater::UpdateHandle updateHandle;
  Updater::Callback updateAction;

 protected:
  void OnDestroy() override;

 private:
  void Heal();
  void Unregister();
};

}  // namespace game
