#pragma once
// Registers the environment-lighting components so that scene content can name them.

namespace game {

void RegisterEnvironmentTypes();

}  // namespace game
