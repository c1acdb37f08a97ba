// Fuzz target of the input-settings reader: whatever the bytes, reading ends without a crash
// and every kept button and axis has a name of its own that finds it, and an axis's dead zone
// and sensitivity are usable numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input/input_manager.h"
#include "engine/log/log.h"
#include "engine/object/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Debug::SetPrintLevel(engine::LogType::Exception), true);
  (void)quiet;
  engine::World::Reset();
  engine::InputManager& m = engine::InputManager::instance();
  m.LoadSettings(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.yaml");
  for (size_t i = 0; i < m.buttons().size(); ++i) {
    if (m.buttons()[i].name.empty() || m.FindButton(m.buttons()[i].name) != static_cast<int>(i)) std::abort();
    for (engine::KeyCode k : m.buttons()[i].keys) {
      if (k == engine::KeyCode::None) std::abort();
    }
  }
  for (size_t i = 0; i < m.axes().size(); ++i) {
    const auto& a = m.axes()[i];
    if (a.name.empty() || m.FindAxis(a.name) != static_cast<int>(i)) std::abort();
    if (!(a.dead >= 0.0f && a.dead <= 0.99f) || !std::isfinite(a.sensitivity)) std::abort();
    m.SetAxis(static_cast<int>(i), 0.5f);
    if (!std::isfinite(m.Axis(static_cast<int>(i)))) std::abort();
  }
  return 0;
}
