// The cost of scene loads on the main thread, which the game's activation budget subtracts
// from its frame, for scenes of 100, 1,000 and 10,000 objects with wired components:
//   - BM_YamlLibraryLoad: yaml-cpp's own load of the text, nothing else;
//   - BM_ParseSceneText: the scene reader's whole parse, text to the parsed content a build
//     starts from (what a load's worker job does);
//   - BM_BuildScene: building parsed content into objects with the callbacks of activation
//     (the main thread's work in the frame a load is integrated);
//   - BM_AsyncSceneLoad: a whole asynchronous load through the scene manager, frames paced to
//     72 Hz of the wall clock as the app's real-time mode paces them. Its time is the load's
//     wall time; `mainMsMax` is the longest main-thread frame (the time spent in RunFrame)
//     among the frames of a load, against the game's activation budget of 1.5 ms
//     (`budgetRatio`, above 1 when a frame overruns it), split into `buildMsMax`, the longest
//     frame before the last (where the scene is built a share at a time), and `lastMs`, the
//     frame that builds the last share and wakes every object; `frames` is how many frames a
//     load took (all averaged over the loads). The machine is shared, and a frame the main
//     thread was taken off its processor for looks long: `mainCpuMsMax`, `buildCpuMsMax` and
//     `lastCpuMs` are the same frames in the main thread's own processor time;
//   - BM_AsyncSceneLoadSimulated: the same with simulated time, where every job of a frame
//     completes by the frame's end, so the main thread waits for what the workers have not
//     finished;
// and copying a template of 10 objects (destroyed again at the end of a frame every 1,000
// copies).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <yaml-cpp/yaml.h>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/behaviour.h"
#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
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

// The main-thread time a frame may give the preloading step's work.
constexpr double kActivationBudgetMs = 1.5;

// The processor time of the calling thread.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void SceneSizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

void BM_YamlLibraryLoad(benchmark::State& state) {
  const std::string text = MakeScene(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(YAML::Load(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_YamlLibraryLoad)->Apply(SceneSizes);

void BM_ParseSceneText(benchmark::State& state) {
  const std::string text = MakeScene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine::ParsedContent content = engine::SceneReader::Parse("scenes/bench.yaml", text);
    benchmark::DoNotOptimize(content.doc());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseSceneText)->Apply(SceneSizes);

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
BENCHMARK(BM_BuildScene)->Apply(SceneSizes);

// Loads the scene asynchronously from a fresh World, frames paced to the simulated frame rate
// of the wall clock (a frame that overruns is followed at once by the next).
void AsyncLoad(benchmark::State& state, engine::TimeMode mode) {
  using Clock = std::chrono::steady_clock;
  engine::Debug::SetPrintLevel(engine::LogType::Exception);
  const std::string text = MakeScene(static_cast<int>(state.range(0)));
  double mainMaxSum = 0, buildMaxSum = 0, lastSum = 0, mainCpuMaxSum = 0, buildCpuMaxSum = 0, lastCpuSum = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    engine::World::Reset();
    engine::ContentLibrary::SetSource("scenes/bench.yaml", text);
    engine::ContentLibrary::SetBuildList({"bench"});
    engine::Time::SetMode(mode);
    engine::World& world = engine::World::Current();
    const auto frameTime = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / engine::Time::simulatedFrameRate()));
    // The load is requested between frames: its parse job has no frame of its own to overlap
    // (a request made during a frame gives the job the rest of that frame as well).
    world.RunFrame();
    const auto start = Clock::now();
    auto next = start;
    double mainMax = 0, buildMax = 0, last = 0, mainCpuMax = 0, buildCpuMax = 0, lastCpu = 0;
    engine::AsyncOperationPtr op = engine::SceneManager::LoadSceneAsync("bench", engine::LoadSceneMode::Additive);
    while (!op->isDone()) {
      const auto frameStart = Clock::now();
      const double cpuStart = ThreadCpuMs();
      world.RunFrame();
      const double cpuMs = ThreadCpuMs() - cpuStart;
      const auto frameEnd = Clock::now();
      const double ms = std::chrono::duration<double, std::milli>(frameEnd - frameStart).count();
      mainMax = std::max(mainMax, ms);
      mainCpuMax = std::max(mainCpuMax, cpuMs);
      if (op->isDone()) {
        last = ms;
        lastCpu = cpuMs;
      } else {
        buildMax = std::max(buildMax, ms);
        buildCpuMax = std::max(buildCpuMax, cpuMs);
      }
      ++frames;
      next = std::max(next + frameTime, frameEnd);
      std::this_thread::sleep_until(next);
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    mainMaxSum += mainMax;
    buildMaxSum += buildMax;
    lastSum += last;
    mainCpuMaxSum += mainCpuMax;
    buildCpuMaxSum += buildCpuMax;
    lastCpuSum += lastCpu;
  }
  state.counters["mainMsMax"] = benchmark::Counter(mainMaxSum, benchmark::Counter::kAvgIterations);
  state.counters["budgetRatio"] =
      benchmark::Counter(mainMaxSum / kActivationBudgetMs, benchmark::Counter::kAvgIterations);
  state.counters["buildMsMax"] = benchmark::Counter(buildMaxSum, benchmark::Counter::kAvgIterations);
  state.counters["lastMs"] = benchmark::Counter(lastSum, benchmark::Counter::kAvgIterations);
  state.counters["mainCpuMsMax"] = benchmark::Counter(mainCpuMaxSum, benchmark::Counter::kAvgIterations);
  state.counters["buildCpuMsMax"] = benchmark::Counter(buildCpuMaxSum, benchmark::Counter::kAvgIterations);
  state.counters["lastCpuMs"] = benchmark::Counter(lastCpuSum, benchmark::Counter::kAvgIterations);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::World::Reset();
}

void BM_AsyncSceneLoad(benchmark::State& state) { AsyncLoad(state, engine::TimeMode::RealTime); }
BENCHMARK(BM_AsyncSceneLoad)->Apply(SceneSizes)->UseManualTime();

void BM_AsyncSceneLoadSimulated(benchmark::State& state) { AsyncLoad(state, engine::TimeMode::Simulated); }
BENCHMARK(BM_AsyncSceneLoadSimulated)->Apply(SceneSizes)->UseManualTime();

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
