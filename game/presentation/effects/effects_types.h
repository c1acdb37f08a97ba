#pragma once
// Registers the shader-global writers' component types, so content can name them.

namespace game {

void RegisterEffectsTypes();

}  // namespace game
