// The ink runtime on generated stories beside the reference runtime (inkjs under node).
// The stories are the long one (hundreds of knots of everything) and one for each kind
// of work a story can be heavy in: choices, text with glue and tags, and functions and
// variables (tools/ink/make_shape_stories.js). Both runtimes follow the same protocol: a
// step is one Continue(), preceded at a choice by ChooseChoiceIndex(choices made so far %
// choice count); seed 0. Both report the choices made, which must agree: then both
// played the same path.
//
// BM_InkComparison/<shape> prints both runtimes side by side as counters (ours_*,
// inkjs_*, *_ratio). inkjs runs in a node process of its own that times work on request
// (tools/ink/bench.js --serve): the two take turns, round by round, on the one processor
// the benchmark is pinned to, and each ratio is the median of the rounds' ratios, so that
// a slow spell of the machine, which slows both sides of a round alike, does not move it. The other benchmarks measure
// our runtime alone with Google Benchmark's loop; BM_InkSteps also reports the heap allocations per step, to show how
// allocation-light one is.
//
// The stories come from node on a pipe and node generates its own copy to time, so the
// benchmark writes no files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ink/simple_json.h"
#include "platform/ink/story.h"

#include "tests/support/allocation_counter.h"

namespace fs = std::filesystem;
using platform::ink::ErrorType;
using platform::ink::SimpleJson;
using platform::ink::Story;

