/*
 * Keeps buffs in one list per category and folds a list into a single value on request. Adding
 * goes through one path, AddTimedBuff, which drops the old timed entry, lowers the expiry times
 * and appends the new entry. Calculate only reads the lists and never looks at the clock, so a
 * timed buff counts for as long as it stays in its list. Calls that index the arrays check the
 * category first, and changes to the lists raise the UI flag.
 */
#include "game/player/damage/buffable_local_timers.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/loop/time.h"

namespace game {

namespace {
constexpr float kNever = std::numeric_limits<float>::infinity();
}  // namespace

BuffableLocalTimers::BuffableLocalTimers() {
  for (BuffList& list : buffs) list.reserve(9);
  // The array has no initialiser of its own. Infinity stands for no expiry, so the first timed
  // buff's end always compares lower.
  nextBuffExpireTimes.fill(kNever);
}

bool BuffableLocalTimers::ValidCategory(BuffDefinition::BuffCategory category, const char* operation) const {
  if (category >= 0 && category < kCategories) return true;
  engine::Debug::LogErrorFormat("BuffableLocalTimers {} on {}: category {} is not one of the {} buff categories",
                                operation, name(), static_cast<int>(category), kCategories);
  return false;
}

void BuffableLocalTimers::AddBuff(BuffDefinition::BuffCategory category, BuffDefinition definition) {
  AddTimedBuff(category, definition, -1.0f);
}

void BuffableLocalTimers::AddTimedBuff(BuffDefinition::BuffCategory category, BuffDefinition definition, float time) {
  if (!ValidCategory(category, "AddTimedBuff")) return;
  const float now = engine::Time::timeSinceLevelLoad();
  float start = now;
  float end = now;
  // NaN passes the first test because its comparisons are false; the isfinite test then makes it
  // untimed.
  if (time <= 0.0f || !std::isfinite(time)) {
    start = end = -1.0f;
  } else {
    end = now + time;
  }
  BuffList& list = buffs[static_cast<size_t>(category)];
  for (size_t i = 0; i < list.size();) {
    if (list[i].endTime >= 0.0f) {
      // The last entry fills the gap and i stays put, so the moved entry is tested too. List order
      // may change, which Calculate's result does not depend on.
      list[i] = list.back();
      list.pop_back();
    } else {
      ++i;
    }
  }
  float& slot = nextBuffExpireTimes[static_cast<size_t>(category)];
  // The slot only moves down here: 5 s followed by 10 s leaves it at now + 5, though the first
  // buff is gone. The overall time is no later than the slot, so it needs a look only when the
  // slot drops.
  if (end >= 0.0f && end < slot) {
    slot = end;
    if (end < nextBuffExpireTime) nextBuffExpireTime = end;
  }
  list.push_back(BuffDefinitionWithTiming{definition, category, start, end});
  uiDirty_ = true;
}

void BuffableLocalTimers::RemoveBuff(BuffDefinition::BuffCategory category, BuffDefinition definition) {
  if (!ValidCategory(category, "RemoveBuff")) return;
  BuffList& list = buffs[static_cast<size_t>(category)];
  const BuffDefinitionWithTiming untimed{definition, category, -1.0f, -1.0f};
  for (size_t i = 0; i < list.size(); ++i) {
    // Equality includes both times, so the -1 pair rules out timed entries. Amounts must match
    // exactly.
    if (list[i] == untimed) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  uiDirty_ = true;
}

void BuffableLocalTimers::RemoveAllBuffs() {
  for (BuffList& list : buffs) list.clear();
  nextBuffExpireTimes.fill(kNever);
  nextBuffExpireTime = kNever;
  uiDirty_ = true;
}

void BuffableLocalTimers::RemoveAllBuffs(BuffDefinition::BuffCategory category) {
  if (!ValidCategory(category, "RemoveAllBuffs")) return;
  buffs[static_cast<size_t>(category)].clear();
  nextBuffExpireTimes[static_cast<size_t>(category)] = kNever;
  uiDirty_ = true;
}

// Unlike the other calls, a bad category is not logged here. The pointer is to the holder's own
// list, so later changes show through it.
const BuffableLocalTimers::BuffList* BuffableLocalTimers::GetBuffs(BuffDefinition::BuffCategory category) const {
  if (category < 0 || category >= kCategories) return nullptr;
  return &buffs[static_cast<size_t>(category)];
}

float BuffableLocalTimers::Calculate(float baseValue, BuffDefinition::BuffCategory category) const {
  if (!ValidCategory(category, "Calculate")) return baseValue;
  float product = 1.0f;
  float sum = 0.0f;
  for (const BuffDefinitionWithTiming& buff : buffs[static_cast<size_t>(category)]) {
    if (buff.buffDefinition.type == BuffDefinition::MULTIPLY) {
      product *= buff.buffDefinition.amount;
    } else if (buff.buffDefinition.type == BuffDefinition::ADD) {
      sum += buff.buffDefinition.amount;
    }
  }
  return product * baseValue + sum;
}

}  // namespace game
