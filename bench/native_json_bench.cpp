// The native JSON reader on a large story (about 4.4 MB of ink JSON), beside simdjson's DOM
// parse of the same text.
//
// BM_NativeJsonVsSimdjson is the comparison. Every case (our reader from UTF-8 text, our
// reader from native UTF-16 text, simdjson) runs in a fresh process of its own: this program
// started again with --native-json-case. There the case parses kWarmupParses times (the
// first of them is the cold parse, the first of the process), then times kTimedParses
// parses and reports their median. The cases take turns, round after round, so that a drift of the machine
// hits them all alike. The time of a case is the median of its rounds; a ratio ours /
// simdjson is the median of the rounds' ratios. Nothing parses in this process before the
// children start, so no case depends on what ran before it. Counters: milliseconds per parse
// and the ratios, after warm-up and for the cold parse; the ratios are printed again after
// all benchmarks.
//
// Two stories: "synthetic", generated here in the shape of the compiler's output, and
// "compiled", the long story of tools/ink/make_long_story.js compiled by inkjs (needs node
// and tools/ink; generated once into this program's folder and reused).
//
// The other benchmarks time one case in this process with Google Benchmark's loop, after a
// warm-up parse, for profiling.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include "game/core/native_text/array_string.h"
#include "game/core/native_text/native_json.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 9;
constexpr int kWarmupParses = 3;  // the first of them is the cold parse
constexpr int kTimedParses = 9;
constexpr int kCompiledKnots = 1470;  // about 4.4 MB of compiled JSON

// A story shaped like the compiler's output: knots of containers holding text lines, the
// evaluation markers, diverts, choice points, variable assignments, tags and numbers.
std::string MakeStory(int knots) {
  std::string s = "{\"inkVersion\":21,\"root\":[[\"^Once upon a time...\",\"\\n\",\"done\",null],\"done\",{";
  for (int k = 0; k < knots; ++k) {
    std::string name = "knot_" + std::to_string(k);
    if (k) s += ',';
    s += '"' + name + "\":[";
    for (int line = 0; line < 12; ++line) {
      s += "\"^The bird circles the tower and lands on the \\\"old\\\" perch, line " + std::to_string(line) +
           ".\",\"\\n\",";
      s += "{\"#\":\"SPEAKER:Wren\"},";
    }
    s += "\"ev\",{\"VAR?\":\"score\"}," + std::to_string(k) + ",\"+\",{\"VAR=\":\"score\",\"re\":true},\"/ev\",";
    s += "\"ev\",\"str\",\"^Go on\",\"/str\",\"/ev\",{\"*\":\"0.c-0\",\"flg\":20},";
    s += "\"ev\",0.25,1.5e2,-3,\"/ev\",";
    s += "{\"c-0\":[\"^You go on.\",\"\\n\",{\"->\":\"knot_" + std::to_string((k + 1) % knots) + "\"},{\"#f\":5}]," +
         "\"g-0\":[\"done\",null]}]";
  }
  s += "}],\"listDefs\":{}}";
  return s;
}

fs::path Root() { return fs::path(__FILE__).parent_path().parent_path(); }

fs::path ThisProgram() { return fs::read_symlink("/proc/self/exe"); }

