// The save slot: encoding and decoding at 10k, 100k and 1M records (the cost per record, and
// in BM_SlotScaling the ratio of 1M to 10k, which stays near 1 when both are linear in the
// records), the whole trip through the slot file, the member walk of the object phase, and the
// main-thread frames of a save through the save step (BM_SaveFrames), beside the one frame the
// encoding and the atomic write would take together.
//
// The allocator keeps the memory it is given back (no trimming, no separate mappings): the
// large sizes then reuse their memory from one repetition to the next as the small ones do,
// instead of paying the kernel's page faults for hundreds of megabytes every time, which
// would measure the kernel rather than the encoding.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/temp_folder.h"
#include "engine/loop/time.h"
#include "engine/object/world.h"
#include "game/core/save/game_save.h"
#include "game/core/save/game_save_read_write_file.h"
#include "game/core/save/save_interfaces.h"
#include "game/core/save/slot_file.h"
#include "game/core/timers/time_manager.h"

namespace {

using game::GameSave::GameSaveReadWriteFile;
using game::GameSave::SlotBytes;
using game::GameSave::SlotEncoder;
using game::GameSave::SlotFile;
using game::GameSave::SlotTables;
using Clock = std::chrono::steady_clock;

const bool kKeepFreedMemory = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  return true;
}();

constexpr int kRecords = 10000;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Records like the game's: a few ints (an activator's flag, counts), a float and a name.
void Fill(game::GameSave::GameSaveReadWriteBase& backend, int records) {
  for (int i = 0; i < records; ++i) {
    game::Guid g{};
    for (int b = 0; b < 4; ++b) g[static_cast<size_t>(b)] = static_cast<uint8_t>(i >> (8 * b));
    g[15] = 0xab;
    backend.BeginWriteObject(g, "");
    backend.Write("TargetActive", true);
    backend.Write("prefabsTaken", i);
    backend.Write("scheduledRespawnTime*lowInt", i * 7);
    backend.Write("scheduledRespawnTime*highInt", 0);
    backend.Write("progress", static_cast<float>(i) * 0.5f);
    backend.Write("plantedPrefab", std::string("plant_") + std::to_string(i % 50));
    backend.EndWriteObject();
  }
}

// The save's encoding; each run reuses the buffer of the one before, as every save after the
// first does.
SlotBytes EncodeOnce(const SlotTables& tables, SlotBytes spare) {
  SlotEncoder encoder(tables, std::move(spare));
  while (!encoder.Step(SIZE_MAX)) {
  }
  return encoder.Take();
}

