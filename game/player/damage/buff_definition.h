#pragma once
// One modifier of one of the ten buffable game values: added to the value, or multiplying it.
// Items, food and the bird's interactions carry them as tuning data.

#include <cstdint>

#include "engine/object/type_info.h"

namespace game {

class BuffDefinition {
  AERIE_STRUCT(BuffDefinition)
  static void Describe(engine::TypeBuilder<BuffDefinition>& t) {
    t.Field("type", &BuffDefinition::type);
    t.Field("amount", &BuffDefinition::amount);
  }

  enum BuffType : int32_t { ADD = 0, MULTIPLY = 1 };
  // The game values a buff can modify, with the base value each consumer passes: the bird's
  // flight speed and turn rate (the stat itself), health regeneration (0), damage resistance
  // (1), sonar radius (0), dig speed (0), shock proofing (0), attack damage (0), the vendors'
  // discount (1 or the price), stealth (1) and showing collectables (0). MAX counts them.
  enum BuffCategory : int32_t {
    SPEED = 0,
    HEALTHREGEN = 1,
    DAMAGERESISTANCE = 2,
    SONARRADIUS = 3,
    DIGSPEED = 4,
    SHOCKPROOF = 5,
    DAMAGE = 6,
    DISCOUNT = 7,
    STEALTH = 8,
    SHOWCOLLECTABLES = 9,
    MAX = 10,
  };

  BuffDefinition() = default;
  BuffDefinition(BuffType t, float a) : type(t), amount(a) {}

  friend bool operator==(const BuffDefinition& a, const BuffDefinition& b) {
    return a.type == b.type && a.amount == b.amount;
  }

  BuffType type = ADD;
  float amount = 0.0f;
};

}  // namespace game
