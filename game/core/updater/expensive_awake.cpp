/*
 * On waking, declares the configured cost as a single-frame expense, with the component's own
 * address as handle.
 */
#include "game/core/updater/expensive_awake.h"

#include "game/core/updater/expensive_operation_manager.h"

namespace game {

void ExpensiveAwake::Awake() { ExpensiveOperationManager::AddExpensiveOperationSingleFrame(this, cost); }

}  // namespace game
