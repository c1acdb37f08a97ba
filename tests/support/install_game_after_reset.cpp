// Linked into the executables whose tests boot the game (the integration tests): the game's
// top module is installed after every reset of the engine state, as the app installs it before
// boot.
#include "game/top/install_game.h"
#include "tests/support/test_environment.h"

namespace {
const bool kInstalled = (aerie::testing::AddAfterResetStep(&game::InstallGame), true);
}  // namespace
