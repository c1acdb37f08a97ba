/*
 * Sets up the world that the pool tests share and gives them short helpers over it. A test picks
 * templates, turns them into entries and builds its pools from these; the parking transforms are
 * null until it has done so. The reading helpers look at the pools' own lists, so checks see the
 * state the pools work from.
 */
#pragma once
// A fixture for the pool tests: a kept scene holding the pools (build index 0) and two level
// scenes (1 and 2) whose objects serve as parents; templates given as YAML.

#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_test_fixture.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/pools/prefab_pools.h"

namespace game::pool_test {

// Counts the wake-ups of a pooled instance.
class WakeCounter : public engine::Behaviour {
  AERIE_COMPONENT(WakeCounter, engine::Behaviour)

 public:
  // Stays 0 while the instance has not yet been under an active parent, which is how a test tells
  // a sleeping copy from a prewarmed one.
  int awakes = 0;
  int enables = 0;

 protected:
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
};

class PoolTest : public engine::SceneTestFixture {
 protected:
  void SetUp() override {
    engine::Time::SetSimulatedFrameRate(10.0f);
    AddScene("persistent", "objects: []\n");
    // Spot stands at (1, 2, 3) and Child is offset from it by (0, 1, 0), so Child's world position
    // is (1, 3, 3).
    AddScene("level",
             "objects:\n  - {id: 1, name: Spot, transform: {position: [1, 2, 3]}}\n"
             "  - {id: 2, name: Child, parent: 1, transform: {position: [0, 1, 0]}}\n");
    AddScene("other", "objects:\n  - {id: 1, name: Far}\n");
    AddTemplate("Spark",
                "objects:\n  - {id: 1, name: Spark, components: [{type: PooledPrefab}, {type: WakeCounter}]}\n");
    AddTemplate("Ember",
                "objects:\n  - {id: 1, name: Ember, components: [{type: PooledPrefab, fields: {lifetime: 2}}]}\n");
    // Bones hangs under Rig and so moves out with the animator when the instance is parked, while
    // Body stays under the root.
    AddTemplate("Critter", R"(objects:
  - id: 1
    name: Critter
    components:
      - type: PooledPrefab
        fields: {animators: [{ref: 2}], animatorRootBones: [{ref: 3}], animatorRenderers: [{ref: 4}]}
  - {id: 2, name: Rig, parent: 1, components: [{type: Animator}]}
  - {id: 3, name: Bones, parent: 2}
  - {id: 4, name: Body, parent: 1, components: [{type: Renderer}]}
)");
    persistent = Load("persistent");
    level = Load("level");
    other = Load("other");
    spot = Find(level, "Spot")->transform();
    far = Find(other, "Far")->transform();
  }

  // Gives the component on the template itself, which is the key the pools are looked up by.
  static PooledPrefab* Template(const char* name) {
    return engine::ContentLibrary::GetTemplate(name)->GetComponent<PooledPrefab>();
  }

  // Pools built as the kept scene creates them: inactive content, then woken.
  PrefabPools* MakePools(const std::vector<PrefabPoolData::PoolInfo>& entries) {
    auto* data = new PrefabPoolData();
    data->prefabs = entries;
    auto* holder = MakeInactiveObject("Pools");
    parked = MakeObject("Parked", holder)->transform();
    parked->gameObject()->SetActive(false);
    parkedAnimators = MakeObject("ParkedAnimators", holder)->transform();
    parkedAnimators->gameObject()->SetActive(false);
    auto* pools = holder->AddComponent<PrefabPools>();
    pools->poolData = data;
    pools->instanceParent = parked;
    pools->animatorParent = parkedAnimators;
    // Awake builds the pools from the fields set above, so the holder may wake only after they are
    // assigned.
    holder->SetActive(true);
    return pools;
  }
  static PrefabPoolData::PoolInfo Entry(PooledPrefab* prefab, int32_t count, bool prewarm = false) {
    PrefabPoolData::PoolInfo info;
    info.prefab = prefab;
    info.instanceCount = count;
    info.prewarm = prewarm;
    return info;
  }
  // The pool's instances in index order.
  static std::vector<PooledPrefab*> Instances(PrefabPools* pools, size_t pool) {
    // A destroyed instance keeps its index and comes out as null.
    std::vector<PooledPrefab*> out;
    for (const auto& r : pools->pools[pool].instances) out.push_back(r.Get());
    return out;
  }
  // Entries of destroyed instances still count until a batch drops them; a scene without a list
  // gives 0.
  static size_t Tracked(PrefabPools* pools, int32_t buildIndex) {
    const auto* list = pools->InstancesOfScene(buildIndex);
    return list != nullptr ? list->size() : 0;
  }

  engine::Scene* persistent = nullptr;
  engine::Scene* level = nullptr;
  engine::Scene* other = nullptr;
  engine::Transform* spot = nullptr;
  engine::Transform* far = nullptr;
  engine::Transform* parked = nullptr;
  engine::Transform* parkedAnimators = nullptr;
};

}  // namespace game::pool_test
