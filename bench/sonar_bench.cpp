// The bird's sonar sweep over 10,000 hidden things scattered over a 400 m square round the
// bird, with a 12 m sonar radius.
//
// BM_SonarSweep: one frame's sweep (SonarObjectManager::OnUpdate) once every object has been
// checked. With `range(0)` 0 the bird hovers in place, so no object changes state: "allocs per
// frame" stays at none. With 1 the bird flies a 30 m circle at 15 m/s and the objects it
// passes are revealed and hidden again as the sweep reaches them. "checked per frame" is how
// many objects one sweep examines (at most 10, however many there are) and "frames per sweep"
// how many frames a full pass over all of them takes (ceil(n / 10)); "revealed" the objects in
// range at the end.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/loop/time.h"
#include "engine/math/random.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "game/bird/companion/interactables/sonar_object.h"
#include "game/bird/companion/interactables/sonar_object_manager.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "tests/support/allocation_counter.h"

namespace {

constexpr int kObjects = 10000;
constexpr float kHalfSize = 200.0f;
constexpr float kRadius = 12.0f;

struct SonarField {
  game::FlyingPetBrain* bird = nullptr;

  SonarField() {
    engine::World::Reset();
    engine::RandomGenerator rng(7);
    bird = engine::GameObject::Create("bird")->AddComponent<game::FlyingPetBrain>();
    bird->transform()->SetPosition({0, 20, 0});
    for (int i = 0; i < kObjects; ++i) {
      auto* go = engine::GameObject::CreateInactive("hidden");
      go->transform()->SetPosition({rng.Range(-kHalfSize, kHalfSize), 0.0f, rng.Range(-kHalfSize, kHalfSize)});
      auto* sonar = go->AddComponent<game::SonarObject>();
      auto* shown = engine::GameObject::Create("revealed");
      shown->transform()->SetParent(go->transform(), false);
      sonar->activateOnInRange = shown;
      go->SetActive(true);
    }
    game::SonarObjectManager::SetSonarRange(kRadius);
  }
  ~SonarField() { engine::World::Reset(); }
};

void BM_SonarSweep(benchmark::State& state) {
  SonarField field;
  const bool flying = state.range(0) != 0;
  game::SonarObjectManager& sonar = game::SonarObjectManager::instance();
  const int n = static_cast<int>(sonar.sonarObjects.size());
  // Every object once, so that the timed frames see the steady state.
  for (int f = 0; f < n / sonar.CheckPerFrame + 1; ++f) sonar.OnUpdate();
  float angle = 0.0f;
  int64_t checked = 0;
  int64_t frames = 0;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    if (flying) {
      angle += 0.5f / 72.0f;
      field.bird->transform()->SetPosition({std::sin(angle) * 30.0f, 20.0f, std::cos(angle) * 30.0f});
    }
    const int before = sonar.currentIndex;
    sonar.OnUpdate();
    checked += (sonar.currentIndex - before + n) % n;
    ++frames;
  }
  state.counters["allocs per frame"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
  const double perFrame = frames > 0 ? static_cast<double>(checked) / static_cast<double>(frames) : 0.0;
  state.counters["checked per frame"] = perFrame;
  state.counters["frames per sweep"] = perFrame > 0.0 ? std::ceil(n / perFrame) : 0.0;
  state.counters["objects"] = n;
  int revealed = 0;
  for (const auto& ref : sonar.sonarObjects) revealed += ref->inRange ? 1 : 0;
  state.counters["revealed"] = revealed;
  if (perFrame > sonar.CheckPerFrame) state.SkipWithError("more objects checked in a frame than allowed");
}
BENCHMARK(BM_SonarSweep)->Arg(0)->Arg(1);

}  // namespace
