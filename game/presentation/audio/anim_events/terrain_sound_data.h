#pragma once
// TerrainSoundData: an older per-terrain table of footstep sounds, kept so that content that
// still names it loads. Nothing in the game reads it; the footsteps come from the terrain's
// load tracker instead.

#include <vector>

#include "engine/render/terrain.h"
#include "engine/scene/scriptable_object.h"

namespace game {

class TerrainSoundData : public engine::ScriptableObject {
  AERIE_OBJECT(TerrainSoundData, engine::ScriptableObject)
 public:
  enum Sounds : int32_t { DEFAULT = 0, SAND = 1, STONE = 2, METAL = 3, MOSS = 4 };

  static void Describe(engine::TypeBuilder<TerrainSoundData>& t) {
    t.Field("terrainData", &TerrainSoundData::terrainData);
    t.Field("textureSounds", &TerrainSoundData::textureSounds);
    t.Field("detailSounds", &TerrainSoundData::detailSounds);
  }

  engine::Ref<engine::TerrainData> terrainData;
  // The sound of each splat layer and of each detail layer.
  std::vector<Sounds> textureSounds;
  std::vector<Sounds> detailSounds;
};

}  // namespace game
