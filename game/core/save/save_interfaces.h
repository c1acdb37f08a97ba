#pragma once
// What persistent classes implement to take part in saving and loading.

#include <string>
#include <type_traits>

#include "engine/object/object.h"
#include "engine/object/type_info.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"

namespace game::GameSave {

// Marks: a member described with engine::kSaved is a saved member; every class already saves
// the public and protected saved members it inherits, so the hierarchy mark changes nothing.
inline constexpr uint32_t SaveElement = engine::kSaved;
inline constexpr uint32_t SaveHierarchy = 0;

// An object and its described type, as the member walk needs them.
struct SaveTarget {
  void* object = nullptr;
  const engine::TypeInfo* type = nullptr;
};

template <typename T>
SaveTarget MakeSaveTarget(T& obj) {
  if constexpr (std::is_base_of_v<engine::Object, T>) {
    const engine::TypeInfo& type = obj.GetType();
    return SaveTarget{type.FromObject(&obj), &type};
  } else {
    return SaveTarget{&obj, &T::StaticType()};
  }
}

// What GameSave::AddSaveObject accepts.
class IGameSaveMainObjectBase {
 public:
  virtual ~IGameSaveMainObjectBase() = default;
};

// Saved by writing its saved members under its GUID.
class IGameSaveMainObjectAuto : public virtual IGameSaveMainObjectBase {
 public:
  virtual Guid guidBytes() const = 0;
  virtual std::string guidBase64() const = 0;
  virtual void setGuidBase64(const std::string& text) = 0;
  // The object whose members are written: by default the engine object that implements this.
  virtual SaveTarget saveTarget();
};

// Writes its own fields when a save runs; returns false to be called again.
class IGameSaveMainObjectManual : public virtual IGameSaveMainObjectBase {
 public:
  virtual bool OnSaveAll(bool async) = 0;
};

// Re-reads its saved state after the slot has changed.
class IGameSaveReload {
 public:
  virtual ~IGameSaveReload() = default;
  virtual void Reload() = 0;
};

// Told by GameSave::Load that its members have been read.
class IGameSaveNotifyLoad {
 public:
  virtual ~IGameSaveNotifyLoad() = default;
  virtual void OnLoaded() = 0;
};

}  // namespace game::GameSave
