#pragma once
// Registers the effects' component types and the fade clip kind, so content can name them.

namespace game {

void RegisterEffectsTypes();

}  // namespace game
