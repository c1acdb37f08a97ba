/*
 * Activates the bird asked for, puts the other away and carries damage and needles across.
 * Start-up, loading, the debug call and outside callers all go through SwitchBirdType, which takes
 * the outgoing bird from the shared FlyingPetBrain::pet and tells the listeners last. Awake
 * publishes the instance and brings the grown bird before Start lets a saved record replace it.
 * The flag switchedOrLoaded is set by each switch or saved value and cleared after a fresh start,
 * so it tells a new game from one under way.
 */
#include "game/bird/companion/equipment/pet_switcher.h"

#include <fmt/format.h>

#include <optional>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/quaternion.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/pools/prefab_pools.h"
#include "game/core/save/game_save.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

namespace {

const char* TypeName(int type) {
  switch (type) {
    case PetSwitcher::ADULT: return "ADULT";
    case PetSwitcher::BABY: return "BABY";
    default: return "MAX";
  }
}

// What the outgoing bird hands over to the incoming one.
struct Health {
  float damage = 0.0f;
  int needles = 0;
};

}  // namespace

void PetSwitcher::Describe(engine::TypeBuilder<PetSwitcher>& t) {
  t.Field("birds", &PetSwitcher::birds, engine::kAuthored | engine::kArray);
  t.Field("disappearEffectPrefab", &PetSwitcher::disappearEffectPrefab);
  t.Field("disappearSound", &PetSwitcher::disappearSound);
  t.Field("petSwitchNotifies", &PetSwitcher::petSwitchNotifies, engine::kAuthored | engine::kArray);
  t.Field("guid", &PetSwitcher::guid);
  t.Property(kSaveBirdTypeField, &PetSwitcher::SaveBirdType, &PetSwitcher::SetSaveBirdType, GameSave::SaveElement);
  t.Method("DebugSetNextBirdType", &PetSwitcher::DebugSetNextBirdType);
}

FlyingPetBrain* PetSwitcher::Bird(BirdType type) const {
  const auto index = static_cast<size_t>(type);
  // A type beyond the list and an empty entry both give null, so callers must check.
  return type >= ADULT && index < birds.size() ? birds[index].Get() : nullptr;
}

PetSwitcher::BirdType PetSwitcher::CurrentBirdType() const {
  // The first active bird in type order wins. A bird under an inactive parent does not count, and
  // MAX means that none is active.
  for (size_t i = 0; i < birds.size() && i < static_cast<size_t>(MAX); ++i) {
    const FlyingPetBrain* bird = birds[i].Get();
    if (bird != nullptr && bird->gameObject()->activeInHierarchy()) return static_cast<BirdType>(i);
  }
  return MAX;
}

void PetSwitcher::SwitchBirdType(BirdType newType, engine::Transform* position, FlyToTarget* landTarget, bool poofBird,
                                 bool keepRotation) {
  switchedOrLoaded = true;
  FlyingPetBrain* current = FlyingPetBrain::pet.Get();
  // Taken before the loop below, which may put the outgoing bird away. With no outgoing bird,
  // keepRotation falls back to identity.
  const engine::Quaternion rotation =
      keepRotation && current != nullptr ? current->transform()->rotation() : engine::Quaternion::identity;
  if (poofBird && current != nullptr) Poof(current);

  std::optional<Health> carried;
  if (current != nullptr) {
    if (BirdDamageable* health = current->damageable.Get()) {
      // Copied before ClearAll wipes the record: a bird with damage 0.5 and 2 needles is left with
      // none, and the incoming bird gets SetDamage(0.5, 2).
      carried = Health{health->damageTaken(), health->needleCount()};
      health->ClearAll();
    }
  }

  // MAX is exempt because it asks for no bird: the loop then only puts active ones away. A missing
  // bird does not end the call either, so the active one still goes.
  if (newType != MAX && Bird(newType) == nullptr) {
    engine::Debug::LogError(
        fmt::format("PetSwitcher '{}': birds has no bird for {}; no bird is activated", name(), TypeName(newType)),
        this);
  }
  // The grown bird first, then the hatchling: switching to the hatchling puts the grown bird
  // away before the hatchling comes, switching back brings the grown bird first.
  for (size_t i = 0; i < birds.size() && i < static_cast<size_t>(MAX); ++i) {
    FlyingPetBrain* bird = birds[i].Get();
    if (bird == nullptr) continue;
    const bool active = bird->gameObject()->activeInHierarchy();
    if (static_cast<BirdType>(i) == newType) {
      if (active) continue;
      if (keepRotation) {
        bird->ActivateBird(position, rotation, landTarget);
      } else {
        bird->ActivateBird(position, landTarget);
      }
      // Empty when there was no outgoing bird or it had no damageable; the incoming bird's damage
      // is then left alone.
      if (carried) {
        if (BirdDamageable* health = bird->damageable.Get()) health->SetDamage(carried->damage, carried->needles);
      }
    } else if (active) {
      bird->DeactivateBird();
    }
  }
  NotifyListeners();
}

