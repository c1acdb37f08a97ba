#include "engine/scene/resources.h"

#include <fmt/format.h>

#include "engine/io/path.h"
#include "engine/log/log.h"
#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_manager.h"

namespace engine {

namespace {
int g_lastReleased = 0;
const bool kResetRegistered = (World::AddResetHook([] { g_lastReleased = 0; }), true);

// Resource paths are content names: relative, inside the folder, with forward slashes only
// (a backslash would name another file on one system than on the next).
bool IsResourcePath(std::string_view path) {
  return Path::StaysInside(path) && path.find('\\') == std::string_view::npos && path.back() != '/';
}
}  // namespace

Object* Resources::Load(std::string_view path) {
  if (!IsResourcePath(path)) {
    Debug::LogError(
        fmt::format("Resources.Load: \"{}\" is not a resource path (a relative name inside the resources "
                    "folder, with forward slashes)",
                    path.substr(0, path.find('\0'))));
    return nullptr;
  }
  const std::string file = fmt::format("resources/{}.yaml", path);
  if (!ContentLibrary::Exists(file)) return nullptr;
  return ContentLibrary::GetFileObject(file, Path::GetFileName(path));
}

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
