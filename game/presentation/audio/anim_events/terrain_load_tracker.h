#pragma once
// TerrainLoadTracker: beside a terrain, tells which surface kind lies under a point of it, so
// that footsteps there sound like grass, sand or rock. Each splat channel (channel c of
// texture t has number 4t + c, channels in the order red, green, blue, alpha) is given a
// surface kind; the channel with the largest weight at a splat-map pixel wins.

#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/object/behaviour.h"
#include "engine/render/terrain.h"
#include "engine/render/texture_2d.h"

namespace game {

class TerrainLoadTracker : public engine::Behaviour {
  AERIE_COMPONENT(TerrainLoadTracker, engine::Behaviour)
 public:
  // The surface kind under a foot or a landing point.
  enum TerrainSoundType : int32_t {
    NONE = -1,
    DEFAULT = 0,
    DIRT = 1,
    METAL = 2,
    ROCK = 3,
    WOOD = 4,
    WATER = 5,
    GRASS = 6,
    SAND = 7,
    MAX = 8,
  };

  static void Describe(engine::TypeBuilder<TerrainLoadTracker>& t);

  engine::Terrain* MyTerrain() const { return terrain.Get(); }

  // The surface kind at a splat-map position (each coordinate floored to its pixel): the kind
  // of the channel whose weight there is largest, the earliest channel on a tie; DEFAULT when
  // no channel is above 0 or the winning channel has no kind authored.
  TerrainSoundType GetSoundTypeAt(engine::Vector2 splatPosition) const;

  engine::Ref<engine::Terrain> terrain;
  // The terrain's splat textures; taken from the terrain's data on enabling when empty.
  std::vector<engine::Ref<engine::Texture2D>> textures;
  // One kind per splat channel number.
  std::vector<TerrainSoundType> soundTypesForTextures;

 protected:
  void OnEnable() override;
};

}  // namespace game
