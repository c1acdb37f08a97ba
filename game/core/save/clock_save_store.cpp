#include "game/core/save/clock_save_store.h"

#include "game/core/save/game_save.h"

namespace game::GameSave {

ClockSaveStoreAdapter& ClockSaveStoreAdapter::instance() {
  static ClockSaveStoreAdapter adapter;
  return adapter;
}

void ClockSaveStoreAdapter::PrepareClockClassTypes() {
  // The clock saves its two fields by hand; only its reading type has saved members.
  AddClassType(TimeManager::SaveableGlobalTime::StaticType());
}

std::optional<int32_t> ClockSaveStoreAdapter::ReadInt32(const Guid& guid, const std::string& guidBase64,
                                                        std::string_view field) {
  int32_t value = 0;
  std::string key;
  if (!LoadFieldValue(guid, guidBase64, field, engine::TypeOf<int32_t>(), &value, &key)) return std::nullopt;
  return value;
}

void ClockSaveStoreAdapter::SaveInt32(const Guid& guid, const std::string& guidBase64, std::string_view field,
                                      int32_t value) {
  SaveField(guid, guidBase64, field, value);
}

void ClockSaveStoreAdapter::RegisterClock(TimeManager& clock) {
  clock_ = &clock;
  // The service is per World, the adapter for the run: register with the current service.
  AddSaveObject(this);
  AddReload(this);
}

bool ClockSaveStoreAdapter::OnSaveAll(bool async) { return clock_ == nullptr || clock_->OnSaveAll(async); }

void ClockSaveStoreAdapter::Reload() {
  if (clock_ != nullptr) clock_->Reload();
}

}  // namespace game::GameSave
