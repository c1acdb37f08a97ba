/*
 * Keeps a damage value, an exhaustion latch and a list of stuck needles in step. Hits raise the
 * damage and may stick in a needle; healing lowers it, but only to a floor that grows with the
 * needle count. Calls that change the damage then run CheckExhausted, CheckRecovered or both,
 * which flip the latch, set the animator's bool and raise the events. A needle's pickup reports
 * back through OnPickup, and OnPickup, DestroyNeedle and OnDestroy each end that subscription.
 * Update adds the per-frame work: regeneration, the animator's health and the timer for the forced
 * hint.
 */
#include "game/bird/companion/health/bird_damageable.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "game/bird/companion/care/bird_audio_effects.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/control_hints/hint_queue/hint_manager.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/pools/prefab_pools.h"
#include "game/core/scenes/quit_to_main_menu.h"
#include "game/player/damage/buffable_local_timers.h"

namespace game {

FlyingPetBrain* BirdDamageable::Brain() const { return GetComponent<FlyingPetBrain>(); }

int BirdDamageable::NeedleSlots() const {
  const FlyingPetBrain* brain = Brain();
  return brain != nullptr ? static_cast<int>(brain->needleParents.size()) : 0;
}

// The feathers depend on the raw amount, before resistance. The needle step comes last because it
// needs the new damage to know how many needles the bird should carry.
void BirdDamageable::TakeDamage(float damageAmount, bool canAddNeedles) {
  FlyingPetBrain* brain = Brain();
  if (brain != nullptr && brain->birdHurtFeathersPrefab && damageAmount > brain->birdHurtEffectMinDamage) {
    SpawnEffect(brain->birdHurtFeathersPrefab.Get());
  }
  lastDamageTime = engine::Time::realtimeSinceStartup();
  const BuffableLocalTimers* buffs = brain != nullptr ? brain->buffable.Get() : nullptr;
  const float resistance =
      buffs != nullptr ? buffs->Calculate(1.0f, BuffDefinition::BuffCategory::DAMAGERESISTANCE) : 1.0f;
  // A resistance that turns the hit negative adds nothing: a hit never heals.
  damage = std::clamp(damage + std::max(0.0f, resistance * damageAmount), 0.0f, 1.0f);
  CheckExhausted();
  if (!canAddNeedles || brain == nullptr) return;
  // The share of slots to fill follows the total damage, not this hit: damage 0.6 with 4 slots
  // gives floor(2.4) = 2, and only damage 1 asks for all 4.
  const int wanted = static_cast<int>(std::floor(damage * static_cast<float>(NeedleSlots())));
  if (needleCount() >= wanted) return;
  // One needle per hit, in the first empty slot.
  for (const engine::Ref<engine::Transform>& slot : brain->needleParents) {
    engine::Transform* s = slot.Get();
    // A slot is free only while it has no child, so an object other than a needle blocks it too.
    if (s != nullptr && s->childCount() == 0) {
      AddNeedle(s);
      return;
    }
  }
}

void BirdDamageable::HealDamage(float damageAmount) {
  const int slots = NeedleSlots();
  // One needle in 4 slots gives 0.8 x 1/4 = 0.2, and all 4 give 0.8. That full floor lies above
  // kRecoveredDamage, so a fully needled, exhausted bird can't recover by healing alone. The slot
  // test avoids a division by zero.
  const float floor = slots > 0 ? kNeedleFloor * (static_cast<float>(needleCount()) / static_cast<float>(slots)) : 0.0f;
  // A negative amount raises the damage (up to 1) without exhausting the bird.
  damage = std::clamp(damage - damageAmount, floor, 1.0f);
  CheckRecovered();
}

void BirdDamageable::SetDamage(float damageAmount, int needles) {
  // Stored without a clamp, unlike in the hit and heal calls. At most one of the two checks below
  // can act, since their thresholds don't overlap.
  damage = damageAmount;
  CheckExhausted();
  CheckRecovered();
  const int slots = NeedleSlots();
  needles = std::clamp(needles, 0, slots);
  // Goes by list entries, so one whose object is already gone is dropped like the others;
  // DestroyNeedle ignores its null.
  while (needleCount() > needles) {
    engine::Ref<engine::GameObject> oldest = currentNeedles.front();
    currentNeedles.erase(currentNeedles.begin());
    DestroyNeedle(oldest.Get());
  }
  FlyingPetBrain* brain = Brain();
  if (brain == nullptr || needleCount() >= needles) return;
  for (int i = 0; i < slots && i < needles; ++i) {
    engine::Transform* s = brain->needleParents[static_cast<size_t>(i)].Get();
    if (s == nullptr || s->childCount() != 0) continue;
    // A failed AddNeedle means no pool, template or instance, and the next slot would fare no
    // better.
    if (!AddNeedle(s)) break;
  }
}

void BirdDamageable::ClearAll() {
  std::vector<engine::Ref<engine::GameObject>> needles;
  // Emptying the member list first means the bird already counts no needles while they are being
  // destroyed.
  needles.swap(currentNeedles);
  for (const engine::Ref<engine::GameObject>& n : needles) DestroyNeedle(n.Get());
  // Written directly, since HealDamage would also clamp the result; CheckRecovered then releases
  // the latch.
  damage = 0.0f;
  CheckRecovered();
}

void BirdDamageable::OnPickup(IHandPickup* picked) {
  if (picked == nullptr) return;
  for (const engine::Ref<engine::GameObject>& n : currentNeedles) {
    engine::GameObject* needle = n.Get();
    if (needle != nullptr && needle->GetComponent<IHandPickup>() == picked) {
      picked->RemovePickupListener(this);
      OnReleaseNeedle(needle);
      // Must leave the loop here: OnReleaseNeedle has erased an entry from the list being walked,
      // which invalidates the iterator.
      return;
    }
  }
}

void BirdDamageable::OnReleaseNeedle(engine::GameObject* needle) {
  auto it = std::find_if(currentNeedles.begin(), currentNeedles.end(),
                         [needle](const engine::Ref<engine::GameObject>& n) { return n.Get() == needle; });
  // The needle leaves the list before the heal so that the floor counts only those remaining. From
  // 4 needles at damage 0.8, the floor drops to 0.6 and the heal of 0.25 / 4 reaches 0.7375, which
  // is enough to recover. With the old floor the damage would stay at 0.8.
  if (it != currentNeedles.end()) currentNeedles.erase(it);
  const int slots = NeedleSlots();
  if (slots > 0) HealDamage(kNeedlePullHeal / static_cast<float>(slots));
  FlyingPetBrain* brain = Brain();
  if (brain == nullptr) return;
  if (BirdAudioEffects* voice = brain->birdAudio.Get()) voice->PlayBirdVoice("bird_pain");
  if (engine::Animator* anim = brain->animator.Get()) anim->SetTrigger("needleremoved");
  if (brain->birdNeedlePullFeathersPrefab) SpawnEffect(brain->birdNeedlePullFeathersPrefab.Get());
}

void BirdDamageable::Update() {
  // The frame number guards against a second call in the same frame, which would regenerate and
  // count time twice.
  if (lastUpdateFrame == engine::Time::frameCount()) return;
  lastUpdateFrame = engine::Time::frameCount();
  FlyingPetBrain* brain = Brain();
  const float dt = engine::Time::deltaTime();
  const BuffableLocalTimers* buffs = brain != nullptr ? brain->buffable.Get() : nullptr;
  const float regen = buffs != nullptr ? buffs->Calculate(0.0f, BuffDefinition::BuffCategory::HEALTHREGEN) : 0.0f;
  if (regen != 0.0f) HealDamage(regen * dt);
  if (brain != nullptr) {
    if (engine::Animator* anim = brain->animator.Get()) anim->SetFloat("health", 1.0f - damage);
  }
  // Tests the damage rather than the latch, so an exhausted bird healed to 0.9 starts its count
  // over. Quitting to the menu resets it too.
  if (damage >= kExhaustedDamage && !QuitToMainMenu::quitting) {
    // Once per stay at full damage: the player is reminded to pull the needles.
    if (fullDamageFor <= kForcedNeedleHintAfter && fullDamageFor + dt > kForcedNeedleHintAfter) {
      HintManager::StopHint(HintManager::BIRDITEMGRAB);
      HintManager::RequestHint(HintManager::NEEDLEPULL, true);
    }
    // Added after the crossing test above, which compares the time before and after this frame;
    // only the frame that passes the limit can match.
    fullDamageFor += dt;
  } else {
    fullDamageFor = 0.0f;
  }
}

void BirdDamageable::Start() {
  const FlyingPetBrain* brain = Brain();
  if (brain == nullptr) {
    engine::Debug::LogError(fmt::format("BirdDamageable on '{}': no FlyingPetBrain on the bird; no needles or effects",
                                        gameObject()->name()),
                            this);
    return;
  }
  // True only for a prefab that is set but has no PooledPrefab, so feather prefabs left unset are
  // not reported.
  const auto noPool = [](const engine::Ref<engine::GameObject>& prefab) {
    return prefab && prefab->GetComponent<PooledPrefab>() == nullptr;
  };
  const struct {
    bool bad;
    const char* field;
    const char* what;
  } checks[] = {
      {noPool(brain->needlePrefab), "needlePrefab", "is not a pooled template; no needles are stuck"},
      {!brain->needleParents.empty() && !brain->needlePrefab, "needlePrefab", "is unset; no needles are stuck"},
      {std::any_of(brain->needleParents.begin(), brain->needleParents.end(),
                   [](const engine::Ref<engine::Transform>& s) { return !s; }),
       "needleParents", "has an empty slot; it never takes a needle"},
      {noPool(brain->birdHurtFeathersPrefab), "birdHurtFeathersPrefab", "is not a pooled template; no hurt feathers"},
      {noPool(brain->birdNeedlePullFeathersPrefab), "birdNeedlePullFeathersPrefab",
       "is not a pooled template; no feathers on a needle pull"},
  };
  for (const auto& c : checks) {
    if (c.bad) {
      engine::Debug::LogError(fmt::format("BirdDamageable on '{}': {} {}", gameObject()->name(), c.field, c.what),
                              this);
    }
  }
}

void BirdDamageable::OnDestroy() {
  for (const engine::Ref<engine::GameObject>& n : currentNeedles) {
    if (engine::GameObject* needle = n.Get()) {
      // A needle may outlive this component, and its pickup must not go on calling a destroyed
      // listener.
      if (IHandPickup* pickup = needle->GetComponent<IHandPickup>()) pickup->RemovePickupListener(this);
    }
  }
}

void BirdDamageable::CheckExhausted() {
  // Between 0.76 and 1 the latch keeps its state: at 0.9 a fresh bird is not exhausted, while an
  // exhausted one stays so. This stops small changes near full damage from flipping it back and
  // forth.
  if (damage < kExhaustedDamage || exhausted) return;
  exhausted = true;
  if (FlyingPetBrain* brain = Brain()) {
    if (engine::Animator* anim = brain->animator.Get()) anim->SetBool("exhausted", true);
  }
  OnBirdExhausted.Invoke();
  HintManager::RequestHint(HintManager::NEEDLEPULL, false);
}

void BirdDamageable::CheckRecovered() {
  if (damage > kRecoveredDamage || !exhausted) return;
  // Cleared before the event goes out, so a handler that heals the bird again finds the latch
  // already open and raises no second event.
  exhausted = false;
  if (FlyingPetBrain* brain = Brain()) {
    if (engine::Animator* anim = brain->animator.Get()) anim->SetBool("exhausted", false);
  }
  OnBirdRecovered.Invoke();
}

bool BirdDamageable::AddNeedle(engine::Transform* slot) {
  FlyingPetBrain* brain = Brain();
  PrefabPools* pools = PrefabPools::instance();
  engine::GameObject* prefab = brain != nullptr ? brain->needlePrefab.Get() : nullptr;
  PooledPrefab* poolTemplate = prefab != nullptr ? prefab->GetComponent<PooledPrefab>() : nullptr;
  if (pools == nullptr || poolTemplate == nullptr) return false;
  PooledPrefab* instance = pools->GetInstance(poolTemplate, slot, false, false);
  if (instance == nullptr) return false;
  engine::Transform* t = instance->transform();
  t->SetLocalPosition(engine::Vector3::zero);
  t->SetLocalRotation(engine::Quaternion::identity);
  // Subscribing is what lets a pull by the player reach OnPickup and take the needle off the list.
  if (IHandPickup* pickup = instance->GetComponent<IHandPickup>()) pickup->AddPickupListener(this);
  currentNeedles.emplace_back(instance->gameObject());
  return true;
}

void BirdDamageable::SpawnEffect(engine::GameObject* prefab) {
  PrefabPools* pools = PrefabPools::instance();
  PooledPrefab* poolTemplate = prefab != nullptr ? prefab->GetComponent<PooledPrefab>() : nullptr;
  // A missing pool or template means no effect, without an error; Start has already logged a
  // template that isn't pooled.
  if (pools == nullptr || poolTemplate == nullptr) return;
  FlyingPetBrain* brain = Brain();
  engine::Transform* parent =
      brain != nullptr && brain->birdBodyEffectsTransform ? brain->birdBodyEffectsTransform.Get() : transform();
  if (PooledPrefab* effect = pools->GetInstance(poolTemplate, parent, true, false)) {
    effect->transform()->SetLocalPosition(engine::Vector3::zero);
  }
}

void BirdDamageable::DestroyNeedle(engine::GameObject* needle) {
  if (needle == nullptr) return;
  if (IHandPickup* pickup = needle->GetComponent<IHandPickup>()) {
    // Unsubscribed before Destroy, so the pickup can't report this removal as a pull by the
    // player.
    pickup->RemovePickupListener(this);
    pickup->Destroy();
    return;
  }
  if (PooledPrefab* pooled = needle->GetComponent<PooledPrefab>(); pooled != nullptr && pooled->MyPrefab) {
    pooled->ReturnToPool();
  } else {
    engine::Object::Destroy(needle);
  }
}

}  // namespace game
