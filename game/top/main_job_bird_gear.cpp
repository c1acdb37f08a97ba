// The main job's watch on the bird's gear and what it finds: the gear worn per socket and each
// change of it, each dig the bird finished, each buried thing its sonar revealed, which bird is
// the current one and each switch, and, on a second play of the slot, what that visit loaded.
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "game/bird/companion/equipment/bird_equipment.h"
#include "game/bird/companion/equipment/bird_equipment_manager.h"
#include "game/bird/companion/equipment/pet_switcher.h"
#include "game/bird/companion/interactables/landed_interaction_dig_base.h"
#include "game/bird/companion/interactables/sonar_object.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/top/main_job.h"

namespace game {

namespace {

const char* SocketName(int socket) {
  static const char* const names[] = {"HEAD",        "JAW",         "SPINE",       "RIGHTCLAW43", "RIGHTCLAW33",
                                      "RIGHTCLAW23", "RIGHTCLAW13", "LEFTCLAW43",  "LEFTCLAW33",  "LEFTCLAW23",
                                      "LEFTCLAW13",  "NOSE",        "SCARFSPINE2", "SCARFNECK",   "TRANSFORMATION",
                                      "RIGHTANKLE",  "LEFTANKLE",   "EYE1",        "ITEM01",      "ITEM02",
                                      "ITEM03",      "HAT01",       "MATERIALS",   "MOUSTACHE"};
  return socket >= 0 && socket < BirdEquipment::MAX ? names[socket] : "?";
}

const char* BirdTypeName(PetSwitcher::BirdType t) {
  switch (t) {
    case PetSwitcher::ADULT: return "grown bird";
    case PetSwitcher::BABY: return "hatchling";
    case PetSwitcher::MAX: break;
  }
  return "no bird";
}

// "HAT01 Bird Hat (bird_hat)" for each occupied socket of the bird's manager, or "nothing".
std::string WornGear(const FlyingPetBrain* bird) {
  const BirdEquipmentManager* manager = bird != nullptr ? BirdEquipmentManager::Of(bird) : nullptr;
  if (manager == nullptr) return "no equipment manager";
  std::string out;
  for (int s = 0; s < BirdEquipment::MAX; ++s) {
    const BirdEquipment* gear = manager->GetEquipment(static_cast<BirdEquipment::BirdEquipSocket>(s));
    if (gear == nullptr) continue;
    out += fmt::format("{}{} {} ({})", out.empty() ? "" : ", ", SocketName(s), gear->gameObject()->name(),
                       gear->InventoryItemName());
  }
  return out.empty() ? "nothing" : out;
}

std::string CurrentBird() {
  const PetSwitcher* switcher = PetSwitcher::instance.Get();
  return switcher != nullptr ? BirdTypeName(switcher->CurrentBirdType()) : "no switcher";
}

}  // namespace

void MainJob::SampleBirdGear() {
  const int frame = engine::Time::frameCount();
  // A play that does not follow the last sampled frame is a new visit of the slot.
  if (frame != lastGearFrame_ + 1) {
    ++gear_.plays;
    playStartFrame_ = frame;
  }
  lastGearFrame_ = frame;
  const FlyingPetBrain* brain = FlyingPetBrain::pet.Get();
  gear_.sampled = true;

  // The current bird, and each switch.
  const std::string bird = CurrentBird();
  if (gear_.birds.empty() || gear_.birds.back().what != bird) gear_.birds.push_back({frame, bird});

  // The current bird's gear, and each change of it.
  const std::string worn = WornGear(brain);
  if (gear_.worn.empty() || gear_.worn.back().what != worn) gear_.worn.push_back({frame, worn});

  // Digs finished and sonar reveals, each once per object and play.
  for (const LandedInteractionDigBase* dig : engine::Object::FindObjectsOfType<LandedInteractionDigBase>()) {
    const bool known = std::any_of(digsSeen_.begin(), digsSeen_.end(), [&](const auto& r) { return r.Get() == dig; });
    if (dig->finishedDig() && !known) {
      digsSeen_.emplace_back(const_cast<LandedInteractionDigBase*>(dig));
      gear_.digs.push_back({frame, dig->gameObject()->name()});
    }
  }
  for (const SonarObject* sonar : engine::Object::FindObjectsOfType<SonarObject>()) {
    const bool known =
        std::any_of(revealsSeen_.begin(), revealsSeen_.end(), [&](const auto& r) { return r.Get() == sonar; });
    if (sonar->inRange && !known) {
      revealsSeen_.emplace_back(const_cast<SonarObject*>(sonar));
      gear_.reveals.push_back({frame, sonar->gameObject()->name()});
    }
  }

  // A later visit: what it loaded, read a second into it (the slot's objects are back by then):
  // the current bird and what each bird wears.
  if (gear_.plays > 1 && gear_.revisit.empty() && frame - playStartFrame_ >= 72) {
    gear_.revisit = bird;
    if (const PetSwitcher* switcher = PetSwitcher::instance.Get()) {
      for (size_t i = 0; i < switcher->birds.size(); ++i) {
        gear_.revisit += fmt::format("; {} wears {}", BirdTypeName(static_cast<PetSwitcher::BirdType>(i)),
                                     WornGear(switcher->birds[i].Get()));
      }
    }
    gear_.revisitFrame = frame;
  }
}

}  // namespace game
