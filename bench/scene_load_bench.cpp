// The cost of the scene loads' "UpdatePreloading" work, which the game's activation budget
// subtracts from its frame: parsing (the frame a load reaches 0.9) and building with the
// callbacks of activation (the frame it is integrated) of scenes of 100 and 1,000 objects with
// wired components, and copying a template of 10 objects (destroyed again at the end of a
// frame every 1,000 copies).
#include <benchmark/benchmark.h>

#include <string>

#include <yaml-cpp/yaml.h>

#include "engine/log/log.h"
#include "engine/object/behaviour.h"
#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_reader.h"

namespace {

class Wired : public engine::Behaviour {
  AERIE_COMPONENT(Wired, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<Wired>& t) {
    t.Field("speed", &Wired::speed);
    t.Field("label", &Wired::label);
    t.Field("next", &Wired::next);
    t.Field("points", &Wired::points);
  }
  float speed = 0;
  std::string label;
  engine::Ref<engine::GameObject> next;
  std::vector<engine::Vector3> points;
};

std::string MakeScene(int objects) {
  std::string text = "objects:\n";
  for (int i = 0; i < objects; ++i) {
    text += fmt::format(
        "  - id: {0}\n    name: Object {0}\n    parent: {1}\n    transform: {{position: [{0}, 0, 1], rotation: [0, 45, 0]}}\n"
        "    components:\n      - type: Wired\n        fields: {{speed: 1.5, label: item, next: {{ref: {2}}}, "
        "points: [[0, 0, 0], [1, 1, 1], [2, 2, 2]]}}\n",
        i, i % 10 == 0 ? std::string("~") : std::to_string(i - i % 10), (i + 1) % objects);
  }
  return text;
}

void BM_BuildScene(benchmark::State& state) {
  engine::Debug::SetPrintLevel(engine::LogType::Exception);
  const engine::ParsedContent content =
      engine::SceneReader::Parse("scenes/bench.yaml", MakeScene(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    state.PauseTiming();
    engine::World::Reset();
    state.ResumeTiming();
    engine::BuiltObjects built = engine::SceneReader::Build("scenes/bench.yaml", content, nullptr);
    engine::SceneReader::Activate(built);
    benchmark::DoNotOptimize(built.objects.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::World::Reset();
}
BENCHMARK(BM_BuildScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The part of the above that only parses the text.
void BM_ParseScene(benchmark::State& state) {
  const std::string text = MakeScene(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(YAML::Load(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTemplate(benchmark::State& state) {
  engine::Debug::SetPrintLevel(engine::LogType::Exception);
  engine::World::Reset();
  engine::ContentLibrary::SetSource("templates/bench.yaml", MakeScene(10));
  engine::GameObject* prefab = engine::ContentLibrary::GetTemplate("bench");
  int made = 0;
  for (auto _ : state) {
    engine::GameObject* copy = engine::Instantiate(prefab);
    benchmark::DoNotOptimize(copy);
    engine::Object::Destroy(copy);
    if (++made % 1000 == 0) {
      state.PauseTiming();
      engine::World::Current().RunFrame();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
  engine::World::Reset();
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
