#pragma once
// Helpers for the options tests: definitions built in code, the options file's bytes and a
// listener that records the change events.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "game/core/options/option_definitions.h"
#include "game/core/options/options.h"

namespace game::testing {

// 55 toggles with default 0, to be adjusted by the test.
inline std::vector<OptionDefinition> PlainDefinitions(int count = Options::COUNT) {
  std::vector<OptionDefinition> defs(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) defs[static_cast<size_t>(i)].localizedOptionLabel = "OPTION_" + Options::KeyName(i);
  return defs;
}

inline OptionDefinition Slider(int min, int max, int def) {
  OptionDefinition d;
  d.optionType = option_kinds::OptionType::SLIDER;
  d.minValue = min;
  d.maxValue = max;
  d.defaultValue = def;
  return d;
}

inline OptionDefinitions* MakeDefinitions(std::vector<OptionDefinition> defs) {
  auto* asset = new OptionDefinitions();  // owned by the World
  asset->definitions = std::move(defs);
  return asset;
}

inline std::string OptionsFilePath() { return engine::DataFolders::PersistentFile(Options::kFileName); }

// Big-endian bytes of the values.
inline std::vector<uint8_t> BigEndian(const std::vector<int32_t>& values) {
  std::vector<uint8_t> out;
  for (int32_t v : values) {
    const auto u = static_cast<uint32_t>(v);
    out.insert(out.end(), {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8),
                           static_cast<uint8_t>(u)});
  }
  return out;
}

struct EventLog {
  std::vector<Options::AllOptions> keys;
  void Listen() {
    Options::OnOptionChanged.Add(
        engine::Delegate<void(Options::AllOptions)>([this](Options::AllOptions k) { keys.push_back(k); }));
  }
};

}  // namespace game::testing
