#pragma once
// The game's own dispatcher of per-frame work. Classes register callbacks on one of three
// lists and keep the handle they get back; others queue one-shot callbacks for the next
// frame. Each frame runs the update pass (queued one-shots, then the update list), the
// pre-late pass (from the frame-loop stage inserted after the engine's update stage) and
// the late pass. Lists run from their last entry to their first; a callback that throws is
// logged and the pass goes on.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/object/behaviour.h"

namespace game {

// The dispatcher is a component on a scene object of its own, named "Updater", kept across
// scene loads.
class Updater : public engine::Behaviour {
  AERIE_COMPONENT(Updater, engine::Behaviour)

 public:
  using Callback = std::function<void()>;

  // 0 is invalid: never registered, or already removed.
  struct UpdateHandle {
    int32_t value = 0;
    UpdateHandle() = default;
    explicit UpdateHandle(int32_t v) : value(v) {}
    bool IsValid() const { return value != 0; }
    void Invalidate() { value = 0; }
    friend bool operator==(UpdateHandle a, UpdateHandle b) { return a.value == b.value; }
  };

  struct Entry {
    int32_t handle;
    Callback callback;
  };

  // The one dispatcher; created on first access while the game runs, none otherwise (while
  // the world quits).
  static Updater* instance();

  UpdateHandle AddUpdate(Callback callback);
  void RemoveUpdate(UpdateHandle handle);
  // From an update-list or late-list callback: that entry goes as soon as the callback returns.
  void RemoveCurrentUpdate();
  void AddSingleUpdate(Callback callback);
  UpdateHandle AddPreLateUpdate(Callback callback);
  void RemovePreLateUpdate(UpdateHandle handle);
  UpdateHandle AddLateUpdate(Callback callback);
  void RemoveLateUpdate(UpdateHandle handle);

  // The function of the inserted pre-late stage of the frame loop.
  static void PreLateUpdate();

  // The three passes; the component's per-frame and late-frame callbacks run the first and
  // the last, the frame-loop stage the middle one.
  void RunUpdatePass();
  void RunPreLateUpdatePass();
  void RunLateUpdatePass();

  int32_t handleIndex = 1;
  std::vector<Entry> UpdateList;
  std::vector<int32_t> RemoveUpdateList;
  bool removeCurrentUpdate = false;
  std::vector<Callback> OnSingleUpdate;
  std::vector<Callback> OnSingleUpdateWorking;
  bool updating = false;
  std::vector<Entry> PreLateUpdateList;
  std::vector<int32_t> RemovePreLateUpdateList;
  bool preLateUpdating = false;
  std::vector<Entry> LateUpdateList;
  std::vector<int32_t> RemoveLateUpdateList;
  bool lateUpdating = false;

 protected:
  void Update() override { RunUpdatePass(); }
  void LateUpdate() override { RunLateUpdatePass(); }

 private:
  UpdateHandle Register(std::vector<Entry>& list, Callback&& callback);
  static void RemoveNow(std::vector<Entry>& list, int32_t handle);
  // Removes at once, or at the end of the pass while the list is being walked.
  static void RemoveOrDefer(std::vector<Entry>& list, std::vector<int32_t>& removals, bool walking,
                            UpdateHandle handle);
  void Walk(std::vector<Entry>& list, bool honourRemoveCurrent);
  static void ApplyRemovals(std::vector<Entry>& list, std::vector<int32_t>& removals);
};

}  // namespace game