void PerRecord(benchmark::State& state, int records) {
  state.counters["per_record"] =
      benchmark::Counter(records, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EncodeSlot(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  GameSaveReadWriteFile backend;
  Fill(backend, n);
  SlotBytes bytes = EncodeOnce(backend.currentSlot.tables, {});
  for (auto _ : state) {
    bytes = EncodeOnce(backend.currentSlot.tables, std::move(bytes));
    benchmark::DoNotOptimize(bytes.data.get());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size);
  PerRecord(state, n);
}
BENCHMARK(BM_EncodeSlot)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_DecodeSlot(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  GameSaveReadWriteFile backend;
  Fill(backend, n);
  auto bytes = SlotFile::Encode(backend.currentSlot.tables);
  for (auto _ : state) {
    SlotTables tables;
    auto error = SlotFile::Decode(bytes, tables);
    benchmark::DoNotOptimize(error);
  }
  PerRecord(state, n);
}
BENCHMARK(BM_DecodeSlot)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The cost per record at 1M beside 10k (whose slot fits into the last cache, where 1M's
// 600 MB of tables cannot), and beside 100k, measured in one go. The sizes take turns, round
// after round, so that the costs a ratio compares were measured with the machine in the same
// state (it is shared, and its load comes and goes): a ratio is the median of the rounds'
// ratios, and a cost the best of its rounds. In a round each size is encoded and decoded once
// after a run that brings its tables into the cache as far as they fit (10k ten times,
// averaged, as one of its runs is short beside the clock's steps and the machine's hiccups).
void BM_SlotScaling(benchmark::State& state) {
  struct Costs {
    double encode = 0, decode = 0;
  };
  struct Slot {
    int records = 0;
    int repeats = 1;
    GameSaveReadWriteFile backend;
    std::vector<uint8_t> file;
    SlotBytes bytes;
  };
  auto measure = [](Slot& slot) {
    const SlotTables& tables = slot.backend.currentSlot.tables;
    slot.bytes = EncodeOnce(tables, std::move(slot.bytes));
    Costs c;
    for (int r = 0; r < slot.repeats; ++r) {
      auto a = Clock::now();
      slot.bytes = EncodeOnce(tables, std::move(slot.bytes));
      auto b = Clock::now();
      {
        SlotTables back;  // released within the time, as in BM_DecodeSlot
        benchmark::DoNotOptimize(SlotFile::Decode(slot.file, back));
      }
      auto d = Clock::now();
      c.encode += Seconds(a, b) * 1e9 / slot.records / slot.repeats;
      c.decode += Seconds(b, d) * 1e9 / slot.records / slot.repeats;
    }
    return c;
  };
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  constexpr int kRounds = 7;
  for (auto _ : state) {
    Slot slots[3];
    const int sizes[3] = {10000, 100000, 1000000};
    for (int k = 0; k < 3; ++k) {
      slots[k].records = sizes[k];
      slots[k].repeats = k == 0 ? 10 : 1;
      Fill(slots[k].backend, sizes[k]);
      slots[k].bytes = EncodeOnce(slots[k].backend.currentSlot.tables, {});
      slots[k].file.assign(slots[k].bytes.span().begin(), slots[k].bytes.span().end());
    }
    Costs best[3] = {{1e9, 1e9}, {1e9, 1e9}, {1e9, 1e9}};
    std::vector<double> encode1M10k, decode1M10k, encode1M100k, decode1M100k;
    for (int round = 0; round < kRounds; ++round) {
      Costs c[3];
      for (int k = 0; k < 3; ++k) {
        c[k] = measure(slots[k]);
        best[k].encode = std::min(best[k].encode, c[k].encode);
        best[k].decode = std::min(best[k].decode, c[k].decode);
      }
      encode1M10k.push_back(c[2].encode / c[0].encode);
      decode1M10k.push_back(c[2].decode / c[0].decode);
      encode1M100k.push_back(c[2].encode / c[1].encode);
      decode1M100k.push_back(c[2].decode / c[1].decode);
    }
    state.counters["encode_10k_ns"] = best[0].encode;
    state.counters["encode_1M_ns"] = best[2].encode;
    state.counters["encode_ratio"] = median(encode1M10k);
    state.counters["decode_10k_ns"] = best[0].decode;
    state.counters["decode_1M_ns"] = best[2].decode;
    state.counters["decode_ratio"] = median(decode1M10k);
    // Both beyond the last cache: what is left of the growth then is not the cache's.
    state.counters["encode_ratio_1M_100k"] = median(encode1M100k);
    state.counters["decode_ratio_1M_100k"] = median(decode1M100k);
  }
}
BENCHMARK(BM_SlotScaling)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WriteAndReadSlotFile(benchmark::State& state) {
  engine::TempFolder folder("aerie-save-bench");
  engine::DataFolders::SetPersistentDataPath(folder.Path());
  GameSaveReadWriteFile backend;
  backend.SetSlot("NORMAL");
  Fill(backend, kRecords);
  for (auto _ : state) {
    backend.WriteToDisk();
    backend.ReadFromDisk();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  engine::DataFolders::Reset();
}
BENCHMARK(BM_WriteAndReadSlotFile)->Unit(benchmark::kMillisecond);

// A save of n records through the save step, in real time at 72 frames a second, twice in a
// row (the first save of a session takes fresh memory for its bytes, a later one reuses it):
// the longest frame of all, the longest of the frames that encode, and the frames until the
// normal loop is back. Beside it, write_in_one_frame_ms: the encoding and the atomic write of
// the same slot on the main thread, in one go.
void BM_SaveFrames(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::TempFolder folder("aerie-save-bench");
  double longest = 0, longestEncoding = 0, frames = 0, oneFrame = 1e9;
  for (auto _ : state) {
    engine::World::Reset();
    engine::DataFolders::SetPersistentDataPath(folder.Path());
    engine::Time::SetMode(engine::TimeMode::RealTime);
    game::GameSave::Initialize();
    auto& file = static_cast<GameSaveReadWriteFile&>(game::GameSave::backend());
    Fill(file, n);
    for (int save = 0; save < 2; ++save) {
      if (!game::GameSave::SaveAll(true)) state.SkipWithError("the save did not start");
      int count = 0;
      const auto giveUp = Clock::now() + std::chrono::seconds(60);
      while (game::GameSave::service().performingSave && Clock::now() < giveUp) {
        const bool encoding = file.asyncWriteUnderWay() && !file.asyncWriteOnWriterThread();
        auto a = Clock::now();
        engine::World::Current().RunFrame();
        const double ms = Seconds(a, Clock::now()) * 1e3;
        longest = std::max(longest, ms);
        if (encoding) longestEncoding = std::max(longestEncoding, ms);
        ++count;
        std::this_thread::sleep_until(a + std::chrono::microseconds(1000000 / 72));
      }
      if (game::GameSave::service().lastSaveWriteFailed) state.SkipWithError("the save failed");
      frames = std::max(frames, static_cast<double>(count));
    }
    auto a = Clock::now();
    engine::File::ReplaceAtomically(folder.File("ONEFRAME.sav"), SlotFile::Encode(file.currentSlot.tables));
    oneFrame = std::min(oneFrame, Seconds(a, Clock::now()) * 1e3);
  }
  state.counters["max_frame_ms"] = longest;
  state.counters["max_encoding_frame_ms"] = longestEncoding;
  state.counters["frames"] = frames;
  state.counters["write_in_one_frame_ms"] = oneFrame;
  engine::World::Reset();
  engine::DataFolders::Reset();
}
BENCHMARK(BM_SaveFrames)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A saved object like a regrowing pickup: the member walk the asynchronous save runs for
// every registered object, in its 6 ms slices.
struct Regrower {
  AERIE_STRUCT(Regrower)
  static void Describe(engine::TypeBuilder<Regrower>& t) {
    t.Field("prefabsTaken", &Regrower::prefabsTaken, game::GameSave::SaveElement);
    t.Field("scheduledRespawnTime", &Regrower::scheduledRespawnTime, game::GameSave::SaveElement);
    t.Field("plantedPrefab", &Regrower::plantedPrefab, game::GameSave::SaveElement);
    t.Field("rocksCleared", &Regrower::rocksCleared, game::GameSave::SaveElement);
  }
  int32_t prefabsTaken = 3;
  game::TimeManager::SaveableGlobalTime scheduledRespawnTime{123456789ull};
  std::string plantedPrefab = "plant_carrot";
  bool rocksCleared = true;
};

game::Guid RecordKey(int i) {
  game::Guid g{};
  for (int b = 0; b < 4; ++b) g[static_cast<size_t>(b)] = static_cast<uint8_t>(i >> (8 * b));
  return g;
}

void BM_WriteClassRecords(benchmark::State& state) {
  GameSaveReadWriteFile backend;
  Regrower object;
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      backend.BeginWriteObject(RecordKey(i), "");
      backend.WriteClass(&object, Regrower::StaticType(), std::string());
      backend.EndWriteObject();
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_WriteClassRecords)->Unit(benchmark::kMillisecond);

void BM_ReadClassRecords(benchmark::State& state) {
  GameSaveReadWriteFile backend;
  Regrower object;
  for (int i = 0; i < kRecords; ++i) {
    backend.BeginWriteObject(RecordKey(i), "");
    backend.WriteClass(&object, Regrower::StaticType(), std::string());
    backend.EndWriteObject();
  }
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      backend.BeginReadObject(RecordKey(i), "");
      bool found = backend.TryReadClass(&object, Regrower::StaticType(), std::string());
      backend.EndReadObject();
      benchmark::DoNotOptimize(found);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadClassRecords)->Unit(benchmark::kMillisecond);

}  // namespace
