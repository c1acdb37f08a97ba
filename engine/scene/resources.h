#pragma once
// Resources: content loaded by path at run time, and the release of content assets that
// nothing refers to any more.
//
// `Load("SoundGroups/Rain")` reads "resources/SoundGroups/Rain.yaml" under the content
// folder: an object template (a file with "objects", exactly as under "templates/") or a
// data asset (a file with "type", as under "assets/", named after the file's last part). It
// answers the template's root (inactive, ready for Instantiate) or the asset, built once and
// answered again by every later Load of the same path for the World's life. A path that is
// empty or would leave the folder (absolute, a ".." step, a backslash, a NUL byte) is refused
// with a logged error; a path with no file answers null without a message, as code probes
// for optional resources; a file that holds neither kind is logged and answers null.

#include <string_view>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/scene/async_operation.h"

namespace engine {

class Resources {
 public:
  static Object* Load(std::string_view path);
  // The loaded object as a T: a component type gives the template root's component of that
  // type. Null when the object is none of these.
  template <typename T>
  static T* Load(std::string_view path);

  // Starts a release of the object assets (data assets, text assets, ...) that no object
  // refers to through its described fields; it runs in the next "UpdatePreloading" step,
  // and the operation is done then. Templates and loaded resources stay.
  static AsyncOperationPtr UnloadUnusedAssets();
  // How many assets the last finished release destroyed.
  static int lastReleasedCount();
};

template <typename T>
T* Resources::Load(std::string_view path) {
  Object* o = Load(path);
  if (o == nullptr) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>) {
    auto* go = dynamic_cast<GameObject*>(o);
    return go != nullptr ? go->template GetComponent<T>() : nullptr;
  } else {
    return dynamic_cast<T*>(o);
  }
}

}  // namespace engine
