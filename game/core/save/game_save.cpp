/*
 * Saves the game over several frames while normal play is held. SaveAll swaps in a frame loop
 * whose update stage calls OnSaveUpdate; that saves the registered objects in time slices, then
 * counts down some wind-down frames while the slot file is written, and finally puts the default
 * loop back. Progress lives in one shared Service, whose backend also serves the direct calls that
 * save or load one record or field. Initialize has to run before SaveAll, because it builds both
 * loops.
 */
#include "game/core/save/game_save.h"

#include <algorithm>

#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/world.h"
#include "game/core/options/custom_build_options.h"
#include "game/core/save/clock_save_store.h"
#include "game/core/save/game_save_class_data.h"
#include "game/core/save/game_save_read_write_file.h"
#include "game/core/scenes/gc_manager.h"
#include "game/core/timers/time_manager.h"
#include "game/core/updater/expensive_operation_manager.h"
#include "game/core/updater/perf_watch/perf_watch.h"
#include "game/core/updater/updater.h"
#include "game/story/conversation/hud_convo_message_manager.h"

namespace game::GameSave {

namespace {

// Kept apart from service() so that the quit and reset hooks can look at or drop the service
// without creating one.
std::unique_ptr<Service>& Instance() {
  static std::unique_ptr<Service> instance;
  return instance;
}

const int resetHook = engine::World::AddResetHook([] { ResetForTests(); });

// Closes the open record also when the member walk throws.
class RecordScope {
 public:
  // Construct it only after the matching Begin call has returned: the destructor closes a record
  // unconditionally, so one that failed to open must not have a scope.
  RecordScope(GameSaveReadWriteBase& b, bool write) : backend_(b), write_(write) {}
  ~RecordScope() {
    if (write_) {
      backend_.EndWriteObject();
    } else {
      backend_.EndReadObject();
    }
  }
  RecordScope(const RecordScope&) = delete;
  RecordScope& operator=(const RecordScope&) = delete;

