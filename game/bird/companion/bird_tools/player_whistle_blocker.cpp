/*
 * Lists the component's own address in the shared blocker list and takes it out again, so lifting
 * one block leaves those of other sources standing.
 */
#include "game/bird/companion/bird_tools/player_whistle_blocker.h"

#include "game/bird/companion/bird_tools/player_whistle_statics.h"

namespace game {

void PlayerWhistleBlocker::Describe(engine::TypeBuilder<PlayerWhistleBlocker>& t) {
  t.Method("StartBlock", &PlayerWhistleBlocker::StartBlock);
  t.Method("StopBlock", &PlayerWhistleBlocker::StopBlock);
}

void PlayerWhistleBlocker::StartBlock() {
  if (added) return;
  PlayerWhistleStatics::AddBlocker(this);
  added = true;
}

void PlayerWhistleBlocker::StopBlock() {
  // Erasing an address that is not listed changes nothing.
  PlayerWhistleStatics::RemoveBlocker(this);
  added = false;
}

}  // namespace game
