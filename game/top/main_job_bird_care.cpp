// The main job's watch on the care of the bird during play: how long it was stroked, the
// trophies awarded, each peck and each food it ate with the buffs the food gave, its top speed
// as its buffs change it, the handshakes and fist bumps of the right hand, and where the
// player's meat drew its interest.
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "game/bird/companion/feeding/bird_eat_object.h"
#include "game/bird/companion/feeding/player_meat.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/companion/perching/hand_shake_bone.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/brain/i_head_look.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/story/trophies/trophy_manager.h"
#include "game/top/main_job.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

namespace {

const char* TrophyName(TrophyManager::TrophyValues t) {
  switch (t) {
    case TrophyManager::INVALID: return "INVALID";
    case TrophyManager::DEFEATSENTRY: return "DEFEATSENTRY";
    case TrophyManager::DESTROYSPIDERSPAWNERWITHSPIDER: return "DESTROYSPIDERSPAWNERWITHSPIDER";
    case TrophyManager::COLLECTALLSEEDS: return "COLLECTALLSEEDS";
    case TrophyManager::BIRDFEDCRAFTEDFOOD: return "BIRDFEDCRAFTEDFOOD";
    case TrophyManager::DEFEATSANDWOLF: return "DEFEATSANDWOLF";
    case TrophyManager::PETBIRDFORTIME: return "PETBIRDFORTIME";
    case TrophyManager::BIRDGRABFROMHAND: return "BIRDGRABFROMHAND";
  }
  return "?";
}

const char* CategoryName(BuffDefinition::BuffCategory c) {
  static const char* const names[] = {"SPEED",    "HEALTHREGEN",     "DAMAGERESISTANCE", "SONARRADIUS",
                                      "DIGSPEED", "SHOCKPROOF",      "DAMAGE",           "DISCOUNT",
                                      "STEALTH",  "SHOWCOLLECTABLES"};
  return c >= 0 && c < BuffDefinition::MAX ? names[c] : "?";
}

// "Berry: SPEED x1.50 for 60 s", or the name alone for food without buffs.
std::string FoodWithBuffs(const BirdEatObject& food) {
  std::string out = food.gameObject()->name();
  const char* sep = ": ";
  for (const CompleteBuffDefinition& b : food.buffs) {
    const BuffDefinition& d = b.definition;
    out += fmt::format("{}{} {}{:.2f} for {:g} s", sep, CategoryName(b.category),
                       d.type == BuffDefinition::MULTIPLY ? "x" : "+", d.amount, b.time);
    sep = ", ";
  }
  return out;
}

}  // namespace

void MainJob::SampleBirdCare() {
  FlyingPetBrain* brain = FlyingPetBrain::pet.Get();
  if (brain == nullptr) return;
  care_.sampled = true;
  const int frame = engine::Time::frameCount();

  // Stroking: its time and each stroke begun.
  const StrokePet* stroke = brain->strokePet.Get();
  const bool stroking = stroke != nullptr && stroke->stroking();
  if (stroking) care_.strokeSeconds += engine::Time::deltaTime();
  if (stroking && !wasStroking_) ++care_.strokes;
  wasStroking_ = stroking;

  // Trophies, in the order awarded.
  const auto& awarded = TrophyManager::instance()->awarded();
  for (size_t i = trophiesSeen_; i < awarded.size(); ++i) care_.trophies.push_back({frame, TrophyName(awarded[i])});
  trophiesSeen_ = awarded.size();

  // Pecks: each start of one, at the peck under way or (a peck that grabs at once) the interest.
  const IHeadLook* look = brain->HeadLook();
  const bool pecking = look != nullptr && look->Pecking();
  if (pecking && !wasPecking_) {
    const PeckTarget* target = look->CurrentPeckTarget();
    const IPetTarget* interest = brain->CurrentInterest();
    const engine::Transform* at = target != nullptr     ? target->transform()
                                  : interest != nullptr ? interest->transform()
                                                        : nullptr;
    care_.pecks.push_back({frame, at != nullptr ? at->gameObject()->name() : "none"});
  }
  wasPecking_ = pecking;

  // Food: watched from its first peck until it is gone (swallowed and removed).
  for (BirdEatObject* food : engine::Object::FindObjectsOfType<BirdEatObject>()) {
    if (!food->gettingPecked) continue;
    const bool known = std::any_of(eaten_.begin(), eaten_.end(), [&](const auto& e) { return e.food.Get() == food; });
    if (!known) eaten_.push_back({engine::Ref<engine::Object>(food), FoodWithBuffs(*food), false});
  }
  for (auto& e : eaten_) {
    const auto* food = static_cast<const BirdEatObject*>(e.food.Get());
    if (e.reported || (food != nullptr && food->gameObject()->activeInHierarchy())) continue;
    e.reported = true;
    care_.foods.push_back({frame, e.what});
  }

  // The top speed of the bird's first flight stats, and each change of it.
  if (const FlyStats* stats = brain->GetComponent<FlyStats>()) {
    const float top = stats->maxSpeedBuffed();
    if (care_.topSpeeds.empty() || top != lastTopSpeed_)
      care_.topSpeeds.push_back({frame, fmt::format("{:.2f} m/s", top)});
    lastTopSpeed_ = top;
  }

  // The right hand's greetings: each handshake and fist bump begun.
  const PlayerToolHand* right = PlayerToolHand::rightHand.Get();
  if (const HandShakeBone* bone = right != nullptr ? right->GetComponent<HandShakeBone>() : nullptr) {
    const HandShakeBone::Mode mode = bone->mode;
    if (static_cast<int>(mode) != lastGreeting_) {
      if (mode == HandShakeBone::Mode::HANDSHAKE) care_.handshakes.push_back(frame);
      if (mode == HandShakeBone::Mode::FISTBUMP) care_.fistBumps.push_back(frame);
      lastGreeting_ = static_cast<int>(mode);
    }
  }

  // The player's meat as the bird's interest: in the hand, then thrown.
  const IPetTarget* interest = brain->CurrentInterest();
  const char* meat = dynamic_cast<const PlayerMeat*>(interest) != nullptr        ? "in the hand"
                     : dynamic_cast<const PlayerThrowMeat*>(interest) != nullptr ? "thrown"
                                                                                 : nullptr;
  if (meat != nullptr && meat != lastMeat_) care_.meat.push_back({frame, meat});
  lastMeat_ = meat;
}

}  // namespace game
