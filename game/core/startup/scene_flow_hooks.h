#pragma once
// Connects the scene flow to the object pools, which stand above it: the activation triggers
// disable an object's pool getters (through its ObjectDestroyer) before they switch it.
// Installed when the first scene is created.

namespace game {

void InstallSceneFlowHooks();

}  // namespace game
