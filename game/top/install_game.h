#pragma once
// The game's top module: the one place that links every subsystem. InstallGame fills every
// hook that an earlier subsystem declares for a later one, references every content type (so
// that the linker keeps their registrations), and loads what the engine needs from content
// before any scene: the navigation settings ("assets/navigation.yaml") and the layers
// ("layers.yaml", see GameLayers).
//
// The app calls it once before boot, the integration tests after every reset of the engine
// world (the settings and layers belong to the world; the hooks and types stay). Calling it
// again fills and loads the same again. Later subsystems add their hooks, types and main-job
// steps here, never in game/core.

namespace game {

void InstallGame();

// The parts of InstallGame, for tests that want one of them.
void FillCoreHooks();
bool LoadNavigationSettings();

}  // namespace game
