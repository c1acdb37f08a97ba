// Reads a large compiled story (about 4 MB of ink JSON, generated here) with the native JSON
// reader, and in the same run with simdjson as a yardstick.
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include "game/core/native_text/array_string.h"
#include "game/core/native_text/native_json.h"

namespace {

// A story shaped like the compiler's output: knots of containers holding text lines, the
// evaluation markers, diverts, choice points, variable assignments, tags and numbers.
std::string MakeStory(int knots) {
  std::string s = "{\"inkVersion\":21,\"root\":[[\"^Once upon a time...\",\"\\n\",\"done\",null],\"done\",{";
  for (int k = 0; k < knots; ++k) {
    std::string name = "knot_" + std::to_string(k);
    if (k) s += ',';
    s += '"' + name + "\":[";
    for (int line = 0; line < 12; ++line) {
      s += "\"^The bird circles the tower and lands on the \\\"old\\\" perch, line " + std::to_string(line) + ".\",\"\\n\",";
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

const std::string& Story() {
  static const std::string story = MakeStory(3200);
  return story;
}

const std::u16string& StoryUnits() {
  static const std::u16string units = game::ArrayString(Story()).ToU16String();
  return units;
}

void BM_NativeJson_ReadArrayString(benchmark::State& state) {
  const auto& units = StoryUnits();
  size_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game::ArrayString text{std::u16string_view(units)};
    state.ResumeTiming();
    auto data = game::NativeJson::JsonReader().ReadJsonData(text);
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
  for (auto _ : state) {
    simdjson::dom::element doc;
    auto error = parser.parse(padded).get(doc);
    if (error) state.SkipWithError(simdjson::error_message(error));
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Story().size()));
}
BENCHMARK(BM_Simdjson_DomParse)->Unit(benchmark::kMillisecond);

}  // namespace
