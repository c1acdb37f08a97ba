/*
 * Shares a pool among more getters than it has instances. Awake finds or creates the record for
 * the getter's template, and OnEnable and OnDisable add the getter to its list and take it out.
 * While the list holds at least one full set, a repeating timer on the record moves to the next
 * set and lets its getters steal instances. Below one full set, getters simply take an instance
 * when enabled.
 */
#include "game/core/pools/get_pooled_prefab_round_robin.h"

#include <algorithm>

#include "engine/object/world.h"
#include "game/core/containers/list_utility.h"
#include "game/core/pools/prefab_pools.h"

namespace game {

using ExtensionMethods::ListUtility::RemoveSwapAt;

namespace {
// Records are held by pointer because timers keep a raw pointer to them: growth of the vector must
// not move a record.
std::vector<std::unique_ptr<GetPooledPrefabRoundRobin::RoundRobinData>>& Records() {
  static std::vector<std::unique_ptr<GetPooledPrefabRoundRobin::RoundRobinData>> records = [] {
    std::vector<std::unique_ptr<GetPooledPrefabRoundRobin::RoundRobinData>> r;
    r.reserve(GetPooledPrefabRoundRobin::kRecordSlots);
    return r;
  }();
  return records;
}
// A fresh World starts without records (their timers are gone with the old one).
const int resetHook = engine::World::AddResetHook([] { Records().clear(); });
}  // namespace

void GetPooledPrefabRoundRobin::Describe(engine::TypeBuilder<GetPooledPrefabRoundRobin>& t) {
  t.Field("interval", &GetPooledPrefabRoundRobin::interval);
}

std::vector<std::unique_ptr<GetPooledPrefabRoundRobin::RoundRobinData>>& GetPooledPrefabRoundRobin::roundRobinList() {
  return Records();
}

int32_t GetPooledPrefabRoundRobin::RoundRobinData::Sets() const {
  // Integer division drops the incomplete set: 9 getters on 4 instances give 2 sets, and the
  // getter at index 8 gets no turn while the list stays like that. Zero instances give 0 sets.
  return totalInstances > 0 ? static_cast<int32_t>(list.size()) / totalInstances : 0;
}

void GetPooledPrefabRoundRobin::RoundRobinData::OnTimer() {
  const int32_t sets = Sets();
  if (sets != 0) {
    // The modulo also brings the index back into range after the list shrank: from index 2 with 2
    // sets left, 3 % 2 gives set 1.
    currentSetIndex = (currentSetIndex + 1) % sets;
    TimerManager::AddTimer(interval, static_cast<TimerManager::ITimerAction*>(this));
  } else {
    // Too few getters for a set: the timer is not armed again, and the loop below serves whoever
    // is left from index 0.
    currentSetIndex = 0;
    updating = false;
  }
  const size_t begin = static_cast<size_t>(currentSetIndex) * static_cast<size_t>(totalInstances);
  const size_t end = std::min(list.size(), begin + static_cast<size_t>(totalInstances));
  // `end` was computed before any removal, so the list's current size is checked as well.
  for (size_t i = begin; i < end && i < list.size();) {
    GetPooledPrefabRoundRobin* getter = list[i].Get();
    if (getter == nullptr) {
      RemoveSwapAt(list, static_cast<int>(i));  // visit the getter swapped in
      continue;
    }
    if (getter->instance.Get() == nullptr) getter->GetPooledPrefab();
    ++i;
  }
}

GetPooledPrefabRoundRobin::RoundRobinData* GetPooledPrefabRoundRobin::Record() const {
  auto& records = Records();
  // The index is -1 until Awake has run, and the records can be cleared by a world reset.
  if (roundRobinListIndex < 0 || static_cast<size_t>(roundRobinListIndex) >= records.size()) return nullptr;
  return records[static_cast<size_t>(roundRobinListIndex)].get();
}

void GetPooledPrefabRoundRobin::Awake() {
  // Turns depend on both settings: a getter must keep its instance until it is disabled or robbed,
  // and must be able to rob others.
  despawnMode = DespawnMode::ONDISABLE;
  stealInstance = true;
  auto& records = Records();
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i]->prefab == prefab) {
      roundRobinListIndex = static_cast<int32_t>(i);
      return;
    }
  }
  auto record = std::make_unique<RoundRobinData>();
  record->prefab = prefab;
  const PrefabPools* pools = PrefabPools::instance();
  // Read once, when the template's first getter wakes. Without pools it is 0, so no turns are
  // started.
  record->totalInstances = pools != nullptr ? pools->CalculateMaxInstances(prefab.Get()) : 0;
  record->list.reserve(kGettersPerRecord);
  records.push_back(std::move(record));
  roundRobinListIndex = static_cast<int32_t>(records.size() - 1);
}

void GetPooledPrefabRoundRobin::OnEnable() {
  RoundRobinData* record = Record();
  if (record == nullptr) return;
  record->list.emplace_back(this);
  // Counted after joining the list. On a pool of 4 the first three getters take at once, and the
  // fourth completes a set and starts the timer without taking; it is served when its set comes
  // up.
  if (record->Sets() < 1) {
    GetPooledPrefab();
  } else if (!record->updating) {
    record->updating = true;
    // The getter that starts the turns sets the pace for the whole record.
    record->interval = interval;
    TimerManager::AddTimer(record->interval, static_cast<TimerManager::ITimerAction*>(record));
  }
}

void GetPooledPrefabRoundRobin::OnDisable() {
  if (RoundRobinData* record = Record()) {
    for (size_t i = 0; i < record->list.size(); ++i) {
      if (record->list[i].Unchecked() == this) {
        // The last getter moves into the freed slot, so the order of turns can change.
        RemoveSwapAt(record->list, static_cast<int>(i));
        break;
      }
    }
  }
  ReturnToPool();
  if (spawnOnce) RemoveSelf();
}

}  // namespace game
