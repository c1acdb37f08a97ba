#pragma once
// Registers the bird glows' component types, so content can name them.

namespace game {

void RegisterBirdGlowsTypes();

}  // namespace game
