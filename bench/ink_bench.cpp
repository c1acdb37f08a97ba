// The ink runtime on a long generated story (hundreds of knots), beside the reference
// runtime (inkjs under node, timed inside node by tools/ink/bench.js after start-up and
// warm-up). Both follow the same protocol: a step is one Continue(), preceded at a
// choice by ChooseChoiceIndex(choices made so far % choice count); seed 0.
//
// BM_InkComparison prints both runtimes side by side as counters (ours_*, inkjs_*,
// *_ratio); the other benchmarks measure our runtime alone with Google Benchmark's loop.
// BM_InkSteps also reports the heap allocations per step, to show how allocation-light one is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "platform/ink/simple_json.h"
#include "platform/ink/story.h"

#include "tests/support/allocation_counter.h"

namespace fs = std::filesystem;
using platform::ink::ErrorType;
using platform::ink::SimpleJson;
using platform::ink::Story;

namespace {

constexpr int kWarmupSteps = 20000;
constexpr int kTimedSteps = 100000;
constexpr int kLoadRepeats = 20;

// The repository root, found from this file's location so the benchmark runs from anywhere.
fs::path Root() { return fs::path(__FILE__).parent_path().parent_path(); }

std::string Shell(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// The long story, generated and compiled once per run by the reference tools.
const std::string& StoryText() {
  static const std::string text = [] {
    fs::path out = fs::temp_directory_path() / ("ink_bench_story_" + std::to_string(::getpid()) + ".json");
    Shell("cd '" + Root().string() + "' && node tools/ink/bench.js --make-story '" + out.string() + "' 2>&1");
    std::ifstream in(out, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }();
  return text;
}

fs::path StoryFile() {
  static const fs::path file = [] {
    fs::path p = fs::temp_directory_path() / ("ink_bench_long_" + std::to_string(::getpid()) + ".json");
    std::ofstream(p, std::ios::binary) << StoryText();
    return p;
  }();
  return file;
}

std::unique_ptr<Story> NewStory() {
  auto story = std::make_unique<Story>(StoryText());
  story->onError = [](const std::string& m, ErrorType) { throw std::runtime_error("story error: " + m); };
  story->state().setStorySeed(0);
  story->state().setPreviousRandom(0);
  return story;
}

int Run(Story& story, int steps, int chosen) {
  for (int i = 0; i < steps; ++i) {
    if (!story.canContinue()) {
      size_t count = story.currentChoices().size();
      if (count == 0) throw std::runtime_error("the benchmark story ended");
      story.ChooseChoiceIndex(chosen % static_cast<int>(count));
      ++chosen;
    }
    benchmark::DoNotOptimize(story.Continue());
  }
  return chosen;
}

bool HaveStory(benchmark::State& state) {
  if (StoryText().empty()) {
    state.SkipWithError("could not generate the long story (node and tools/ink are needed)");
    return false;
  }
  return true;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_InkSteps(benchmark::State& state) {
  if (!HaveStory(state)) return;
  auto story = NewStory();
  int chosen = Run(*story, kWarmupSteps, 0);
  int64_t steps = 0;
  aerie::testing::AllocationCounter allocations;
  for (auto _ : state) {
    chosen = Run(*story, 1000, chosen);
    steps += 1000;
  }
  state.counters["steps_per_second"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["allocations_per_step"] =
      static_cast<double>(allocations.Count()) / static_cast<double>(steps);
}
BENCHMARK(BM_InkSteps);

void BM_InkLoad(benchmark::State& state) {
  if (!HaveStory(state)) return;
  for (auto _ : state) {
    Story story(StoryText());
    benchmark::DoNotOptimize(story.canContinue());
  }
  state.counters["story_bytes"] = static_cast<double>(StoryText().size());
}
BENCHMARK(BM_InkLoad)->Unit(benchmark::kMillisecond);

// Building from an already parsed document: the part of loading that remains when the
// game hands over its own parsed JSON.
void BM_InkBuildFromParsed(benchmark::State& state) {
  if (!HaveStory(state)) return;
  platform::ink::JsonValue doc = SimpleJson::Parse(StoryText());
  platform::ink::SimpleJsonView view(doc);
  for (auto _ : state) {
    Story story(view);
    benchmark::DoNotOptimize(story.canContinue());
  }
}
BENCHMARK(BM_InkBuildFromParsed)->Unit(benchmark::kMillisecond);

void BM_InkStateSave(benchmark::State& state) {
  if (!HaveStory(state)) return;
  auto story = NewStory();
  Run(*story, kWarmupSteps, 0);
  size_t bytes = 0;
  for (auto _ : state) bytes = story->state().ToJson().size();
  state.counters["state_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_InkStateSave)->Unit(benchmark::kMicrosecond);

void BM_InkStateRestore(benchmark::State& state) {
  if (!HaveStory(state)) return;
  auto story = NewStory();
  Run(*story, kWarmupSteps, 0);
  std::string saved = story->state().ToJson();
  for (auto _ : state) story->state().LoadJsonObj(SimpleJson::TextToDictionary(saved));
}
BENCHMARK(BM_InkStateRestore)->Unit(benchmark::kMicrosecond);

// Both runtimes with the reference's protocol, reported side by side.
void BM_InkComparison(benchmark::State& state) {
  if (!HaveStory(state)) return;
  std::map<std::string, double> ours;
  for (auto _ : state) {
    using clock = std::chrono::steady_clock;
    auto story = NewStory();
    int chosen = Run(*story, kWarmupSteps, 0);
    auto t0 = clock::now();
    Run(*story, kTimedSteps, chosen);
    auto t1 = clock::now();
    ours["steps_per_second"] = kTimedSteps / Seconds(t0, t1);

    for (int i = 0; i < 3; ++i) Story warm(StoryText());
    t0 = clock::now();
    for (int i = 0; i < kLoadRepeats; ++i) Story s(StoryText());
    t1 = clock::now();
    ours["load_us"] = Seconds(t0, t1) * 1e6 / kLoadRepeats;

    std::string saved;
    for (int i = 0; i < 20; ++i) saved = story->state().ToJson();
    t0 = clock::now();
    for (int i = 0; i < 10 * kLoadRepeats; ++i) saved = story->state().ToJson();
    t1 = clock::now();
    ours["state_save_us"] = Seconds(t0, t1) * 1e6 / (10 * kLoadRepeats);
    ours["state_bytes"] = static_cast<double>(saved.size());

    auto fresh = NewStory();
    for (int i = 0; i < 20; ++i) fresh->state().LoadJsonObj(SimpleJson::TextToDictionary(saved));
    t0 = clock::now();
    for (int i = 0; i < 10 * kLoadRepeats; ++i) fresh->state().LoadJsonObj(SimpleJson::TextToDictionary(saved));
    t1 = clock::now();
    ours["state_restore_us"] = Seconds(t0, t1) * 1e6 / (10 * kLoadRepeats);
  }

  std::string report = Shell("cd '" + Root().string() + "' && node tools/ink/bench.js --steps " +
                             std::to_string(kTimedSteps) + " --repeat " + std::to_string(kLoadRepeats) + " '" +
                             StoryFile().string() + "' 2>&1");
  std::map<std::string, double> ref;
  std::istringstream lines(report);
  for (std::string key, value; lines >> key >> value;) {
    try {
      ref[key] = std::stod(value);
    } catch (...) {
    }
  }
  for (const auto& [k, v] : ours) state.counters["ours_" + k] = v;
  if (!ref.count("steps_per_second")) {
    state.SkipWithError(("inkjs timing failed: " + report).c_str());
    return;
  }
  for (const char* k : {"steps_per_second", "load_us", "state_save_us", "state_restore_us", "state_bytes"})
    if (ref.count(k)) state.counters[std::string("inkjs_") + k] = ref[k];
  // Ratios read "how many times faster ours is".
  state.counters["steps_ratio"] = ours["steps_per_second"] / ref["steps_per_second"];
  state.counters["load_ratio"] = ref["load_us"] / ours["load_us"];
  state.counters["save_ratio"] = ref["state_save_us"] / ours["state_save_us"];
  state.counters["restore_ratio"] = ref["state_restore_us"] / ours["state_restore_us"];
}
BENCHMARK(BM_InkComparison)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// ---------------------------------------------------------------------------------------
// Work that must grow in proportion to its size: one long line, many knots, a long list.
// Each story is generated here; the per-unit counters should stay flat as the size grows.
namespace {

// One line built by a knot that diverts to itself through a counter, printing a word each
// time: 13 steps a word. With `gluedBack` each word ends its line and the next glues it
// back (15 steps a word), which runs the line-completion lookahead at every word.
std::string LongLineStory(int words, bool gluedBack) {
  std::string body = gluedBack ? R"("^word","\n","<>",)" : R"("^word ",)";
  return R"({"inkVersion":21,"root":[[{"->":"loop"},null],"done",{"loop":["ev",{"VAR?":"n"},1,"+","/ev",)"
         R"({"VAR=":"n","re":true},)" +
         body + R"("ev",{"VAR?":"n"},)" + std::to_string(words) +
         R"(,"<","/ev",{"->":"loop","c":true},"\n","end",null],"global decl":["ev",0,{"VAR=":"n"},"/ev","end",null]}],"listDefs":{}})";
}

void BM_InkLongLine(benchmark::State& state) {
  const int64_t steps = state.range(0);
  const bool gluedBack = state.range(1) != 0;
  const int stepsPerWord = gluedBack ? 15 : 13;
  const std::string json = LongLineStory(static_cast<int>(steps / stepsPerWord), gluedBack);
  size_t length = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Story story(json);
    story.onError = [](const std::string& m, ErrorType) { throw std::runtime_error("story error: " + m); };
    state.ResumeTiming();
    length = story.Continue().size();  // the whole line is one Continue
  }
  state.counters["line_bytes"] = static_cast<double>(length);
  state.counters["time_per_step"] = benchmark::Counter(static_cast<double>(steps),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_InkLongLine)
    ->ArgNames({"steps", "glued_back"})
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Knots k0 ... k(n-1), each printing a line and diverting to the next.
std::string ManyKnotsStory(int knots) {
  std::string json = R"({"inkVersion":21,"root":[[{"->":"k0"},null],"done",{)";
  for (int i = 0; i < knots; ++i) {
    std::string next = i + 1 < knots ? R"({"->":"k)" + std::to_string(i + 1) + "\"}" : R"("end")";
    json += (i ? ",\"k" : "\"k") + std::to_string(i) + R"(":["^line","\n",)" + next + R"(,{"#f":1}])";
  }
  return json + R"(}],"listDefs":{}})";
}

void BM_InkLoadManyKnots(benchmark::State& state) {
  const std::string json = ManyKnotsStory(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Story story(json);
    benchmark::DoNotOptimize(story.canContinue());
  }
  state.counters["time_per_knot"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InkLoadManyKnots)->ArgName("knots")->Arg(10'000)->Arg(100'000)->Arg(400'000)->Unit(benchmark::kMillisecond);

// Playing once through every knot: each divert finds its knot by name among all of them.
void BM_InkWalkManyKnots(benchmark::State& state) {
  const std::string json = ManyKnotsStory(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Story story(json);
    state.ResumeTiming();
    while (story.canContinue()) benchmark::DoNotOptimize(story.Continue());
  }
  state.counters["time_per_knot"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InkWalkManyKnots)->ArgName("knots")->Arg(10'000)->Arg(100'000)->Arg(400'000)->Unit(benchmark::kMillisecond);

// LIST_ALL of a list drawn from a definition of n items, once a line. Every Continue
// evaluates it twice: for its line and in the lookahead that finds the line's end.
void BM_InkListAll(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  std::string defs;
  for (int i = 0; i < items; ++i) defs += (i ? ",\"i" : "\"i") + std::to_string(i) + "\":" + std::to_string(i + 1);
  const std::string json =
      R"({"inkVersion":21,"root":[[{"->":"again"},null],"done",{"again":["ev",{"VAR?":"x"},"LIST_ALL","LIST_COUNT",)"
      R"("out","/ev","\n",{"->":"again"},null],"global decl":["ev",{"list":{"Big.i0":1}},{"VAR=":"x"},"/ev","end",null]}],)"
      R"("listDefs":{"Big":{)" +
      defs + "}}}";
  Story story(json);
  story.onError = [](const std::string& m, ErrorType) { throw std::runtime_error("story error: " + m); };
  std::string line;
  for (auto _ : state) line = story.Continue();
  if (line != std::to_string(items) + "\n") state.SkipWithError(("unexpected line: " + line).c_str());
  state.counters["time_per_item"] = benchmark::Counter(2.0 * items, benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_InkListAll)->ArgName("items")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
