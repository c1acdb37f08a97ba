#pragma once
// The save service: the registry of persistent objects, the current save slot, the record
// operations by which objects write and read their saved state, and the asynchronous save.
//
// State is written into the backend's memory at any time (records by GUID, fields by name) and
// reaches the slot file only when a save runs. A save freezes game time and swaps the engine's
// frame loop for a reduced one in which only the save step runs: it saves the registered
// objects in slices of just over 6 ms per frame, then writes the slot file, and after six
// wind-down frames brings the normal loop back. The file is encoded in the same slices, from
// the first wind-down frame on, and written, flushed and renamed by a writer thread meanwhile;
// the count-down goes below 4 only once the file is in place (under simulated time the save
// step waits for the writer there, so runs repeat frame for frame), and a failed write is
// reported then.
//
// The service comes into being on its first use: it creates the file backend, which picks the
// default slot and reads its file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/loop/frame_loop.h"
#include "engine/loop/stopwatch.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"
#include "game/core/save/game_save_read_write_base.h"
#include "game/core/save/save_interfaces.h"

namespace game::GameSave {

class GameSaveManager {
 public:
  GameSaveManager();
  std::unique_ptr<GameSaveReadWriteBase> readWrite;
  std::string currentSaveSlot;
  bool isExploreMode = false;
};

// The service's state.
struct Service {
  Service();
  // The objects every save writes, in the order added, without duplicates.
  std::vector<IGameSaveMainObjectBase*> allSaveObjects;
  std::unordered_map<IGameSaveMainObjectBase*, size_t> saveObjectIndex;
  std::vector<IGameSaveReload*> reloadObjects;
  std::vector<const void*> SaveBlockers;
  GameSaveManager manager;
  bool performingSave = false;
  engine::CallbackList<> AsyncSaveUpdates;

  engine::Stopwatch stopWatch;
  // The position of the save among allSaveObjects: -1 before the first.
  int64_t asyncSaveEnum = -1;
  bool currentObjectComplete = true;
  int32_t finishAsyncFrameCount = -1;
  bool writeAsyncSaveToDisk = false;
  bool asyncDiskWriteFinished = true;
  std::optional<engine::FrameLoop> defaultPlayerLoop;
  std::optional<engine::FrameLoop> savePlayerLoop;

  // The last save that asked for a file write could not write it; cleared by the next
  // successful write. The previous slot file is left as it was.
  bool lastSaveWriteFailed = false;
  int32_t saveWriteFailures = 0;
  engine::CallbackList<> SaveWriteFailed;
};

Service& service();
// Forgets the service (a fresh World starts without one).
void ResetForTests();

// Every frame of the object phase saves for at least one object and until the slice has lasted
// this many ticks of 100 ns.
inline constexpr int64_t kSliceTicks = kAsyncSliceTicks;
inline constexpr int32_t kWindDownFrames = 6;
inline constexpr float kSaveExpense = 1000.0f;

// Record operations: each opens one record of the backend, works on it and closes it.
std::string Save(const Guid& guidBytes, SaveTarget obj, const std::string& guidBase64);
// True only when every saved member was found. Tells `notify` (when given) afterwards.
bool Load(const Guid& guidBytes, SaveTarget obj, const std::string& guidBase64, IGameSaveNotifyLoad* notify = nullptr);
std::string SaveFieldValue(const Guid& guidBytes, const std::string& guidBase64, std::string_view fieldName,
                           const void* value, const engine::TypeDesc* type);
// Reads into `val`, which the caller has set to the original value; true when found.
bool LoadFieldValue(const Guid& guidBytes, const std::string& guidBase64, std::string_view fieldName,
                    const engine::TypeDesc* type, void* val, std::string* keyText);
void DeleteSaveObject(const engine::TypeInfo* type, const Guid& guidBytes, const std::string& guidBase64);

template <typename T>
std::string Save(const Guid& guidBytes, T& obj, const std::string& guidBase64) {
  return Save(guidBytes, MakeSaveTarget(obj), guidBase64);
}
template <typename T>
bool Load(const Guid& guidBytes, T& obj, const std::string& guidBase64) {
  IGameSaveNotifyLoad* notify = nullptr;
  if constexpr (std::is_polymorphic_v<T>) notify = dynamic_cast<IGameSaveNotifyLoad*>(&obj);
  return Load(guidBytes, MakeSaveTarget(obj), guidBase64, notify);
}
// One value under `fieldName`, typed by the value's type.
template <typename T>
std::string SaveField(const Guid& guidBytes, const std::string& guidBase64, std::string_view fieldName,
                      const T& value) {
  return SaveFieldValue(guidBytes, guidBase64, fieldName, &value, engine::TypeOf<T>());
}
// `val` becomes the value read, or `original` when the field is missing; returns the key text.
template <typename T>
std::string LoadField(const Guid& guidBytes, const std::string& guidBase64, std::string_view fieldName, T& val,
                      const T& original) {
  val = original;
  std::string key;
  LoadFieldValue(guidBytes, guidBase64, fieldName, engine::TypeOf<T>(), &val, &key);
  return key;
}

// Registry.
void AddSaveObject(IGameSaveMainObjectBase* obj);
void RemoveSaveObject(IGameSaveMainObjectBase* obj);
void AddReload(IGameSaveReload* obj);
// Every entry of the object; only for reload targets that are destroyed (a scene object that
// registered as living for the whole game), so that no later reload calls them.
void RemoveReload(IGameSaveReload* obj);
void ReloadAll();
void AddClassType(const engine::TypeInfo& type);

// Slots.
void SetSaveSlot(const std::string& slotPrefix);
std::string GetSaveSlot();
bool IsExploreSave();
void DeleteSaveSlot(const std::string& slotPrefix);
bool HasSaveInSlot(const std::string& slotPrefix);
bool IsManagerReady();
bool IsBusy();
void DeleteAll();
void WriteToDisk();
GameSaveReadWriteBase& backend();

// Save control.
bool CanSave();
void AddBlocker(const void* obj);
void RemoveBlocker(const void* obj);
bool SaveAll(bool writeToDisk);
bool SaveAll();
bool SaveAndWriteToDisk();
// Finishes the file write of a save under way now and waits for it (World::Quit does this);
// the save's wind-down then goes on without it.
void CompleteWriteInFlight();
// Once at start-up: clears the key-value store when the build asks, builds the reduced loop,
// edits the normal loop and installs it.
void Initialize();
// The save step of the reduced loop.
void OnSaveUpdate();
// Saves one object; true when it is done.
bool SaveOneObject(IGameSaveMainObjectBase* obj, bool async);

// The loops as Initialize builds them from the engine's default loop.
engine::FrameLoop BuildSaveLoop(engine::FrameLoop loop);
engine::FrameLoop BuildDefaultLoop(engine::FrameLoop loop);

inline constexpr const char* kSaveStepName = "GameSave.OnSaveUpdate";
inline constexpr const char* kPreLateStageName = "Updater.PreLateUpdate";

}  // namespace game::GameSave
