// Writing and reading a save slot of 10,000 records: the encoding alone, and the whole trip
// through the slot file (atomic replace, then load and stamp).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/io/data_folders.h"
#include "engine/io/temp_folder.h"
#include "game/core/save/game_save_read_write_file.h"
#include "game/core/save/save_interfaces.h"
#include "game/core/save/slot_file.h"
#include "game/core/timers/time_manager.h"

namespace {

using game::GameSave::GameSaveReadWriteFile;
using game::GameSave::SlotFile;
using game::GameSave::SlotTables;

constexpr int kRecords = 10000;

// Records like the game's: a few ints (an activator's flag, counts), a float and a name.
void Fill(GameSaveReadWriteFile& backend) {
  for (int i = 0; i < kRecords; ++i) {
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

void BM_EncodeSlot(benchmark::State& state) {
  GameSaveReadWriteFile backend;
  Fill(backend);
  size_t bytes = 0;
  for (auto _ : state) {
    auto out = SlotFile::Encode(backend.currentSlot.tables);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_EncodeSlot)->Unit(benchmark::kMillisecond);

void BM_DecodeSlot(benchmark::State& state) {
  GameSaveReadWriteFile backend;
  Fill(backend);
  auto bytes = SlotFile::Encode(backend.currentSlot.tables);
  for (auto _ : state) {
    SlotTables tables;
    auto error = SlotFile::Decode(bytes, tables);
    benchmark::DoNotOptimize(error);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_DecodeSlot)->Unit(benchmark::kMillisecond);

void BM_WriteAndReadSlotFile(benchmark::State& state) {
  engine::TempFolder folder("aerie-save-bench");
  engine::DataFolders::SetPersistentDataPath(folder.Path());
  GameSaveReadWriteFile backend;
  backend.SetSlot("NORMAL");
  Fill(backend);
  for (auto _ : state) {
    backend.WriteToDisk();
    backend.ReadFromDisk();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  engine::DataFolders::Reset();
}
BENCHMARK(BM_WriteAndReadSlotFile)->Unit(benchmark::kMillisecond);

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
