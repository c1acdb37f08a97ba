// Fuzz target of the quality-level reader: whatever the bytes, reading ends without a crash
// and leaves at least one level selected.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log/log.h"
#include "engine/render/quality_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Debug::SetPrintLevel(engine::LogType::Exception), true);
  (void)quiet;
  engine::QualitySettings::Reset();
  engine::QualitySettings::LoadLevels(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.yaml");
  const int level = engine::QualitySettings::GetQualityLevel();
  if (engine::QualitySettings::levels().empty() || level < 0 ||
      level >= static_cast<int>(engine::QualitySettings::levels().size())) {
    std::abort();
  }
  return 0;
}
