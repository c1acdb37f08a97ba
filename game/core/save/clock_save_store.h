#pragma once
// The game clock's link to the save service: TimeManager reads and writes its record through
// it, and is registered as a manually saved object and a reload target.

#include "game/core/save/save_interfaces.h"
#include "game/core/timers/time_manager.h"

namespace game::GameSave {

class ClockSaveStoreAdapter final : public ClockSaveStore, public IGameSaveMainObjectManual, public IGameSaveReload {
 public:
  static ClockSaveStoreAdapter& instance();

  void PrepareClockClassTypes() override;
  std::optional<int32_t> ReadInt32(const Guid& guid, const std::string& guidBase64, std::string_view field) override;
  void SaveInt32(const Guid& guid, const std::string& guidBase64, std::string_view field, int32_t value) override;
  void RegisterClock(TimeManager& clock) override;

  bool OnSaveAll(bool async) override;
  void Reload() override;

 private:
  TimeManager* clock_ = nullptr;
};

}  // namespace game::GameSave