std::string Shell(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The story's file: written (or compiled) once beside this program, then reused.
fs::path StoryFile(const std::string& story) {
  fs::path dir = ThisProgram().parent_path();
  if (story == "synthetic") {
    fs::path file = dir / "native_json_bench_synthetic.json";
    if (!fs::exists(file)) {
      fs::path part = file.string() + "." + std::to_string(::getpid());
      std::ofstream(part, std::ios::binary) << MakeStory(3200);
      fs::rename(part, file);
    }
    return file;
  }
  fs::path file = dir / ("native_json_bench_compiled_" + std::to_string(kCompiledKnots) + ".json");
  if (!fs::exists(file)) {
    fs::path part = file.string() + "." + std::to_string(::getpid());
    Shell("cd '" + Root().string() + "' && node tools/ink/bench.js --make-story '" + part.string() + "' --knots " +
          std::to_string(kCompiledKnots) + " 2>&1");
    std::error_code ec;
    if (fs::file_size(part, ec) > 0 && !ec) fs::rename(part, file);
  }
  return file;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One case in this (fresh) process: prints "cold_ms warm_ms records" on stdout.
int RunCase(const std::string& name, const fs::path& file) {
  const std::string text = ReadFile(file);
  if (text.empty()) {
    std::fprintf(stderr, "native_json_bench: no story in %s\n", file.c_str());
    return 1;
  }
  std::vector<double> times;
  size_t records = 0;
  auto timed = [&](auto&& parse) {
    for (int i = 0; i < kWarmupParses + kTimedParses; ++i) times.push_back(parse());
  };
  try {
    if (name == "utf8") {
      timed([&] {
        auto start = std::chrono::steady_clock::now();
        auto data = game::NativeJson::JsonReader().ReadJsonData(std::string_view(text));
        auto end = std::chrono::steady_clock::now();
        records = data.objects.Length();
        return Milliseconds(end - start);
      });
    } else if (name == "utf16") {
      const std::u16string units = game::ArrayString(std::string_view(text)).ToU16String();
      timed([&] {
        game::ArrayString input{std::u16string_view(units)};
        auto start = std::chrono::steady_clock::now();
        auto data = game::NativeJson::JsonReader().ReadJsonData(std::move(input));
        auto end = std::chrono::steady_clock::now();
        records = data.objects.Length();
        return Milliseconds(end - start);
      });
    } else if (name == "simdjson") {
      simdjson::padded_string padded(text);
      simdjson::dom::parser parser;
      timed([&] {
        simdjson::dom::element doc;
        auto start = std::chrono::steady_clock::now();
        auto error = parser.parse(padded).get(doc);
        auto end = std::chrono::steady_clock::now();
        if (error) throw std::runtime_error(simdjson::error_message(error));
        benchmark::DoNotOptimize(doc);
        return Milliseconds(end - start);
      });
    } else {
      std::fprintf(stderr, "native_json_bench: unknown case %s\n", name.c_str());
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "native_json_bench: %s: %s\n", name.c_str(), e.what());
    return 1;
  }
  double cold = times[0];
  times.erase(times.begin(), times.begin() + kWarmupParses);
  std::printf("%.6f %.6f %zu\n", cold, Median(times), records);
  return 0;
}

struct CaseResult {
  std::vector<double> cold;
  std::vector<double> warm;
  size_t records = 0;
};

bool RunChild(const std::string& name, const fs::path& file, CaseResult& result) {
  std::string cmd = "'";
  cmd += ThisProgram().string();
  cmd += "' --native-json-case ";
  cmd += name;
  cmd += " '";
  cmd += file.string();
  cmd += "'";
  std::string out = Shell(cmd);
  double cold = 0;
  double warm = 0;
  size_t records = 0;
  if (std::sscanf(out.c_str(), "%lf %lf %zu", &cold, &warm, &records) != 3) return false;
  result.cold.push_back(cold);
  result.warm.push_back(warm);
  result.records = records;
  return true;
}

std::vector<std::string>& Summary() {
  static std::vector<std::string> lines;
  return lines;
}

void BM_NativeJsonVsSimdjson(benchmark::State& state, const std::string& story) {
  const fs::path file = StoryFile(story);
  std::error_code ec;
  const auto bytes = fs::file_size(file, ec);
  if (ec || bytes == 0) {
    state.SkipWithError(("no " + story + " story (the compiled one needs node and tools/ink)").c_str());
    return;
  }
  const char* cases[] = {"utf8", "utf16", "simdjson"};
  std::map<std::string, CaseResult> results;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      for (int k = 0; k < 3; ++k) {
        const char* name = cases[(k + round) % 3];
        if (!RunChild(name, file, results[name])) {
          state.SkipWithError((std::string("the case ") + name + " failed").c_str());
          return;
        }
      }
    }
  }
  auto warm = [&](const char* name) { return Median(results[name].warm); };
  auto cold = [&](const char* name) { return Median(results[name].cold); };
  // A ratio is the median of the rounds' ratios: the cases of one round ran one after the
  // other, on a machine in the same state, which the medians of the cases' times alone
  // would not pair up.
  auto ratio = [&](const char* name, bool first) {
    const CaseResult& ours = results[name];
    const CaseResult& simd = results["simdjson"];
    std::vector<double> r;
    for (size_t i = 0; i < ours.warm.size(); ++i)
      r.push_back(first ? ours.cold[i] / simd.cold[i] : ours.warm[i] / simd.warm[i]);
    return Median(r);
  };
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["records"] = static_cast<double>(results["utf8"].records);
  state.counters["ours_utf8_ms"] = warm("utf8");
  state.counters["ours_utf16_ms"] = warm("utf16");
  state.counters["simdjson_ms"] = warm("simdjson");
  state.counters["utf8_ratio"] = ratio("utf8", false);
  state.counters["utf16_ratio"] = ratio("utf16", false);
  state.counters["cold_utf8_ratio"] = ratio("utf8", true);
  state.counters["cold_utf16_ratio"] = ratio("utf16", true);
  char line[512];
  std::snprintf(line, sizeof line,
                "%s story, %.2f MB: ours/simdjson UTF-8 %.2fx (%.2f ms / %.2f ms), UTF-16 %.2fx (%.2f ms); "
                "first parse of a process: UTF-8 %.2fx, UTF-16 %.2fx (%.2f ms, %.2f ms / %.2f ms)",
                story.c_str(), bytes / 1e6, ratio("utf8", false), warm("utf8"), warm("simdjson"), ratio("utf16", false),
                warm("utf16"), ratio("utf8", true), ratio("utf16", true), cold("utf8"), cold("utf16"),
                cold("simdjson"));
  Summary().push_back(line);
}
BENCHMARK_CAPTURE(BM_NativeJsonVsSimdjson, synthetic, std::string("synthetic"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NativeJsonVsSimdjson, compiled, std::string("compiled"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

const std::string& Story() {
  static const std::string story = MakeStory(3200);
  return story;
}

const std::u16string& StoryUnits() {
  static const std::u16string units = game::ArrayString(std::string_view(Story())).ToU16String();
  return units;
}

void BM_NativeJson_ReadArrayString(benchmark::State& state) {
  const auto& units = StoryUnits();
  game::NativeJson::JsonReader().ReadJsonData(game::ArrayString{std::u16string_view(units)});
  size_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game::ArrayString text{std::u16string_view(units)};
    state.ResumeTiming();
    auto data = game::NativeJson::JsonReader().ReadJsonData(std::move(text));
    records = data.objects.Length();
    benchmark::DoNotOptimize(data.RootID);
  }
  state.counters["records"] = static_cast<double>(records);
  state.counters["MB"] = Story().size() / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Story().size()));
}
BENCHMARK(BM_NativeJson_ReadArrayString)->Unit(benchmark::kMillisecond);

// The same from a UTF-8 string, including the decoding into native UTF-16 text.
void BM_NativeJson_ReadUtf8String(benchmark::State& state) {
  game::NativeJson::JsonReader().ReadJsonData(std::string_view(Story()));
  for (auto _ : state) {
    auto data = game::NativeJson::JsonReader().ReadJsonData(std::string_view(Story()));
    benchmark::DoNotOptimize(data.RootID);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Story().size()));
}
BENCHMARK(BM_NativeJson_ReadUtf8String)->Unit(benchmark::kMillisecond);

void BM_Simdjson_DomParse(benchmark::State& state) {
  simdjson::padded_string padded(Story());
  simdjson::dom::parser parser;
  simdjson::dom::element doc;
  if (parser.parse(padded).get(doc)) state.SkipWithError("simdjson failed on the story");
  for (auto _ : state) {
    auto error = parser.parse(padded).get(doc);
    if (error) state.SkipWithError(simdjson::error_message(error));
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Story().size()));
}
BENCHMARK(BM_Simdjson_DomParse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--native-json-case") == 0) return RunCase(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& line : Summary()) std::printf("%s\n", line.c_str());
  return 0;
}
