/*
 * Ties this holster to the whistle by returning PlayerWhistle's static type descriptor.
 */
#include "game/bird/companion/bird_tools/player_whistle_trigger.h"

#include "game/bird/companion/bird_tools/player_whistle.h"

namespace game {

const engine::TypeInfo* PlayerWhistleTrigger::ToolType() const { return &PlayerWhistle::StaticType(); }

}  // namespace game
