#pragma once
// Many getters sharing a small pool in turns. The getters of one template share a record;
// while they outnumber the pool, the record serves one set of pool-sized getters at a time
// and moves on to the next set every interval, each served getter stealing the instance of
// the previous set's getter that took it longest ago.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/pools/get_pooled_prefab_base.h"
#include "game/core/timers/timer_manager.h"

namespace game {

class GetPooledPrefabRoundRobin : public GetPooledPrefabBase {
  AERIE_COMPONENT(GetPooledPrefabRoundRobin, GetPooledPrefabBase)

 public:
  static void Describe(engine::TypeBuilder<GetPooledPrefabRoundRobin>& t);

  static constexpr size_t kRecordSlots = 16;
  static constexpr size_t kGettersPerRecord = 32;

  struct RoundRobinData : TimerManager::ITimerAction {
    engine::Ref<PooledPrefab> prefab;
    int32_t totalInstances = 0;
    std::vector<engine::Ref<GetPooledPrefabRoundRobin>> list;
    bool updating = false;
    int32_t currentSetIndex = 0;
    float interval = 0.0f;

    // Full sets of pool-sized getters among the enabled ones.
    int32_t Sets() const;
    void OnTimer() override;
  };

  // The shared records, one per template, kept for the whole run.
  static std::vector<std::unique_ptr<RoundRobinData>>& roundRobinList();

  float interval = 0.0f;
  int32_t roundRobinListIndex = -1;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  RoundRobinData* Record() const;
};

}  // namespace game
