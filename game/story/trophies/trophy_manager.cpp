/*
 * Passes an awarded trophy to the active back-end, whose base part keeps a list without
 * duplicates. Negative values stop in AwardTrophy, before a back-end sees them, and a world reset
 * clears the awards of the back-end active at that moment.
 */
#include "game/story/trophies/trophy_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/world.h"

namespace game {

namespace {
// The base back-end's records belong to the engine world: its reset starts them afresh.
const int kResetHook = engine::World::AddResetHook([] { TrophyManager::instance()->ClearAwards(); });
}  // namespace

void TrophyManager::AwardTrophy(TrophyValues trophy) {
  (void)kResetHook;
  // INVALID is -1, so it has to leave before the negative check, which would log an error for it.
  if (trophy == INVALID) return;
  if (static_cast<int32_t>(trophy) < 0) {
    engine::Debug::LogError(
        fmt::format("TrophyManager: {} is not a trophy; nothing is awarded", static_cast<int32_t>(trophy)));
    return;
  }
  instance()->Award(trophy);
}

void TrophyManager::Award(TrophyValues trophy) {
  if (!IsAwarded(trophy)) awarded_.push_back(trophy);
}

bool TrophyManager::IsAwarded(TrophyValues trophy) const {
  return std::find(awarded_.begin(), awarded_.end(), trophy) != awarded_.end();
}

}  // namespace game
