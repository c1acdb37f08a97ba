/*
 * Swaps the dig spot for the box it uncovered, but only on the take-off after a finished dig, so
 * the spot stays active under the bird until then.
 */
#include "game/bird/companion/interactables/landed_interaction_dig_box.h"

namespace game {

void LandedInteractionDigBox::Describe(engine::TypeBuilder<LandedInteractionDigBox>& t) {
  t.Field("boxObj", &LandedInteractionDigBox::boxObj);
  t.Field("sonarObject", &LandedInteractionDigBox::sonarObject);
  t.Field("whistleTargetIndicator", &LandedInteractionDigBox::whistleTargetIndicator);
}

void LandedInteractionDigBox::OnFinishedDigTakeoff() {
  if (GetPooledPrefabBase* indicator = whistleTargetIndicator.Get()) indicator->ReturnToPool();
  if (engine::GameObject* box = boxObj.Get()) box->SetActive(true);
  // Switches off this dig spot's own object; the sonar call after it still runs.
  gameObject()->SetActive(false);
  if (SonarObject* sonar = sonarObject.Get()) sonar->MakeAlwaysVisible();
}

}  // namespace game
