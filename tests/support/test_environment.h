#pragma once

namespace aerie::testing {
// Quietens the console log for tests (messages are still captured) and installs a listener
// that, before every test, replaces the engine World by a fresh one (running the reset hooks
// of the static services), gives the Stopwatch a deterministic tick source and clears the
// application's quit request.
void InstallTestEnvironment();

// What the listener does before each test; a test may call it again to start over.
void ResetEngineState();

// Adds a step that ResetEngineState runs last, once the fresh World is in place. Executables
// whose tests boot the game install the game's top module this way (tests/support/
// install_game_after_reset.cpp), so that every test starts with the game's types, hooks,
// layers and navigation settings, as the app does.
void AddAfterResetStep(void (*step)());
}  // namespace aerie::testing
