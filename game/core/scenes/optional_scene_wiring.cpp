/*
 * Forwards wired calls to SceneContainer by GUID: a choice is saved even without a live container,
 * a refresh then does nothing.
 */
#include "game/core/scenes/optional_scene_wiring.h"

#include "game/core/scenes/scene_container.h"

namespace game {

void RefreshOptionalScene::Refresh() { SceneContainer::RefreshOptionalSceneRemote(targetSceneContainer.guid); }

void RemoteOptionalSceneSet::SetOptionalSceneIndex(int index) {
  SceneContainer::SetOptionalSceneRemote(targetSceneContainer.guid, index);
}

}  // namespace game
