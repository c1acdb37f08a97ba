/*
 * Turns a splat-map position into a surface kind by comparing the pixel weights of the splat
 * textures and using the winning channel's number as an index into the authored kinds. Enabling
 * fills an empty texture list; lookups then depend on its order.
 */
#include "game/presentation/audio/anim_events/terrain_load_tracker.h"

#include <cmath>

#include "engine/math/color.h"

namespace game {

void TerrainLoadTracker::Describe(engine::TypeBuilder<TerrainLoadTracker>& t) {
  t.Field("terrain", &TerrainLoadTracker::terrain);
  t.Field("textures", &TerrainLoadTracker::textures);
  t.Field("soundTypesForTextures", &TerrainLoadTracker::soundTypesForTextures);
}

// Without a terrain or its data the list stays empty, so lookups answer DEFAULT and a later
// enabling tries again.
void TerrainLoadTracker::OnEnable() {
  if (!textures.empty()) return;
  engine::Terrain* t = terrain.Get();
  engine::TerrainData* data = t != nullptr ? t->terrainData() : nullptr;
  if (data == nullptr) return;
  for (const engine::Ref<engine::Texture2D>& texture : data->alphamapTextures()) textures.push_back(texture);
}

TerrainLoadTracker::TerrainSoundType TerrainLoadTracker::GetSoundTypeAt(engine::Vector2 splatPosition) const {
  const int x = static_cast<int>(std::floor(splatPosition.x));
  const int y = static_cast<int>(std::floor(splatPosition.y));
  float best = 0.0f;
  int bestChannel = -1;
  for (size_t t = 0; t < textures.size(); ++t) {
    const engine::Texture2D* texture = textures[t].Get();
    // A null texture is skipped but keeps its four channel numbers, so later textures do not
    // shift.
    if (texture == nullptr) continue;
    const engine::Color pixel = texture->GetPixel(x, y);
    const float weights[4] = {pixel.r, pixel.g, pixel.b, pixel.a};
    for (int c = 0; c < 4; ++c) {
      // Strictly above: the earlier channel keeps a tie.
      if (weights[c] > best) {
        best = weights[c];
        bestChannel = static_cast<int>(t) * 4 + c;
      }
    }
  }
  if (bestChannel < 0 || static_cast<size_t>(bestChannel) >= soundTypesForTextures.size()) return DEFAULT;
  return soundTypesForTextures[static_cast<size_t>(bestChannel)];
}

}  // namespace game
