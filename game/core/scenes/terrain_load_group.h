#pragma once
// Staged activation of large terrain pieces: the children wake once with their scene and are
// switched off, then switched on one at a time, each announced as expensive a frame ahead and
// followed by a pause of game time (2 s with a headset, 0.1 s on a flat screen).

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/render/terrain.h"
#include "game/core/timers/simple_timer.h"

namespace game {

class TerrainLoadGroup : public engine::Behaviour {
  AERIE_COMPONENT(TerrainLoadGroup, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<TerrainLoadGroup>& t) {
    t.Field("terrainChildren", &TerrainLoadGroup::terrainChildren);
  }

  static float ActivateTimerValue();

  std::vector<engine::Ref<engine::GameObject>> terrainChildren;
  int32_t currentIndex = -1;
  int32_t numAwaked = 0;
  SimpleTimer activateTimer;
  bool activateNextFrame = false;

  static constexpr float kExpense = 10.0f;

 protected:
  void LateUpdate() override;
};

// Writes each terrain's size to the debug console at creation; nothing else.
class TerrainLoader : public engine::Behaviour {
  AERIE_COMPONENT(TerrainLoader, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<TerrainLoader>& t) { t.Field("terrains", &TerrainLoader::terrains); }
  std::vector<engine::Ref<engine::TerrainData>> terrains;

 protected:
  void Awake() override;
};

}  // namespace game
