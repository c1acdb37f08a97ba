#include "game/core/scenes/gc_manager.h"

#include <memory>

#include "engine/object/world.h"

namespace game {

namespace {
std::unique_ptr<GCManager>& Instance() {
  static std::unique_ptr<GCManager> instance;
  return instance;
}
const int resetHook = engine::World::AddResetHook([] { GCManager::ResetForTests(); });
}  // namespace

GCManager& GCManager::instance() {
  auto& i = Instance();
  if (!i) i = std::make_unique<GCManager>();
  return *i;
}

void GCManager::ResetForTests() { Instance().reset(); }

void GCManager::GCNow() { ++instance().forced_; }

int32_t GCManager::ForcedCollections() { return instance().forced_; }

}  // namespace game
