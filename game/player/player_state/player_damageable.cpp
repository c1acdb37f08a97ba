/*
 * Keeps the player's health and turns it, frame by frame, into regeneration, screen fade, music
 * scale and a game-time modifier. Direct hits and timed kills both go through ReduceHealth, which
 * applies the resistance factor and starts a death; Step then waits for the respawn timer. Reset
 * drops the update handle and the callbacks, so Init has to run again before a new world's frames
 * drive Step.
 */
#include "game/player/player_state/player_damageable.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/world.h"
#include "engine/scene/guid_text.h"
#include "game/core/timers/time_manager.h"
#include "game/core/updater/updater.h"

namespace game {

namespace {

Guid ParseFixedGuid() {
  Guid bytes{};
  if (auto parsed = engine::GuidText::Parse(PlayerDamageable::kGuidText)) bytes = *parsed;
  return bytes;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (target > current) return std::min(current + maxDelta, target);
  return std::max(current - maxDelta, target);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

const int resetHook = engine::World::AddResetHook([] { PlayerDamageable::instance().Reset(); });

}  // namespace

const Guid PlayerDamageable::guid = ParseFixedGuid();

PlayerDamageable& PlayerDamageable::instance() {
  static PlayerDamageable player;
  return player;
}

PlayerDamageable::PlayerDamageable() : guidText(GuidText::Base64(guid)) {
  (void)resetHook;
  EnsureRegistered();
}

void PlayerDamageable::EnsureRegistered() {
  // A nonzero handle means Step is already listed, so repeated calls cannot make it run twice a
  // frame. Without an Updater the handle stays 0 and Init tries again.
  if (updateHandle.value != 0) return;
  if (Updater* updater = Updater::instance()) {
    updateHandle = updater->AddUpdate([this] { Step(engine::Time::deltaTime()); });
  }
}

void PlayerDamageable::Reset() {
  currentHealth = 1.0f;
  numHealthContainers = 0;
  currentDamageMult = 1.0f;
  regenTime = 0.0f;
  killPlayerHealthDrain = 0.0f;
  killingSilently = false;
  scaleMusic = false;
  flinch = false;
  healthDirty = false;
  initialized = false;
  fadeOpacity = 0.0f;
  dead_ = false;
  // The dispatcher went with the old world; the next Init registers with the new one.
  updateHandle = Updater::UpdateHandle();
  respawnTimer.Clear();
  exertDelay.Clear();
  exertBuffer.Clear();
  exertLowBuffer.Clear();
  painReactionTimer.Clear();
  OnHealthEmpty.Clear();
  OnRespawn.Clear();
  TimeManager::instance().RemoveMod(this);
}

void PlayerDamageable::ApplyNumHealthContainers(int32_t value) {
  if (value < 0) {
    engine::Debug::LogWarningFormat("PlayerDamageable: the slot's numHealthContainers is {}; read as 0", value);
    value = 0;
  }
  numHealthContainers = value;
}

void PlayerDamageable::Init() {
  if (initialized) return;
  initialized = true;
  EnsureRegistered();
  Reload();
  if (services.registerSave) services.registerSave(*this);
}

void PlayerDamageable::Reload() {
  int32_t value = 0;
  // A failed load also discards whatever the loader may have written into value.
  if (!services.loadContainers || !services.loadContainers(value)) value = 0;
  ApplyNumHealthContainers(value);
  UpdateResistance();
}

GameSave::SaveTarget PlayerDamageable::saveTarget() {
  saved.numHealthContainers = numHealthContainers;
  return GameSave::MakeSaveTarget(saved);
}

void PlayerDamageable::UpdateResistance() {
  float mult = 1.0f;
  // Three containers give 0.9 * 0.9 * 0.9 = 0.729, so a hit of 0.5 takes 0.3645.
  for (int i = 0; i < numHealthContainers; ++i) mult *= 1.0f - resistancePerContainer;
  currentDamageMult = mult;
}

void PlayerDamageable::AddHealthContainer() {
  ++numHealthContainers;
  UpdateResistance();
}

void PlayerDamageable::ReduceHealth(float amount, bool silently) {
  // The pain reaction comes before the dead check, so a hit while dead may still flinch.
  if (!silently && exertDelay.UnsetOrFinished() &&
      (exertLowBuffer.UnsetOrFinished() || (amount > 0.025f && exertBuffer.UnsetOrFinished()))) {
    painReactionTimer.Set(painReactionDelay);
    exertDelay.Set(painReactionDelay);
    flinch = true;
  }
  if (currentHealth <= 0.0f || dead_) return;
  healthDirty = true;
  currentHealth -= currentDamageMult * amount;
  // Each hit pushes regeneration back to two seconds from now.
  regenTime = clock::LevelTime() + regenWait;
  if (currentHealth <= 0.0f) {
    respawnTimer.Set(respawnDelay);
    dead_ = true;
    currentHealth = 0.0f;
    if (!silently && services.play2D) services.play2D(kDeathSound);
    killingSilently = false;
    OnHealthEmpty.Invoke();
  }
}

void PlayerDamageable::ReduceHealthWithMin(float amount, float min, bool silently) {
  // The cap works on the amount before resistance: health 0.6, hit 0.5 and min 0.3 cut the hit to
  // 0.3. Containers then shrink it further, so health may stop above min. Health already below min
  // gives 0, not healing.
  if (min > 0.0f && currentHealth - amount < min) amount = std::max(currentHealth - min, 0.0f);
  ReduceHealth(amount, silently);
}

void PlayerDamageable::KillPlayer(float seconds, bool silently, bool setScaleMusic) {
  scaleMusic = setScaleMusic;
  if (seconds == 0.0f) {
    ReduceHealth(1000.0f, silently);
    return;
  }
  // The drain passes through the resistance factor too: with two containers a 2 s kill needs about
  // 2 / 0.81 = 2.47 s.
  killPlayerHealthDrain = 1.0f / seconds;
  killingSilently = silently;
}

void PlayerDamageable::SetHealth(float amount) {
  if (dead_) return;
  currentHealth = Clamp01(amount);
  healthDirty = true;
}

void PlayerDamageable::RespawnNow() {
  // Without this, Step would go on draining the restored health after a timed kill.
  killPlayerHealthDrain = 0.0f;
  dead_ = false;
  currentHealth = 1.0f;
  healthDirty = true;
  OnRespawn.Invoke();
}

void PlayerDamageable::DelayedPainReaction() {
  if (currentHealth <= 0.0f) return;
  if (services.play2D) services.play2D(kPainVoice);
  // The buffers start when the voice plays, not at the hit; they hold back larger hits for 0.4 s
  // and small ones for 1.5 s.
  exertBuffer.Set(0.4f);
  exertLowBuffer.Set(1.5f);
}

float PlayerDamageable::TimeModifier() const {
  const TimeManager& tm = TimeManager::instance();
  const int index = tm.FindMod(this);
  return index < 0 ? 1.0f : tm.timescaleMods[static_cast<size_t>(index)].multiplier;
}

void PlayerDamageable::UpdateTimescale(float h) {
  TimeManager& tm = TimeManager::instance();
  if (h <= 0.0f || h < startTimescaleHealthPercent) {
    // Health 0.15 gives 0.6 + 0.4 * 0.5 = 0.8. The factor nears 0.6 as health falls, then drops
    // straight to 0 at health 0.
    const float mod =
        h <= 0.0f ? 0.0f : minHealthTimescale + (1.0f - minHealthTimescale) * (h / startTimescaleHealthPercent);
    if (tm.FindMod(this) < 0) {
      tm.AddMod(this, mod);
    } else {
      tm.UpdateMod(this, mod);
    }
  } else {
    tm.RemoveMod(this);
  }
}

void PlayerDamageable::Step(float deltaTime) {
  // The pain voice due from a hit (a one-shot 0.1 s after it, on game time).
  if (painReactionTimer.SetAndFinished()) {
    painReactionTimer.Clear();
    DelayedPainReaction();
  }
  if (dead_) {
    fadeOpacity = 1.0f;
    if (services.setFadeOpacity) services.setFadeOpacity(fadeOpacity);
    if (respawnTimer.SetAndFinished()) RespawnNow();
    return;
  }
  // A running drain shuts out regeneration, and its last ReduceHealth can kill in the middle of
  // this step.
  if (killPlayerHealthDrain > 0.0f) {
    ReduceHealth(killPlayerHealthDrain * deltaTime, killingSilently);
  } else if (clock::LevelTime() > regenTime && currentHealth > 0.0f && currentHealth < 1.0f) {
    currentHealth = Clamp01(currentHealth + regenRate * deltaTime);
    healthDirty = true;
  }
  const float h = currentHealth;
  if (flinch) {
    // At health 0.5 the flinch aims for 0.8125, while the resting fade below aims for 0.6 at a
    // quarter of the speed, so a hit darkens fast and clears slowly.
    const float target = Clamp01(1.0f - 0.75f * h * h);
    fadeOpacity = MoveTowards(fadeOpacity, target, maxFadePerSecond * deltaTime);
    // Exact equality works because MoveTowards returns the target itself once it is within reach.
    if (fadeOpacity == target) flinch = false;
  } else {
    const float v = 1.0f - h * h;
    const float target = v < 1.0f ? 0.8f * v : 1.0f;
    fadeOpacity = MoveTowards(fadeOpacity, target, 0.25f * maxFadePerSecond * deltaTime);
  }
  if (services.setFadeOpacity) services.setFadeOpacity(fadeOpacity);
  // The dead branch returns before this, so after a respawn the music comes back along with the
  // view.
  if (scaleMusic) {
    if (services.setMusicScale) services.setMusicScale(1.0f - fadeOpacity);
    if (fadeOpacity <= 0.0f) scaleMusic = false;
  }
  // A timed kill that ends in this step gets here with h at 0 and stops game time; the respawn
  // timer still finishes because it runs on real time. A death from a hit outside Step returns
  // early above, so the old modifier stays until the respawn.
  if (healthDirty) {
    healthDirty = false;
    UpdateTimescale(h);
  }
}

}  // namespace game
