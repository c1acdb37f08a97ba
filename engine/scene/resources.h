#pragma once
// Resources: the release of content assets that nothing refers to any more.

#include "engine/scene/async_operation.h"

namespace engine {

class Resources {
 public:
  // Starts a release of the object assets (data assets, text assets, ...) that no object
  // refers to through its described fields; it runs in the next "UpdatePreloading" step,
  // and the operation is done then. Templates stay.
  static AsyncOperationPtr UnloadUnusedAssets();
  // How many assets the last finished release destroyed.
  static int lastReleasedCount();
};

}  // namespace engine
