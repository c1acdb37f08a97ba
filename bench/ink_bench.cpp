// The ink runtime on generated stories beside the reference runtime (inkjs under node,
// timed inside node by tools/ink/bench.js after start-up and warm-up). The stories are
// the long one (hundreds of knots of everything) and one for each kind of work a story
// can be heavy in: choices, text with glue and tags, and functions and variables
// (tools/ink/make_shape_stories.js). Both runtimes follow the same protocol: a step is
// one Continue(), preceded at a choice by ChooseChoiceIndex(choices made so far % choice
// count); seed 0. Both report the choices made, which must agree: then both played the
// same path.
//
// BM_InkComparison/<shape> prints both runtimes side by side as counters (ours_*,
// inkjs_*, *_ratio); the other benchmarks measure our runtime alone with Google
// Benchmark's loop. BM_InkSteps also reports the heap allocations per step, to show how
// allocation-light one is.
//
// The stories come from node on a pipe and node generates its own copy to time, so the
// benchmark writes no files.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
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
constexpr int kLoadRepeats = 20;

// The story shapes and the steps timed on each: about the same few seconds of inkjs.
struct Shape {
  const char* name;
  int timedSteps;
};
constexpr Shape kLong{"long", 100000};
constexpr Shape kChoices{"choices", 50000};
constexpr Shape kText{"text", 100000};
constexpr Shape kFunctions{"functions", 30000};

// The repository root, found from this file's location so the benchmark runs from anywhere.
fs::path Root() { return fs::path(__FILE__).parent_path().parent_path(); }

struct ShellResult {
  std::string out;
  bool ok = false;
};

// Runs a command, reading its standard output; its standard error goes to ours.
ShellResult Shell(const std::string& cmd) {
  ShellResult r;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    int status = ::pclose(p);
    r.ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return r;
}

std::string BenchCommand(const std::string& args) {
  return "cd '" + Root().string() + "' && node tools/ink/bench.js " + args;
}

// The compiled story of a shape, generated once per run by the reference tools (empty
// when that failed).
const std::string& StoryText(const Shape& shape) {
  static std::mutex mutex;
  static std::map<std::string, std::string> texts;
  std::lock_guard lock(mutex);
  auto it = texts.find(shape.name);
  if (it == texts.end()) {
    ShellResult r = Shell(BenchCommand(std::string("--make-story - --shape ") + shape.name));
    it = texts.emplace(shape.name, r.ok ? std::move(r.out) : std::string()).first;
  }
  return it->second;
}

