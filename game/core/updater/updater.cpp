#include "game/core/updater/updater.h"

#include <exception>
#include <memory>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace game {

namespace {

// Runs one callback on its own guard: whatever it throws is logged and the pass goes on.
void RunGuarded(const Updater::Callback& callback) {
  try {
    if (callback) callback();
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  } catch (...) {
    engine::Debug::LogException("unknown exception in a dispatcher callback");
  }
}

engine::Ref<Updater> current;

}  // namespace

Updater* Updater::instance() {
  if (Updater* updater = current.Get()) return updater;
  if (engine::World::Current().isQuitting()) return nullptr;
  engine::GameObject* host = engine::GameObject::Create("Updater");
  Updater* updater = host->AddComponent<Updater>();
  engine::Object::DontDestroyOnLoad(host);
  current = updater;
  return updater;
}

void Updater::PreLateUpdate() {
  if (Updater* updater = instance()) updater->RunPreLateUpdatePass();
}

Updater::UpdateHandle Updater::Register(std::vector<Entry>& list, Callback&& callback) {
  UpdateHandle handle(handleIndex++);
  list.push_back(Entry{handle.value, std::move(callback)});
  return handle;
}

void Updater::RemoveNow(std::vector<Entry>& list, int32_t handle) {
  if (handle == 0) return;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].handle == handle) {
      if (i + 1 != list.size()) list[i] = std::move(list.back());
      list.pop_back();
      return;
    }
  }
}

void Updater::RemoveOrDefer(std::vector<Entry>& list, std::vector<int32_t>& removals, bool walking,
                            UpdateHandle handle) {
  if (handle.value == 0) return;
  if (walking) {
    removals.push_back(handle.value);
  } else {
    RemoveNow(list, handle.value);
  }
}

void Updater::ApplyRemovals(std::vector<Entry>& list, std::vector<int32_t>& removals) {
  for (int32_t handle : removals) RemoveNow(list, handle);
  removals.clear();
}

Updater::UpdateHandle Updater::AddUpdate(Callback callback) { return Register(UpdateList, std::move(callback)); }

void Updater::RemoveUpdate(UpdateHandle handle) { RemoveOrDefer(UpdateList, RemoveUpdateList, updating, handle); }

void Updater::RemoveCurrentUpdate() {
  if (updating || lateUpdating) removeCurrentUpdate = true;
}

void Updater::AddSingleUpdate(Callback callback) { OnSingleUpdate.push_back(std::move(callback)); }

Updater::UpdateHandle Updater::AddPreLateUpdate(Callback callback) {
  return Register(PreLateUpdateList, std::move(callback));
}

void Updater::RemovePreLateUpdate(UpdateHandle handle) {
  RemoveOrDefer(PreLateUpdateList, RemovePreLateUpdateList, preLateUpdating, handle);
}

Updater::UpdateHandle Updater::AddLateUpdate(Callback callback) {
  return Register(LateUpdateList, std::move(callback));
}

void Updater::RemoveLateUpdate(UpdateHandle handle) {
  RemoveOrDefer(LateUpdateList, RemoveLateUpdateList, lateUpdating, handle);
}

// Walks the list from the last position present at the start down to 0. The callback is moved
// out of its entry while it runs: a registration made by the callback may grow the list and
// move every entry, and the running callback must not be moved under its own feet. Removals
// from the walked list are deferred meanwhile, so position i stays this entry's.
void Updater::Walk(std::vector<Entry>& list, bool honourRemoveCurrent) {
  for (size_t i = list.size(); i-- > 0;) {
    Callback running = std::move(list[i].callback);
    RunGuarded(running);
    list[i].callback = std::move(running);
    if (honourRemoveCurrent && removeCurrentUpdate) {
      removeCurrentUpdate = false;
      if (i + 1 != list.size()) list[i] = std::move(list.back());
      list.pop_back();
    }
  }
}

void Updater::RunUpdatePass() {
  updating = true;
  std::swap(OnSingleUpdate, OnSingleUpdateWorking);
  for (const Callback& callback : OnSingleUpdateWorking) {
    RunGuarded(callback);
    // Removing "the current entry" means nothing for a one-shot; it must not remove the
    // first update-list entry that runs after it.
    removeCurrentUpdate = false;
  }
  OnSingleUpdateWorking.clear();
  Walk(UpdateList, true);
  ApplyRemovals(UpdateList, RemoveUpdateList);
  updating = false;
}

void Updater::RunPreLateUpdatePass() {
  preLateUpdating = true;
  Walk(PreLateUpdateList, false);
  ApplyRemovals(PreLateUpdateList, RemovePreLateUpdateList);
  preLateUpdating = false;
}

void Updater::RunLateUpdatePass() {
  lateUpdating = true;
  Walk(LateUpdateList, true);
  ApplyRemovals(LateUpdateList, RemoveLateUpdateList);
  lateUpdating = false;
}

}  // namespace game