 private:
  GameSaveReadWriteBase& backend_;
  bool write_;
};

void InstallLoop(const engine::FrameLoop& loop) { engine::World::Current().SetFrameLoop(loop); }

void EditPostLate(engine::FrameLoop& loop) {
  engine::FrameStage* stage = loop.Find(engine::StageKind::PostLateUpdate);
  if (stage == nullptr) return;
  stage->MoveToFront("UpdateAudio");
  stage->InsertBefore("PlayerSendFrameStarted",
                      {"PerfWatch.OnWaitForLastFrame", [] { PerfWatch::OnWaitForLastFrame(); }});
  stage->InsertAfter("PlayerSendFrameStarted", {"PerfWatch.OnAfterFrameStart", [] { PerfWatch::OnAfterFrameStart(); }});
}

// Puts one timing step on each side of the preloading step. The later position is filled first, so
// that `at` still points at preloading for the second insert: with preloading at 2, the post step
// goes to 3, then the pre step takes 2 and moves the others to 3 and 4.
void EditEarlyUpdate(engine::FrameLoop& loop) {
  engine::FrameStage* stage = loop.Find(engine::StageKind::EarlyUpdate);
  int at = stage == nullptr ? -1 : stage->FindStep("UpdatePreloading");
  if (at < 0) {
    engine::Debug::LogError("The frame loop has no preloading step; its early-update stage stays as it is");
    return;
  }
  auto& steps = stage->steps;
  steps.insert(steps.begin() + at + 1, {"PerfWatch.OnPostPreloading", [] { PerfWatch::OnPostUpdatePreloading(); }});
  steps.insert(steps.begin() + at, {"PerfWatch.OnPrePreloading", [] { PerfWatch::OnPreUpdatePreloading(); }});
}

void WriteFailed(Service& s, const std::exception& e) {
  // The previous slot file stays as it was; the game state is still in memory for a later
  // save.
  engine::Debug::LogError(std::string("The save could not be written: ") + e.what());
  s.lastSaveWriteFailed = true;
  ++s.saveWriteFailures;
  s.SaveWriteFailed.Invoke();
}

// Moves the save from its object phase to its wind-down. A frame count of zero or more is what
// makes OnSaveUpdate take the wind-down branch, and an index of -1 tells RemoveSaveObject that
// there is no position left to correct.
void EndObjectPhase(Service& s) {
  s.asyncSaveEnum = -1;
  s.finishAsyncFrameCount = kWindDownFrames;
  if (!s.writeAsyncSaveToDisk) return;
  // The file is encoded in the wind-down frames and written by the backend's writer thread.
  s.asyncDiskWriteFinished = false;
  try {
    backend().BeginAsyncWriteToDisk();
  } catch (const std::exception& e) {
    WriteFailed(s, e);
    // Nothing is left to poll after a failed start, so the wind-down runs to its end and the
    // normal loop still returns.
    s.asyncDiskWriteFinished = true;
  }
}

// One frame of the file write; true while it is unfinished. Records how it ended.
bool UpdateWrite(Service& s) {
  GameSaveReadWriteBase& b = backend();
  try {
    bool inProgress = b.UpdateAsyncWriteInProgress();
    // Under simulated time the frame in which the normal loop returns must not depend on the
    // speed of the disk: once the wind-down can go no further, the step waits for the writer.
    if (inProgress && s.finishAsyncFrameCount <= 4 && engine::Time::mode() == engine::TimeMode::Simulated &&
        b.WaitForAsyncFileWrite()) {
      // The wait only lets the writer finish; this second poll collects the result, and a failed
      // write reaches the catch below like any other.
      inProgress = b.UpdateAsyncWriteInProgress();
    }
    if (inProgress) return true;
    s.lastSaveWriteFailed = false;
  } catch (const std::exception& e) {
    WriteFailed(s, e);
  }
  s.asyncDiskWriteFinished = true;
  return false;
}

// Quitting finishes the file of a save under way, so that it is whole when the game ends.
const int quitHook = engine::World::AddQuitHook([] {
  if (Instance()) CompleteWriteInFlight();
});

}  // namespace

GameSaveManager::GameSaveManager() : readWrite(std::make_unique<GameSaveReadWriteFile>()) {
  currentSaveSlot = readWrite->SelectDefaultSlot();
  isExploreMode = currentSaveSlot == "EXPLORE";
}

Service::Service() { SaveBlockers.reserve(4); }

// Built on first use, and again on the first call after ResetForTests. The clock gets its store
// here so that it can save even when the service comes up before Initialize.
Service& service() {
  auto& instance = Instance();
  if (!instance) {
    instance = std::make_unique<Service>();
    TimeManager::SetSaveStore(&ClockSaveStoreAdapter::instance());
  }
  return *instance;
}

// Dropping the service also drops its registered objects, reload targets, blockers and both loops,
// so a later test has to register and initialise again.
void ResetForTests() {
  Instance().reset();
  GameSaveClassData::ResetForTests();
}

GameSaveReadWriteBase& backend() { return *service().manager.readWrite; }

// A target without an object or type still opens and closes a record, but no members are written.
// The returned key is what SaveOneObject hands back to the object as its text id.
std::string Save(const Guid& guidBytes, SaveTarget obj, const std::string& guidBase64) {
  GameSaveReadWriteBase& b = backend();
  std::string key = b.BeginWriteObject(guidBytes, guidBase64);
  RecordScope scope(b, true);
  if (obj.object != nullptr && obj.type != nullptr) b.WriteClass(obj.object, *obj.type, std::string());
  return key;
}

bool Load(const Guid& guidBytes, SaveTarget obj, const std::string& guidBase64, IGameSaveNotifyLoad* notify) {
  GameSaveReadWriteBase& b = backend();
  bool found = false;
  {
    // The inner block closes the record before OnLoaded runs, so the callback can load or save
    // records of its own. It is called whether or not anything was found.
    b.BeginReadObject(guidBytes, guidBase64);
    RecordScope scope(b, false);
    if (obj.object != nullptr && obj.type != nullptr) found = b.TryReadClass(obj.object, *obj.type, std::string());
  }
  if (notify != nullptr) notify->OnLoaded();
  return found;
}

std::string SaveFieldValue(const Guid& guidBytes, const std::string& guidBase64, std::string_view fieldName,
                           const void* value, const engine::TypeDesc* type) {
  GameSaveReadWriteBase& b = backend();
  std::string key = b.BeginWriteObject(guidBytes, guidBase64);
  RecordScope scope(b, true);
  b.Write(fieldName, value, type);
  return key;
}

bool LoadFieldValue(const Guid& guidBytes, const std::string& guidBase64, std::string_view fieldName,
                    const engine::TypeDesc* type, void* val, std::string* keyText) {
  GameSaveReadWriteBase& b = backend();
  std::string key = b.BeginReadObject(guidBytes, guidBase64);
  RecordScope scope(b, false);
  // Read into a copy: a missing field must leave the original value.
  void* copy = type->create();
  type->copy(copy, val);
  bool found = b.TryRead(fieldName, type, copy);
  if (found) type->copy(val, copy);
  type->destroy(copy);
  // The key is reported even when the field is missing; only the return value tells whether val
  // was changed.
  if (keyText != nullptr) *keyText = key;
  return found;
}

void DeleteSaveObject(const engine::TypeInfo* type, const Guid& guidBytes, const std::string& guidBase64) {
  backend().DeleteObject(type, guidBytes, guidBase64);
}

void AddSaveObject(IGameSaveMainObjectBase* obj) {
  if (obj == nullptr) return;
  Service& s = service();
  // Registering an object twice has no effect. saveObjectIndex holds each object's position in
  // allSaveObjects, so the two must change together.
  if (s.saveObjectIndex.count(obj) != 0) return;
  s.saveObjectIndex.emplace(obj, s.allSaveObjects.size());
  s.allSaveObjects.push_back(obj);
}

void RemoveSaveObject(IGameSaveMainObjectBase* obj) {
  Service& s = service();
  auto it = s.saveObjectIndex.find(obj);
  if (it == s.saveObjectIndex.end()) return;
  size_t pos = it->second;
  s.saveObjectIndex.erase(it);
  s.allSaveObjects.erase(s.allSaveObjects.begin() + static_cast<std::ptrdiff_t>(pos));
  // Everything behind the gap has moved down by one, so the stored positions are corrected to
  // match.
  for (size_t i = pos; i < s.allSaveObjects.size(); ++i) s.saveObjectIndex[s.allSaveObjects[i]] = i;
  // A running save keeps its place among the objects that remain.
  if (s.asyncSaveEnum >= 0 && static_cast<int64_t>(pos) <= s.asyncSaveEnum) {
    // With the save at index 3, removing index 1 moves the current object to 2, and the index
    // follows it. Removing index 3 itself also steps back to 2 but marks the object complete, so
    // the next pass advances to 3, where the following object now stands.
    if (static_cast<int64_t>(pos) == s.asyncSaveEnum) s.currentObjectComplete = true;
    --s.asyncSaveEnum;
  }
}

void AddReload(IGameSaveReload* obj) {
  if (obj != nullptr) service().reloadObjects.push_back(obj);
}

void RemoveReload(IGameSaveReload* obj) {
  auto& list = service().reloadObjects;
  // AddReload keeps duplicates, and this removes every entry for the object at once.
  list.erase(std::remove(list.begin(), list.end(), obj), list.end());
}

void ReloadAll() {
  Service& s = service();
  // Goes by index and rereads the size, because a Reload that registers another target may
  // reallocate the list. Such a newcomer is reloaded in the same pass.
  for (size_t i = 0; i < s.reloadObjects.size(); ++i) s.reloadObjects[i]->Reload();
}

void AddClassType(const engine::TypeInfo& type) { GameSaveClassData::GetClassData(type); }

// Only the slot changes here; objects keep the values they hold until ReloadAll is called.
void SetSaveSlot(const std::string& slotPrefix) {
  GameSaveManager& m = service().manager;
  m.currentSaveSlot = slotPrefix;
  m.isExploreMode = slotPrefix == "EXPLORE";
  m.readWrite->SetSlot(slotPrefix);
}

std::string GetSaveSlot() { return service().manager.currentSaveSlot; }
bool IsExploreSave() { return service().manager.isExploreMode; }
void DeleteSaveSlot(const std::string& slotPrefix) { backend().DeleteSlot(slotPrefix); }
bool HasSaveInSlot(const std::string& slotPrefix) { return backend().HasSaveInSlot(slotPrefix); }
bool IsManagerReady() { return backend().IsReady(); }
bool IsBusy() { return backend().PerformingThreadUnsafeAction; }
void DeleteAll() { backend().DeleteAll(); }
void WriteToDisk() { backend().WriteToDisk(); }

bool CanSave() {
  Service& s = service();
  return !s.performingSave && s.SaveBlockers.empty();
}

void AddBlocker(const void* obj) { service().SaveBlockers.push_back(obj); }

// Removes one entry per call, so an object that was added twice as a blocker needs two removals
// before saving is possible again.
void RemoveBlocker(const void* obj) {
  auto& list = service().SaveBlockers;
  auto it = std::find(list.begin(), list.end(), obj);
  if (it != list.end()) list.erase(it);
}

// Only starts a save: true means that it has begun, and the work happens in later OnSaveUpdate
// calls. False means that a save is running, a blocker is held or Initialize has not built the
// save loop. The checks come before any state changes, so a refused call leaves the time modifier
// and the loop alone.
bool SaveAll(bool writeToDisk) {
  if (!CanSave()) return false;
  Service& s = service();
  if (!s.savePlayerLoop) {
    engine::Debug::LogError("A save was asked for before the save system was initialised; nothing is saved");
    return false;
  }
  s.writeAsyncSaveToDisk = writeToDisk;
  s.performingSave = true;
  TimeManager::instance().AddMod(&s.manager, 0.0f);
  InstallLoop(*s.savePlayerLoop);
  s.asyncSaveEnum = -1;
  ExpensiveOperationManager::AddExpensiveOperation(&s.manager, kSaveExpense);
  s.finishAsyncFrameCount = -1;
  // Together with the index of -1 this makes the first pass step to object 0, as if an earlier
  // object had just finished.
  s.currentObjectComplete = true;
  return true;
}

// Acts only between the end of the object phase and the end of the write. While the frame count is
// negative, objects are still being saved and the backend has not been given a file to write, so
// there is nothing to complete.
void CompleteWriteInFlight() {
  Service& s = service();
  if (!s.performingSave || !s.writeAsyncSaveToDisk || s.asyncDiskWriteFinished || s.finishAsyncFrameCount < 0) return;
  try {
    backend().CompleteAsyncWrite();
    s.lastSaveWriteFailed = false;
  } catch (const std::exception& e) {
    WriteFailed(s, e);
  }
  s.asyncDiskWriteFinished = true;
}

bool SaveAll() { return SaveAll(false); }
bool SaveAndWriteToDisk() { return SaveAll(true); }

// An object may have both interfaces, and then both parts run. If the manual part returns false,
// the object is passed in again later and its automatic record is written again each time.
bool SaveOneObject(IGameSaveMainObjectBase* obj, bool async) {
  bool done = true;
  if (auto* manual = dynamic_cast<IGameSaveMainObjectManual*>(obj)) done = manual->OnSaveAll(async);
  if (auto* automatic = dynamic_cast<IGameSaveMainObjectAuto*>(obj)) {
    automatic->setGuidBase64(Save(automatic->guidBytes(), automatic->saveTarget(), automatic->guidBase64()));
  }
  return done;
}

// Runs once a frame in the save loop. A negative finishAsyncFrameCount means that objects are
// still being saved; otherwise the wind-down below runs.
void OnSaveUpdate() {
  if (HudConvoMessageManager* hud = HudConvoMessageManager::instance()) hud->SaveUpdate();
  Service& s = service();
  if (s.finishAsyncFrameCount < 0) {
    s.stopWatch.Restart();
    s.AsyncSaveUpdates.Invoke();
    bool savedThisFrame = false;
    for (;;) {
      if (s.currentObjectComplete) {
        ++s.asyncSaveEnum;
        if (s.asyncSaveEnum >= static_cast<int64_t>(s.allSaveObjects.size())) {
          s.stopWatch.Stop();
          // The phase ends only in a frame that saved nothing. If two objects fit into one slice,
          // the index reaches 2 and the frame returns; the next frame steps to 3, finds no object
          // and starts the wind-down.
          if (!savedThisFrame) EndObjectPhase(s);
          return;
        }
      }
      IGameSaveMainObjectBase* obj = s.allSaveObjects[static_cast<size_t>(s.asyncSaveEnum)];
      // An object whose save throws counts as done; the error ends this frame's slice.
      s.currentObjectComplete = true;
      savedThisFrame = true;
      try {
        s.currentObjectComplete = SaveOneObject(obj, true);
      } catch (const std::exception& e) {
        s.stopWatch.Stop();
        engine::Debug::LogException(e);
        return;
      }
      // Time is checked after a save call, never during one, so each slice makes at least one call
      // and a slow object can overrun it. An object that is not complete is called again at once
      // while time remains.
      if (s.stopWatch.ElapsedTicks() >= kSliceTicks) {
        s.stopWatch.Stop();
        return;
      }
    }
  }

  // While the write is unfinished the count falls no lower than 4. The frame that sees it finished
  // goes on to 3 and collects garbage, and the three frames after that count 2, 1 and 0, where the
  // normal loop returns.
  if (s.writeAsyncSaveToDisk && !s.asyncDiskWriteFinished && UpdateWrite(s)) {
    if (s.finishAsyncFrameCount > 4) --s.finishAsyncFrameCount;
    return;
  }
  --s.finishAsyncFrameCount;
  if (s.finishAsyncFrameCount == 3) {
    GCManager::GCNow();
    return;
  }
  if (s.finishAsyncFrameCount > 0) return;
  // Undoes what SaveAll set up, under the same &s.manager key for the expense and the time
  // modifier. Clearing performingSave lets CanSave accept the next save.
  ExpensiveOperationManager::RemoveExpensiveOperation(&s.manager);
  s.performingSave = false;
  TimeManager::instance().RemoveMod(&s.manager);
  if (s.defaultPlayerLoop) InstallLoop(*s.defaultPlayerLoop);
}

// Takes the loop by value and edits that copy. Without the fixed, pre-update and pre-late stages,
// and with the update stage replaced, the save step runs in place of their usual work.
engine::FrameLoop BuildSaveLoop(engine::FrameLoop loop) {
  loop.RemoveStage(engine::StageKind::FixedUpdate);
  loop.RemoveStage(engine::StageKind::PreUpdate);
  loop.RemoveStage(engine::StageKind::PreLateUpdate);
  loop.ReplaceStage(engine::StageKind::Update, {kSaveStepName, [] { OnSaveUpdate(); }});
  EditPostLate(loop);
  return loop;
}

engine::FrameLoop BuildDefaultLoop(engine::FrameLoop loop) {
  EditEarlyUpdate(loop);
  EditPostLate(loop);
  engine::FrameStage preLate;
  preLate.name = kPreLateStageName;
  preLate.kind = engine::StageKind::Custom;
  preLate.steps.push_back({kPreLateStageName, [] { Updater::PreLateUpdate(); }});
  // The added stage sits directly behind Update, so Updater::PreLateUpdate runs after that stage's
  // steps and before the stages that follow.
  loop.InsertStageAfter(engine::StageKind::Update, std::move(preLate));
  return loop;
}

void Initialize() {
  const CustomBuildOptions* options = CustomBuildOptions::instance();
  if (options != nullptr && options->deleteSaveDataOnStartup) {
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::Save();
  }
  Service& s = service();
  // The clock initialises after the save system and saves through it.
  TimeManager::SetSaveStore(&ClockSaveStoreAdapter::instance());
  // Both loops start from a fresh default rather than from the installed loop, so calling this
  // again does not insert the extra steps twice.
  s.savePlayerLoop = BuildSaveLoop(engine::FrameLoop::Default());
  s.defaultPlayerLoop = BuildDefaultLoop(engine::FrameLoop::Default());
  InstallLoop(*s.defaultPlayerLoop);
}

}  // namespace game::GameSave
