#pragma once
// Game time and the persistent game clock.
//
// The game's time scale is the product of the multipliers that any number of sources have
// asked for (a pause is a modifier of 0). The persistent clock counts game-time milliseconds
// across saving and loading: the base read from the save slot plus the level time elapsed in
// this run.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/type_info.h"

namespace game {

class TimeManager;

// What the clock needs of the save system. The save service implements it and installs it
// with TimeManager::SetSaveStore; without one the clock starts from 0 and saves nowhere.
class ClockSaveStore {
 public:
  using Guid = std::array<uint8_t, 16>;
  virtual ~ClockSaveStore() = default;
  // Prepares the saved-member descriptors of TimeManager and TimeManager::SaveableGlobalTime.
  virtual void PrepareClockClassTypes() = 0;
  // A signed 32-bit field of a record in the slot held in memory; none when absent.
  virtual std::optional<int32_t> ReadInt32(const Guid& guid, const std::string& guidBase64, std::string_view field) = 0;
  virtual void SaveInt32(const Guid& guid, const std::string& guidBase64, std::string_view field, int32_t value) = 0;
  // Registers the clock as a manually saved object and as a reload listener; the save system
  // then calls TimeManager::OnSaveAll and TimeManager::Reload.
  virtual void RegisterClock(TimeManager& clock) = 0;
};

class TimeManager {
 public:
  // A clock reading in the form saved classes keep it: two halves of an unsigned 64-bit count
  // of milliseconds.
  struct SaveableGlobalTime {
    AERIE_STRUCT(SaveableGlobalTime)
    // Saved as a nested value with the two members below.
    static void Describe(engine::TypeBuilder<SaveableGlobalTime>& t) {
      t.Field("lowInt", &SaveableGlobalTime::lowInt, engine::kSaved | engine::kAuthored);
      t.Field("highInt", &SaveableGlobalTime::highInt, engine::kSaved | engine::kAuthored);
    }

    int32_t lowInt = 0;
    int32_t highInt = 0;

    SaveableGlobalTime() = default;
    explicit SaveableGlobalTime(uint64_t globalTime)
        : lowInt(static_cast<int32_t>(static_cast<uint32_t>(globalTime))),
          highInt(static_cast<int32_t>(static_cast<uint32_t>(globalTime >> 32))) {}
    SaveableGlobalTime(int32_t low, int32_t high) : lowInt(low), highInt(high) {}

    uint64_t GlobalTime() const {
      return (static_cast<uint64_t>(static_cast<uint32_t>(highInt)) << 32) | static_cast<uint32_t>(lowInt);
    }
  };

  struct TimescaleMod {
    const void* source;
    float multiplier;
  };

  static TimeManager& instance();
  // A fresh clock and modifier list (tests only).
  static void ResetForTests();
  static void SetSaveStore(ClockSaveStore* store);

  void Initialize();

  void AddMod(const void* source, float multiplier);
  void UpdateMod(const void* source, float multiplier);
  void RemoveMod(const void* source);
  int FindMod(const void* source) const;
  void UpdateTimescaleMods();

  float timeScale() const { return gameTimeScale; }
  void SetTimeScale(float value);
  void UpdateTimeScale();

  uint64_t GetGlobalTimeMilliseconds() const;

  // Writes the clock's record; always done in one call.
  bool OnSaveAll(bool async);
  // Reads the clock's record again after the slot was reloaded.
  void Reload();

  // "02cf167c-63dd-467d-8bf5-6aa30b0db6ab" in its 16-byte form.
  static constexpr ClockSaveStore::Guid guid = {0x7C, 0x16, 0xCF, 0x02, 0xDD, 0x63, 0x7D, 0x46,
                                                0x8B, 0xF5, 0x6A, 0xA3, 0x0B, 0x0D, 0xB6, 0xAB};
  static constexpr std::string_view baseTime0Field = "baseTime0";
  static constexpr std::string_view baseTime1Field = "baseTime1";

  std::vector<TimescaleMod> timescaleMods;
  float gameTimeScale = 1.0f;
  std::string guidBase64;
  uint64_t globalBaseTime = 0;

 private:
  void ReadBaseTime();
};

}  // namespace game