namespace {

constexpr int kWarmupSteps = 20000;
// Rounds of each comparison, ours and inkjs taking turns.
constexpr int kRounds = 40;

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
      size_t count = story.currentChoicesView().size();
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
    state.SkipWithError(
        (std::string("could not generate the ") + shape.name + " story (node and tools/ink are needed)").c_str());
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
  state.counters["allocations_per_step"] = static_cast<double>(allocations.Count()) / static_cast<double>(steps);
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

// inkjs in a node process of its own, timing work on request (tools/ink/bench.js --serve,
// after the same warm-up steps as ours).
class InkjsPeer {
 public:
  explicit InkjsPeer(const Shape& shape) {
    ::signal(SIGPIPE, SIG_IGN);  // a peer that died shows as a failed request instead
    int request[2], answer[2];
    if (::pipe2(request, O_CLOEXEC) != 0) return;
    if (::pipe2(answer, O_CLOEXEC) != 0) {
      ::close(request[0]);
      ::close(request[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, request[0], 0);
    posix_spawn_file_actions_adddup2(&actions, answer[1], 1);
    std::string script = (Root() / "tools/ink/bench.js").string();
    std::string warmup = std::to_string(kWarmupSteps);
    std::string shapeName = shape.name;
    char node[] = "node", serve[] = "--serve", shapeOption[] = "--shape";
    char* argv[] = {node, script.data(), serve, warmup.data(), shapeOption, shapeName.data(), nullptr};
    if (::posix_spawnp(&pid_, "node", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(request[0]);
    ::close(answer[1]);
    to_ = ::fdopen(request[1], "w");
    from_ = ::fdopen(answer[0], "r");
    std::vector<std::string> ready = ReadLine();
    if (ready.size() == 3 && ready[0] == "ready") storyBytes_ = std::stod(ready[2]);
  }
  ~InkjsPeer() {
    if (to_) {
      std::fputs("quit\n", to_);
      std::fclose(to_);
    }
    if (from_) std::fclose(from_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  InkjsPeer(const InkjsPeer&) = delete;
  InkjsPeer& operator=(const InkjsPeer&) = delete;

  bool ready() const { return storyBytes_ >= 0; }
  double storyBytes() const { return storyBytes_; }
  const std::string& failure() const { return failure_; }

  // Sends a request and returns the numbers of its answer ("ok" and then numbers); empty,
  // with failure() saying why, when the peer did not answer so.
  std::vector<double> Ask(const std::string& request) {
    std::vector<double> numbers;
    if (!to_ || !from_ || std::fprintf(to_, "%s\n", request.c_str()) < 0 || std::fflush(to_) != 0) {
      failure_ = "inkjs is not running";
      return numbers;
    }
    std::vector<std::string> words = ReadLine();
    if (words.empty() || words[0] != "ok") {
      failure_ = "inkjs answered \"" + Join(words) + "\" to \"" + request + "\"";
      return numbers;
    }
    for (size_t i = 1; i < words.size(); ++i) numbers.push_back(std::stod(words[i]));
    return numbers;
  }

 private:
  std::vector<std::string> ReadLine() {
    std::vector<std::string> words;
    char buf[512];
    if (!from_ || !std::fgets(buf, sizeof buf, from_)) return words;
    std::istringstream in(buf);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  }
  static std::string Join(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
  }

  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
  double storyBytes_ = -1;
  std::string failure_ = "inkjs did not start (node and tools/ink are needed)";
};

// Keeps the calling thread, and the processes it starts, on the processor it is on, for
// as long as it lives.
class OnOneProcessor {
 public:
  OnOneProcessor() {
    int cpu = ::sched_getcpu();
    if (cpu < 0 || ::sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pinned_ = ::sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OnOneProcessor() {
    if (pinned_) ::sched_setaffinity(0, sizeof before_, &before_);
  }
  OnOneProcessor(const OnOneProcessor&) = delete;
  OnOneProcessor& operator=(const OnOneProcessor&) = delete;

 private:
  cpu_set_t before_;
  bool pinned_ = false;
};

// One measure taken in rounds on both sides: ours and inkjs in seconds, round by round.
struct Paired {
  std::vector<double> ours, inkjs;
  void Add(double oursSeconds, double inkjsSeconds) {
    ours.push_back(oursSeconds);
    inkjs.push_back(inkjsSeconds);
  }
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  // How many times faster ours is, round by round.
  std::vector<double> Ratios() const {
    std::vector<double> r;
    for (size_t i = 0; i < ours.size(); ++i) r.push_back(inkjs[i] / ours[i]);
    return r;
  }
  double Ratio() const { return Median(Ratios()); }
  static double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
};

// Both runtimes with the reference's protocol, reported side by side.
void BM_InkComparison(benchmark::State& state, Shape shape) {
  if (!HaveStory(state, shape)) return;
  const std::string& text = StoryText(shape);
  using clock = std::chrono::steady_clock;
  auto oursSeconds = [](auto&& work) {
    auto t0 = clock::now();
    work();
    return Seconds(t0, clock::now());
  };
  for (auto _ : state) {
    // Both runtimes on the processor this thread is on (node inherits the mask when it is
    // started), so that each round's two halves run under the same conditions.
    OnOneProcessor pinned;
    InkjsPeer inkjs(shape);
    if (!inkjs.ready()) {
      state.SkipWithError(inkjs.failure().c_str());
      return;
    }
    if (inkjs.storyBytes() != static_cast<double>(text.size())) {
      state.SkipWithError(fmt::format("inkjs generated another {} story: {} bytes against {}", shape.name,
                                      inkjs.storyBytes(), text.size())
                              .c_str());
      return;
    }
    auto fail = [&] { state.SkipWithError(inkjs.failure().c_str()); };

    auto story = NewStory(shape);
    int chosen = Run(*story, kWarmupSteps, 0);
    Paired steps;
    double inkjsChosen = 0;
    for (int r = 0; r < kRounds; ++r) {
      const int n = shape.timedSteps * (r + 1) / kRounds - shape.timedSteps * r / kRounds;
      double ours = oursSeconds([&] { chosen = Run(*story, n, chosen); });
      std::vector<double> answer = inkjs.Ask("steps " + std::to_string(n));
      if (answer.size() != 2) return fail();
      steps.Add(ours / n, answer[0] / n);
      inkjsChosen = answer[1];
    }
    // The same story played the same way makes the same choices.
    if (inkjsChosen != chosen) {
      state.SkipWithError(
          fmt::format("the runtimes took different paths: {} choices here, {} in inkjs", chosen, inkjsChosen).c_str());
      return;
    }

    // Loads, saves and restores, each after a few untimed ones on both sides.
    auto pairUp = [&](const std::string& what, int warm, int perRound, auto&& ours, double* inkjsExtra) {
      Paired p;
      ours(warm);
      if (inkjs.Ask(what + " " + std::to_string(warm)).empty()) return p;
      for (int r = 0; r < kRounds; ++r) {
        double o = oursSeconds([&] { ours(perRound); });
        std::vector<double> answer = inkjs.Ask(what + " " + std::to_string(perRound));
        if (answer.empty()) return Paired();
        if (inkjsExtra && answer.size() > 1) *inkjsExtra = answer[1];
        p.Add(o / perRound, answer[0] / perRound);
      }
      return p;
    };
    Paired loads = pairUp(
        "load", 3, 1,
        [&](int n) {
          for (int i = 0; i < n; ++i) Story s(text);
        },
        nullptr);
    std::string saved;
    double inkjsStateBytes = 0;
    Paired saves = pairUp(
        "save", 20, 10,
        [&](int n) {
          for (int i = 0; i < n; ++i) saved = story->state().ToJson();
        },
        &inkjsStateBytes);
    auto fresh = NewStory(shape);
    Paired restores = pairUp(
        "restore", 20, 10,
        [&](int n) {
          for (int i = 0; i < n; ++i) fresh->state().LoadJsonObj(SimpleJson::TextToDictionary(saved));
        },
        nullptr);
    if (loads.ours.empty() || saves.ours.empty() || restores.ours.empty()) return fail();

    std::vector<double> stepRatios = steps.Ratios();
    state.counters["choices"] = chosen;
    state.counters["ours_steps_per_second"] = 1 / Paired::Best(steps.ours);
    state.counters["inkjs_steps_per_second"] = 1 / Paired::Best(steps.inkjs);
    state.counters["steps_ratio"] = steps.Ratio();
    state.counters["steps_ratio_min"] = *std::min_element(stepRatios.begin(), stepRatios.end());
    state.counters["steps_ratio_max"] = *std::max_element(stepRatios.begin(), stepRatios.end());
    state.counters["ours_load_us"] = Paired::Best(loads.ours) * 1e6;
    state.counters["inkjs_load_us"] = Paired::Best(loads.inkjs) * 1e6;
    state.counters["load_ratio"] = loads.Ratio();
    state.counters["ours_state_bytes"] = static_cast<double>(saved.size());
    state.counters["inkjs_state_bytes"] = inkjsStateBytes;
    state.counters["ours_state_save_us"] = Paired::Best(saves.ours) * 1e6;
    state.counters["inkjs_state_save_us"] = Paired::Best(saves.inkjs) * 1e6;
    state.counters["save_ratio"] = saves.Ratio();
    state.counters["ours_state_restore_us"] = Paired::Best(restores.ours) * 1e6;
    state.counters["inkjs_state_restore_us"] = Paired::Best(restores.inkjs) * 1e6;
    state.counters["restore_ratio"] = restores.Ratio();
  }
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
  state.counters["time_per_step"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
BENCHMARK(BM_InkLoadManyKnots)
    ->ArgName("knots")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(400'000)
    ->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_InkWalkManyKnots)
    ->ArgName("knots")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(400'000)
    ->Unit(benchmark::kMillisecond);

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
  state.counters["time_per_item"] =
      benchmark::Counter(2.0 * items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InkListAll)->ArgName("items")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
