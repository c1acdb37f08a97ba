/*
 * Turns hits into accumulated damage and, from a total of 1 on, into a defeat, and keeps the stun
 * and immobilised states beside it. The hit entries all lead to AddDamage, which shows the hit and
 * then calls Defeat; that counts the destruction and hands over to DefeatNoDestruction for the
 * state change, events and listeners. The component starts switched off, and Stun switches it on
 * so that Update can watch for the stun's end. The defeated flag gates damage, new stuns and
 * repeated defeats until Reset clears it; Load can also set it from a save.
 */
#include "game/player/damage/damageable.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene.h"
#include "game/core/pools/get_pooled_prefab_base.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/save/game_save.h"
#include "game/core/timers/timer_manager.h"
#include "game/player/damage/destruction_tracking.h"
#include "game/presentation/audio/audio_manager.h"
#include "game/presentation/effects/damageable_renderer.h"
#include "game/vr_input/hints/highlight_base.h"

namespace game {

void Damageable::Describe(engine::TypeBuilder<Damageable>& t) {
  t.Field("defaultStunDuration", &Damageable::defaultStunDuration);
  t.Field("guid", &Damageable::guid_);
  t.Field("destructionValue", &Damageable::destructionValue);
  t.Field("defeatSound", &Damageable::defeatSound);
  t.Field("batonHitNoDefeatSound", &Damageable::batonHitNoDefeatSound);
  t.Field("damagePercentPerBatonHit", &Damageable::damagePercentPerBatonHit);
  t.Field("damagePercentPerBirdHit", &Damageable::damagePercentPerBirdHit);
  t.Field("damageHighlight", &Damageable::damageHighlight);
  t.Field("damageableRenderers", &Damageable::damageableRenderers);
  t.Field("defeatTrophy", &Damageable::defeatTrophy);
  t.Field("deactivateOnLoadDefeated", &Damageable::deactivateOnLoadDefeated);
  t.Field("deactivateOnDefeated", &Damageable::deactivateOnDefeated);
  t.Field("OnDefeatInterfaces", &Damageable::OnDefeatInterfaces);
  t.Field("boredAttack", &Damageable::boredAttack);
  t.Field("OnHitEffect", &Damageable::OnHitEffect);
  t.Field("OnDefeatEffect", &Damageable::OnDefeatEffect);
  t.Field("damageHighlightTime", &Damageable::damageHighlightTime);
  // The only field here marked as a save element; the others are described without that mark.
  t.Field("defeated", &Damageable::defeated_, GameSave::SaveElement);
}

void Damageable::Awake() {
  SetEnabled(false);
  GlobalReference::GlobalReferences::Set(guid_.GUID(), this);
}

void Damageable::OnAfterDeserialize() { CheckListeners(); }

// Returns false when a filled entry does not implement IOnDefeat; empty entries are accepted. Bad
// entries are logged but stay in the list, and DefeatNoDestruction passes over them with the same
// cast.
bool Damageable::CheckListeners() const {
  bool fine = true;
  for (size_t i = 0; i < OnDefeatInterfaces.size(); ++i) {
    engine::Object* entry = OnDefeatInterfaces[i].Get();
    if (entry == nullptr || dynamic_cast<IOnDefeat*>(entry) != nullptr) continue;
    const engine::Scene* scene = gameObject()->scene();
    engine::Debug::LogError(
        fmt::format("{} '{}': OnDefeatInterfaces[{}] ('{}') is not an IOnDefeat; skipped",
                    scene != nullptr ? scene->path() : std::string("(no scene)"), name(), i, entry->name()),
        this);
    fine = false;
  }
  return fine;
}

void Damageable::AddDamage(float amount) {
  if (defeated_) return;
  damage += amount;
  if (HighlightBase* highlight = damageHighlight.Get()) {
    highlight->SetHighlight(true);
    const engine::Delegate<void()>& clear = highlight->ClearHighlightAction();
    // The pending clear goes first, so a new hit restarts the highlight time instead of being cut
    // short by the earlier hit's timer.
    TimerManager::RemoveTimer(clear);
    TimerManager::AddTimer(damageHighlightTime, clear, highlight);
  }
  // A defeating hit plays the defeat effect if there is one and otherwise falls back to the hit
  // effect, so one hit never plays both.
  if (damage >= 1.0f && OnDefeatEffect) {
    PlayEffect(OnDefeatEffect.Get());
  } else if (OnHitEffect) {
    PlayEffect(OnHitEffect.Get());
  }
  UpdateDamageRenderers();
  if (damage >= 1.0f) {
    // Awarded only when damage brings the defeat; Defeat itself makes no award, so calling it
    // directly skips the trophy.
    TrophyManager::AwardTrophy(defeatTrophy);
    Defeat();
  }
}

void Damageable::PlayEffect(GetPooledPrefabBase* spawner) {
  // While the spawner's last instance is live, it is restarted and given its full lifetime again,
  // so quick hits do not take further instances from the pool.
  if (PooledPrefab* live = spawner->instance.Get()) {
    if (auto* ps = live->GetComponent<engine::ParticleSystem>()) {
      ps->Stop();
      ps->Play();
    }
    live->SetReturnTimer(live->lifetime);
    return;
  }
  spawner->GetPooledPrefab();
}

void Damageable::PlayNoDefeatSound() {
  if (defeated_ || batonHitNoDefeatSound.empty()) return;
  if (AudioManager* audio = AudioManager::instance())
    audio->PlaySound3DAtTransformAndForget(batonHitNoDefeatSound, transform());
}

void Damageable::OnBatonHit() {
  // The damage must come first: if it defeats the target, PlayNoDefeatSound sees the flag and
  // stays silent.
  AddDamage(damagePercentPerBatonHit);
  PlayNoDefeatSound();
}

void Damageable::TakeMeleeDamage(float amount) {
  AddDamage(amount);
  PlayNoDefeatSound();
}

void Damageable::OnBirdHit() { AddDamage(damagePercentPerBirdHit); }

void Damageable::UpdateDamageRenderers() {
  if (!hasDamageableRenderers) return;
  const float shown = damage;
  if (damagePercentPerBatonHit > 0.0f) {
    const float step = damagePercentPerBatonHit;
    const float scale = std::max(std::floor(1.0f / step) * step, 0.5f);
    damage = damage / scale;
  }
  for (const engine::Ref<DamageableRenderer>& r : damageableRenderers) {
    if (DamageableRenderer* renderer = r.Get()) renderer->SetPercent(shown);
  }
}

void Damageable::Stun(float duration) {
  if (defeated_) return;
  if (duration <= 0.0f) duration = defaultStunDuration;
  // The later end wins, so a new stun cannot shorten a running one: at 15 s with an end at 20 s,
  // Stun(3) would give 18 and the end stays 20.
  stunEndTime = std::max(stunEndTime, engine::Time::timeSinceLevelLoad() + duration);
  // A stun during a stun only moves the end; OnStunned is not raised again.
  if (stunned_) return;
  stunned_ = true;
  SetEnabled(true);
  OnStunned.Invoke(this);
}

// Sets the end outright, so it can also shorten a running stun. It does not start one.
void Damageable::UpdateStunTime(float newDuration) {
  if (stunned_) stunEndTime = engine::Time::timeSinceLevelLoad() + newDuration;
}

void Damageable::ForceStunDuration(float newDuration) {
  // Clearing the old end lets the maximum in Stun pick the new one: at 15 s with an end at 20 s, a
  // forced 2 s ends at 17. A negative duration reaches Stun too and becomes the default.
  stunEndTime = 0.0f;
  if (newDuration != 0.0f) {
    Stun(newDuration);
  } else {
    UnStun();
  }
}

void Damageable::UnStun() {
  stunned_ = false;
  OnEndStunned.Invoke(this);
}

void Damageable::Update() {
  if (stunned_ && stunEndTime <= engine::Time::timeSinceLevelLoad()) {
    // Cleared before the event, so a listener that calls Stun starts a new stun whose flag is not
    // wiped afterwards.
    stunned_ = false;
    OnEndStunned.Invoke(this);
  }
}

// Holds one entry per call, so a source that immobilises twice must release twice. The event marks
// only the step from none to one.
void Damageable::Immobilize(engine::Object* source) {
  immobilizers.emplace_back(source);
  if (immobilizers.size() == 1) OnImmobilized.Invoke();
}

void Damageable::ReleaseImmobilization(engine::Object* source) {
  // With nothing held there is no change to report, so the end event is not raised again. An
  // unknown source leaves the other entries in force.
  if (immobilizers.empty()) return;
  auto it = std::find_if(immobilizers.begin(), immobilizers.end(),
                         [source](const engine::Ref<engine::Object>& r) { return r.Get() == source; });
  if (it != immobilizers.end()) immobilizers.erase(it);
  if (immobilizers.empty()) OnEndImmobilized.Invoke();
}

void Damageable::Defeat() {
  // Checked here as well as in DefeatNoDestruction, because otherwise a second call would count
  // the destruction again.
  if (defeated_) return;
  DestructionTracking::instance().AddDestruction(destructionValue);
  DefeatNoDestruction();
}

void Damageable::DefeatNoDestruction() {
  if (defeated_) return;
  SetEnabled(false);
  // Set before the sound, events and listeners, so a listener that adds damage or calls Defeat
  // again returns at once.
  defeated_ = true;
  if (engine::Behaviour* attack = boredAttack.Get()) attack->SetEnabled(false);
  if (!defeatSound.empty()) {
    if (AudioManager* audio = AudioManager::instance())
      audio->PlaySound3DAtTransformAndForget(defeatSound, transform(), 1.0f);
  }
  OnDefeated.Invoke(this);
  for (const engine::Ref<engine::GameObject>& r : deactivateOnDefeated) {
    if (engine::GameObject* go = r.Get()) go->SetActive(false);
  }
  // Runs after the deactivations, so an ActivateOnDefeat listed here can switch on an object that
  // was just switched off above.
  for (const engine::Ref<engine::Object>& r : OnDefeatInterfaces) {
    if (auto* listener = dynamic_cast<IOnDefeat*>(r.Get())) listener->OnDefeated();
  }
}

// Makes the target fit to be hit again. Flag and damage are cleared before the events, so
// listeners see the restored state. Objects that the defeat switched off are not switched on here.
void Damageable::Reset() {
  if (engine::Behaviour* attack = boredAttack.Get()) attack->SetEnabled(true);
  // Remembered because the flag is cleared first; a reset of an undefeated target raises no
  // OnEndDefeated.
  const bool wasDefeated = defeated_;
  defeated_ = false;
  damage = 0.0f;
  UpdateDamageRenderers();
  if (wasDefeated) OnEndDefeated.Invoke(this);
  // A defeat does not clear the stun flag, so a stun cut off by it is ended here, with its event.
  if (stunned_) {
    stunned_ = false;
    OnEndStunned.Invoke(this);
  }
}

void Damageable::Load() {
  GameSave::Load(guidBytes(), *this, guidBase64());
  // A defeat restored from a save is quiet: no sound, events, listeners or destruction count, only
  // the component and the one load object switched off.
  if (!defeated_) return;
  SetEnabled(false);
  if (engine::GameObject* go = deactivateOnLoadDefeated.Get()) go->SetActive(false);
}

void Damageable::Save() { guid_.base64cache = GameSave::Save(guidBytes(), *this, guidBase64()); }

}  // namespace game
