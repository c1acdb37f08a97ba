#pragma once
// Registers the shader-global writers' and the screen fade's component types and the fade clip
// kind, so content can name them.

namespace game {

void RegisterEffectsTypes();

}  // namespace game
