#include "engine/scene/resources.h"

#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_manager.h"

namespace engine {

namespace {
int g_lastReleased = 0;
const bool kResetRegistered = (World::AddResetHook([] { g_lastReleased = 0; }), true);
}  // namespace

AsyncOperationPtr Resources::UnloadUnusedAssets() {
  auto op = std::make_shared<AsyncOperation>();
  detail::QueuePreloadingTask([op] {
    g_lastReleased = ContentLibrary::ReleaseUnreferencedAssets();
    op->Complete();
  });
  return op;
}

int Resources::lastReleasedCount() { return g_lastReleased; }

}  // namespace engine
