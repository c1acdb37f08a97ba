/*
 * Keeps a global game clock in milliseconds that continues across saves, and the scale at which
 * game time runs. The clock is a base read from the save store plus the current level time, saved
 * as two 32-bit halves. Scale modifiers are multiplied together and passed to the engine. The
 * store has to be set before Initialize, which reads the base and registers the clock with it.
 */
#include "game/core/timers/time_manager.h"

#include <memory>

#include "engine/object/world.h"
#include "game/core/timers/game_clock.h"

namespace game {

namespace {

// The function-local static exists from its first use, so other static initialisers can call this.
// The pointer is empty until instance() fills it, and again after a reset.
std::unique_ptr<TimeManager>& Instance() {
  static std::unique_ptr<TimeManager> instance;
  return instance;
}

// Not deleted here. While it is null, the base time reads as 0 and saving writes nothing.
ClockSaveStore* saveStore = nullptr;

// A fresh world starts with no modifiers and the clock at 0; the save service installs its
// store again when it starts.
const int resetHook = engine::World::AddResetHook([] { TimeManager::ResetForTests(); });

// Each three bytes become four characters of 6 bits, and a short last group is padded. The single
// byte 0x4D gives the indexes 19 and 16, hence "TQ==".
std::string Base64(const uint8_t* data, size_t size) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    uint32_t chunk = static_cast<uint32_t>(data[i]) << 16;
    if (i + 1 < size) chunk |= static_cast<uint32_t>(data[i + 1]) << 8;
    if (i + 2 < size) chunk |= data[i + 2];
    out.push_back(alphabet[(chunk >> 18) & 63]);
    out.push_back(alphabet[(chunk >> 12) & 63]);
    out.push_back(i + 1 < size ? alphabet[(chunk >> 6) & 63] : '=');
    out.push_back(i + 2 < size ? alphabet[chunk & 63] : '=');
  }
  return out;
}

}  // namespace

TimeManager& TimeManager::instance() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<TimeManager>();
  return *instance;
}

void TimeManager::ResetForTests() {
  Instance().reset();
  saveStore = nullptr;
}

void TimeManager::SetSaveStore(ClockSaveStore* store) { saveStore = store; }

void TimeManager::Initialize() {
  if (saveStore != nullptr) saveStore->PrepareClockClassTypes();
  guidBase64 = Base64(guid.data(), guid.size());
  ReadBaseTime();
  if (saveStore != nullptr) saveStore->RegisterClock(*this);
}

void TimeManager::ReadBaseTime() {
  int32_t low = 0;
  int32_t high = 0;
  if (saveStore != nullptr) {
    // A half that is not in the store counts as 0, so a new save starts the clock at 0.
    low = saveStore->ReadInt32(guid, guidBase64, baseTime0Field).value_or(0);
    high = saveStore->ReadInt32(guid, guidBase64, baseTime1Field).value_or(0);
  }
  globalBaseTime = SaveableGlobalTime(low, high).GlobalTime();
}

void TimeManager::Reload() { ReadBaseTime(); }

bool TimeManager::OnSaveAll(bool /*async*/) {
  // Both halves come from one reading, so they belong together. The base is left alone, because
  // later readings still add the whole level time to it.
  SaveableGlobalTime reading(GetGlobalTimeMilliseconds());
  if (saveStore != nullptr) {
    saveStore->SaveInt32(guid, guidBase64, baseTime0Field, reading.lowInt);
    saveStore->SaveInt32(guid, guidBase64, baseTime1Field, reading.highInt);
  }
  return true;
}

uint64_t TimeManager::GetGlobalTimeMilliseconds() const {
  // The product is taken in single precision and truncated, as the saved readings always were.
  float elapsedMs = clock::LevelTime() * 1000.0f;
  // Converting a negative float to an unsigned type is undefined, so such a value counts as 0.
  uint64_t elapsed = elapsedMs > 0.0f ? static_cast<uint64_t>(elapsedMs) : 0;
  return globalBaseTime + elapsed;
}

void TimeManager::AddMod(const void* source, float multiplier) {
  // No search is made for the source, so adding it twice keeps two factors; UpdateMod and
  // RemoveMod act on the first one found.
  timescaleMods.push_back(TimescaleMod{source, multiplier});
  UpdateTimescaleMods();
}

void TimeManager::UpdateMod(const void* source, float multiplier) {
  int index = FindMod(source);
  if (index < 0) {
    timescaleMods.push_back(TimescaleMod{source, multiplier});
  } else {
    timescaleMods[static_cast<size_t>(index)].multiplier = multiplier;
  }
  UpdateTimescaleMods();
}

void TimeManager::RemoveMod(const void* source) {
  int index = FindMod(source);
  if (index < 0) return;
  // The order of the list has no meaning, so the last entry can fill the gap without shifting the
  // others.
  timescaleMods[static_cast<size_t>(index)] = timescaleMods.back();
  timescaleMods.pop_back();
  UpdateTimescaleMods();
}

int TimeManager::FindMod(const void* source) const {
  for (size_t i = 0; i < timescaleMods.size(); ++i) {
    if (timescaleMods[i].source == source) return static_cast<int>(i);
  }
  return -1;
}

void TimeManager::UpdateTimescaleMods() {
  // Starting from 1 makes an empty list mean normal speed. Two modifiers of 0.5 give 0.25, and a 0
  // stops game time.
  float product = 1.0f;
  for (const TimescaleMod& mod : timescaleMods) product *= mod.multiplier;
  gameTimeScale = product;
  clock::SetEngineTimeScale(product);
}

void TimeManager::SetTimeScale(float value) {
  // This replaces the product of the modifiers only until the next modifier change computes it
  // again.
  gameTimeScale = value;
  clock::SetEngineTimeScale(value);
}

void TimeManager::UpdateTimeScale() { clock::SetEngineTimeScale(gameTimeScale); }

}  // namespace game
