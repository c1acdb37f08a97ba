// The options file is read as it is found: any bytes must load without a crash, set exactly
// the keys they hold whole (the rest keep their defaults), and be written back as 220 bytes
// that begin with those same whole keys. Each input gets a folder of its own, removed
// afterwards (also before an abort and when the fuzzer is interrupted).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/io/fuzz_folder_support.h"
#include "engine/log/log.h"
#include "engine/object/world.h"
#include "game/core/options/option_definitions.h"
#include "game/core/options/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using game::Options;
  static bool once = [] {
    engine::Debug::SetPrintLevel(engine::LogType::Exception);
    return true;
  }();
  (void)once;
  engine::World::Reset();
  engine::testing::FuzzFolder folder("aerie-options-fuzz");
  engine::DataFolders::SetPersistentDataPath(folder.Path());
  const std::string path = engine::DataFolders::PersistentFile(Options::kFileName);
  engine::File::WriteAllBytes(path, {data, size});

  auto* defs = new game::OptionDefinitions();
  defs->definitions.resize(Options::COUNT);
  for (int k = 0; k < Options::COUNT; ++k) {
    auto& d = defs->definitions[static_cast<size_t>(k)];
    d.defaultValue = 7 * k;
    d.optionType = k % 3 == 0 ? game::option_kinds::OptionType::SLIDER : game::option_kinds::OptionType::BOOL;
    d.maxValue = 100;
  }
  Options::SetDefinitions(defs);

  const size_t keys = static_cast<size_t>(Options::COUNT);
  const size_t whole = size / 4 < keys ? size / 4 : keys;
  for (size_t k = 0; k < keys; ++k) {
    int32_t expected = static_cast<int32_t>(7 * k);
    if (k < whole) {
      const uint8_t* b = data + 4 * k;
      expected = static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3]);
    }
    if (Options::optionValues()[k] != expected) folder.Abort("a key does not hold what the file gave it");
    // Readers derived from the raw value must be defined for any value.
    (void)Options::GetFraction(static_cast<Options::AllOptions>(k));
    (void)Options::GetRemappedValue(static_cast<Options::AllOptions>(k));
    (void)Options::GetEnabled(static_cast<Options::AllOptions>(k));
  }

  Options::SaveOptions();
  const std::vector<uint8_t> written = engine::File::ReadAllBytes(path);
  if (written.size() != Options::kFileSize) folder.Abort("the written file is not 220 bytes");
  for (size_t i = 0; i < 4 * whole; ++i) {
    if (written[i] != data[i]) folder.Abort("the written file does not begin with the keys read");
  }
  engine::World::Reset();
  engine::DataFolders::Reset();
  return 0;
}
