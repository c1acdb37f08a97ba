#pragma once
// Registers the camera services' component types, so content can name them.

namespace game {

void RegisterPostProcessTypes();

}  // namespace game