void PetSwitcher::Poof(const FlyingPetBrain* outgoing) const {
  const engine::Transform* at = outgoing->transform();
  // A paused game shows no puff; the sound still plays.
  if (engine::Time::deltaTime() > 0.0f) {
    PrefabPools* pools = PrefabPools::instance();
    PooledPrefab* effect = disappearEffectPrefab.Get();
    if (pools != nullptr && effect != nullptr) {
      if (PooledPrefab* puff = pools->GetInstance(effect, nullptr, true, false)) {
        puff->transform()->SetPositionAndRotation(at->position(), at->rotation());
      }
    }
  }
  if (!disappearSound.empty()) {
    platform::audio_middleware::SonavixAudio::PlaySound3DAtVector3AndForget(disappearSound, at->position(), 1.0f);
  }
}

void PetSwitcher::NotifyListeners() {
  // The size and entry are read afresh on each pass, so a listener may add to the list while being
  // told. Empty entries and those that are no INotifyPetSwitch are skipped.
  for (size_t i = 0; i < petSwitchNotifies.size(); ++i) {
    if (auto* listener = dynamic_cast<INotifyPetSwitch*>(petSwitchNotifies[i].Get())) listener->OnPetSwitch();
  }
}

void PetSwitcher::SwitchToGrownBird() {
  FlyingPetBrain* grown = Bird(ADULT);
  if (grown == nullptr) {
    engine::Debug::LogError(fmt::format("PetSwitcher '{}': birds has no grown bird to start with", name()), this);
    return;
  }
  // Its own transform serves as the position, so the grown bird starts where the scene put it.
  SwitchBirdType(ADULT, grown->transform(), nullptr, false, false);
}

void PetSwitcher::SetSaveBirdType(int value) {
  // Set before the value is checked, so even a refused value or MAX counts as loaded and keeps the
  // new-game hatchling from coming.
  switchedOrLoaded = true;
  if (value < ADULT || value > MAX) {
    engine::Debug::LogError(fmt::format("PetSwitcher '{}': saved {} {} is no bird type; the birds stay as they are",
                                        name(), kSaveBirdTypeField, value),
                            this);
    return;
  }
  // 2: neither bird was active when the game was saved; the birds stay as they are.
  if (value == MAX) return;
  FlyingPetBrain* grown = Bird(ADULT);
  // Either bird is placed at the grown bird's transform; a saved 1 thus brings the hatchling to
  // where the grown bird stands.
  SwitchBirdType(static_cast<BirdType>(value), grown != nullptr ? grown->transform() : nullptr, nullptr, false, false);
}

void PetSwitcher::DebugSetNextBirdType() {
  // When neither bird is active, CurrentBirdType gives MAX and the grown bird comes next.
  const BirdType next = CurrentBirdType() == ADULT ? BABY : ADULT;
  FlyingPetBrain* current = FlyingPetBrain::pet.Get();
  engine::Transform* at = current != nullptr ? current->transform() : nullptr;
  if (at == nullptr) {
    if (FlyingPetBrain* grown = Bird(ADULT)) at = grown->transform();
  }
  FlyToTarget* perch = nullptr;
  if (current != nullptr) {
    // The incoming bird inherits the perch only if the landing place has a FlyToTarget; otherwise
    // it gets no land target.
    if (engine::Transform* landedAt = current->LandedAt()) perch = landedAt->GetComponent<FlyToTarget>();
  }
  SwitchBirdType(next, at, perch, false, false);
}

void PetSwitcher::Awake() {
  instance = this;
  SwitchToGrownBird();
  // Must come after the switch, which sets the flag; otherwise each new game would look already
  // switched.
  switchedOrLoaded = false;
}

void PetSwitcher::Start() {
  if (guid.IsEmpty()) {
    engine::Debug::LogError(
        fmt::format("PetSwitcher '{}': no guid; which bird is active is neither loaded nor saved", name()), this);
    return;
  }
  GameSave::AddClassType(StaticType());
  GameSave::AddSaveObject(this);
  // Runs after Awake's switch, so a saved type passed to SetSaveBirdType has the last word.
  GameSave::Load(guidBytes(), *this, guidBase64());
  GameSave::AddReload(this);
  registeredForSaves = true;
}

void PetSwitcher::OnDestroy() {
  // Without a guid Start registers nothing, so there is nothing to take back.
  if (registeredForSaves) {
    GameSave::RemoveSaveObject(this);
    GameSave::RemoveReload(this);
  }
  // Another switcher that woke later may have taken over the instance, and must keep it.
  if (instance.Get() == this) instance.Reset();
}

void PetSwitcher::Reload() {
  // Done before loading, because the load may switch birds and the held object belongs to the bird
  // that is out now.
  if (FlyingPetBrain* current = FlyingPetBrain::pet.Get()) current->DestroyHeldObject();
  if (GameSave::Load(guidBytes(), *this, guidBase64())) return;
  // A slot without a record is a new game: it starts as a fresh one does.
  SwitchToGrownBird();
  switchedOrLoaded = false;
}

}  // namespace game