std::unique_ptr<Story> NewStory(const Shape& shape) {
  auto story = std::make_unique<Story>(StoryText(shape));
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

bool HaveStory(benchmark::State& state, const Shape& shape) {
  if (StoryText(shape).empty()) {
    state.SkipWithError((std::string("could not generate the ") + shape.name +
                         " story (node and tools/ink are needed)")
                            .c_str());
    return false;
  }
  return true;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_InkSteps(benchmark::State& state, Shape shape) {
  if (!HaveStory(state, shape)) return;
  auto story = NewStory(shape);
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
BENCHMARK_CAPTURE(BM_InkSteps, long, kLong);
BENCHMARK_CAPTURE(BM_InkSteps, choices, kChoices);
BENCHMARK_CAPTURE(BM_InkSteps, text, kText);
BENCHMARK_CAPTURE(BM_InkSteps, functions, kFunctions);

void BM_InkLoad(benchmark::State& state, Shape shape) {
  if (!HaveStory(state, shape)) return;
  for (auto _ : state) {
    Story story(StoryText(shape));
    benchmark::DoNotOptimize(story.canContinue());
  }
  state.counters["story_bytes"] = static_cast<double>(StoryText(shape).size());
}
BENCHMARK_CAPTURE(BM_InkLoad, long, kLong)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InkLoad, choices, kChoices)->Unit(benchmark::kMillisecond);

// Building from an already parsed document: the part of loading that remains when the
// game hands over its own parsed JSON.
void BM_InkBuildFromParsed(benchmark::State& state) {
  if (!HaveStory(state, kLong)) return;
  platform::ink::JsonValue doc = SimpleJson::Parse(StoryText(kLong));
  platform::ink::SimpleJsonView view(doc);
  for (auto _ : state) {
    Story story(view);
    benchmark::DoNotOptimize(story.canContinue());
  }
}
BENCHMARK(BM_InkBuildFromParsed)->Unit(benchmark::kMillisecond);

void BM_InkStateSave(benchmark::State& state) {
  if (!HaveStory(state, kLong)) return;
  auto story = NewStory(kLong);
  Run(*story, kWarmupSteps, 0);
  size_t bytes = 0;
  for (auto _ : state) bytes = story->state().ToJson().size();
  state.counters["state_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_InkStateSave)->Unit(benchmark::kMicrosecond);

void BM_InkStateRestore(benchmark::State& state) {
  if (!HaveStory(state, kLong)) return;
  auto story = NewStory(kLong);
  Run(*story, kWarmupSteps, 0);
  std::string saved = story->state().ToJson();
  for (auto _ : state) story->state().LoadJsonObj(SimpleJson::TextToDictionary(saved));
}
BENCHMARK(BM_InkStateRestore)->Unit(benchmark::kMicrosecond);

// Both runtimes with the reference's protocol, reported side by side.
void BM_InkComparison(benchmark::State& state, Shape shape) {
  if (!HaveStory(state, shape)) return;
  const std::string& text = StoryText(shape);
  std::map<std::string, double> ours;
  for (auto _ : state) {
    using clock = std::chrono::steady_clock;
    auto story = NewStory(shape);
    int chosen = Run(*story, kWarmupSteps, 0);
    auto t0 = clock::now();
    chosen = Run(*story, shape.timedSteps, chosen);
    auto t1 = clock::now();
    ours["steps_per_second"] = shape.timedSteps / Seconds(t0, t1);
    ours["choices"] = chosen;

    for (int i = 0; i < 3; ++i) Story warm(text);
    t0 = clock::now();
    for (int i = 0; i < kLoadRepeats; ++i) Story s(text);
    t1 = clock::now();
    ours["load_us"] = Seconds(t0, t1) * 1e6 / kLoadRepeats;

    std::string saved;
    for (int i = 0; i < 20; ++i) saved = story->state().ToJson();
    t0 = clock::now();
    for (int i = 0; i < 10 * kLoadRepeats; ++i) saved = story->state().ToJson();
    t1 = clock::now();
    ours["state_save_us"] = Seconds(t0, t1) * 1e6 / (10 * kLoadRepeats);
    ours["state_bytes"] = static_cast<double>(saved.size());

    auto fresh = NewStory(shape);
    for (int i = 0; i < 20; ++i) fresh->state().LoadJsonObj(SimpleJson::TextToDictionary(saved));
    t0 = clock::now();
    for (int i = 0; i < 10 * kLoadRepeats; ++i) fresh->state().LoadJsonObj(SimpleJson::TextToDictionary(saved));
    t1 = clock::now();
    ours["state_restore_us"] = Seconds(t0, t1) * 1e6 / (10 * kLoadRepeats);
  }

  ShellResult report = Shell(BenchCommand("--steps " + std::to_string(shape.timedSteps) + " --repeat " +
                                          std::to_string(kLoadRepeats) + " --shape " + shape.name));
  std::map<std::string, double> ref;
  std::istringstream lines(report.out);
  for (std::string key, value; lines >> key >> value;) {
    try {
      ref[key] = std::stod(value);
    } catch (...) {
    }
  }
  for (const auto& [k, v] : ours) state.counters["ours_" + k] = v;
  if (!report.ok || !ref.count("steps_per_second")) {
    state.SkipWithError(("inkjs timing failed: " + report.out).c_str());
    return;
  }
  // The same story played the same way makes the same choices.
  if (ref["story_bytes"] != static_cast<double>(text.size()) || ref["choices"] != ours["choices"]) {
    state.SkipWithError(fmt::format("the runtimes played different stories or paths: {} bytes and {} choices here, "
                                    "{} bytes and {} choices in inkjs",
                                    text.size(), ours["choices"], ref["story_bytes"], ref["choices"])
                            .c_str());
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
BENCHMARK_CAPTURE(BM_InkComparison, long, kLong)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_InkComparison, choices, kChoices)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_InkComparison, text, kText)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_InkComparison, functions, kFunctions)->Iterations(1)->Unit(benchmark::kSecond);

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
