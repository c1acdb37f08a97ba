/*
 * Plays a set of particle systems for two seconds per trigger. TriggerNow enables the component,
 * starts the particles and sets the timer; once that finishes, Update stops them and disables the
 * component until the next trigger.
 */
#include "game/presentation/effects/trigger_bird_fire_effect.h"

#include "engine/object/game_object.h"

namespace game {

void TriggerBirdFireEffect::Describe(engine::TypeBuilder<TriggerBirdFireEffect>& t) {
  t.Field("particles", &TriggerBirdFireEffect::particles);
  t.Method("TriggerNow", &TriggerBirdFireEffect::TriggerNow);
}

void TriggerBirdFireEffect::TriggerNow() {
  SetEnabled(true);
  for (const engine::Ref<engine::ParticleSystem>& p : particles) {
    engine::ParticleSystem* ps = p.Get();
    // Empty references and inactive objects are skipped.
    if (ps != nullptr && ps->gameObject()->activeInHierarchy()) ps->Play();
  }
  timer.Set(2.0f);
}

void TriggerBirdFireEffect::Update() {
  if (!timer.SetAndFinished()) return;
  timer.Clear();
  SetEnabled(false);
  for (const engine::Ref<engine::ParticleSystem>& p : particles) {
    engine::ParticleSystem* ps = p.Get();
    if (ps != nullptr && ps->gameObject()->activeInHierarchy()) ps->Stop();
  }
}

}  // namespace game
