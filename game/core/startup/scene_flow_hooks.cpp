/*
 * Gives the activation triggers a callback that returns an object's pooled subobjects; an object
 * without an ObjectDestroyer is left as it is.
 */
#include "game/core/startup/scene_flow_hooks.h"

#include "engine/object/game_object.h"
#include "game/core/pools/object_destroyer.h"
#include "game/core/scenes/batched_activation_trigger.h"

namespace game {

void InstallSceneFlowHooks() {
  ObjectActivationTrigger::disableDestroyerGetters = [](engine::GameObject* go) {
    if (ObjectDestroyer* destroyer = go->GetComponent<ObjectDestroyer>()) destroyer->ReturnPooledSubobjects();
  };
}

}  // namespace game
