// Writing and reading a save slot of 10,000 records: the encoding alone, and the whole trip
// through the slot file (atomic replace, then load and stamp).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/io/data_folders.h"
#include "engine/io/temp_folder.h"
#include "game/core/save/game_save_read_write_file.h"
#include "game/core/save/slot_file.h"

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

}  // namespace
