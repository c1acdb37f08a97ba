#pragma once
// The bird's buff holder. Each of the ten categories keeps a list of buffs; the value of a
// category is its base value times the product of its MULTIPLY amounts plus the sum of its
// ADD amounts, whatever the order they came in. A category holds at most one timed buff: every
// addition first takes the category's timed buff out, so renewing a food buff restarts it.
// The holder keeps the earliest end time of a timed buff per category and overall, so that
// the expiry of timed buffs can skip everything not yet due.
//
// A category outside 0 to 9 is a caller's fault: it is logged and changes nothing (a value
// asked for it is its base value).

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "game/player/damage/buff_definition.h"

namespace game {

class BuffableLocalTimers : public engine::Behaviour {
  AERIE_COMPONENT(BuffableLocalTimers, engine::Behaviour)

 public:
  // A buff held with its times in game seconds since the level loaded; an untimed buff has
  // both at -1.
  struct BuffDefinitionWithTiming {
    BuffDefinition buffDefinition;
    BuffDefinition::BuffCategory category = BuffDefinition::SPEED;
    float startTime = -1.0f;
    float endTime = -1.0f;

    friend bool operator==(const BuffDefinitionWithTiming& a, const BuffDefinitionWithTiming& b) {
      return a.buffDefinition == b.buffDefinition && a.category == b.category && a.startTime == b.startTime &&
             a.endTime == b.endTime;
    }
  };
  using BuffList = std::vector<BuffDefinitionWithTiming>;
  static constexpr int kCategories = BuffDefinition::MAX;

  BuffableLocalTimers();

  // An untimed buff: AddTimedBuff with time -1.
  void AddBuff(BuffDefinition::BuffCategory category, BuffDefinition definition);
  // Replaces the category's timed buff (if any) and adds this one, timed when `time` is
  // positive and finite, otherwise untimed.
  void AddTimedBuff(BuffDefinition::BuffCategory category, BuffDefinition definition, float time);
  // Removes the first untimed buff with this definition; a timed buff is never matched.
  void RemoveBuff(BuffDefinition::BuffCategory category, BuffDefinition definition);
  void RemoveAllBuffs();
  void RemoveAllBuffs(BuffDefinition::BuffCategory category);
  // The category's list, or none for a category outside 0 to 9.
  const BuffList* GetBuffs(BuffDefinition::BuffCategory category) const;
  float Calculate(float baseValue, BuffDefinition::BuffCategory category) const;

  bool UIDirty() const { return uiDirty_; }
  void SetUIDirty(bool dirty) { uiDirty_ = dirty; }

  // One list per category, created up front with room for 9 buffs.
  std::array<BuffList, kCategories> buffs;
  std::array<float, kCategories> nextBuffExpireTimes;
  float nextBuffExpireTime = std::numeric_limits<float>::infinity();

 protected:
  void OnEnable() override { uiDirty_ = true; }

 private:
  bool ValidCategory(BuffDefinition::BuffCategory category, const char* operation) const;

  bool uiDirty_ = true;
};

}  // namespace game
