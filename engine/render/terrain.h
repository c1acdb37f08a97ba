#pragma once
// Terrain data as data: the terrain's size and its splat maps (the blend weight of each
// surface layer over a grid).
//
// The splat maps also come as textures, as shaders and footstep code read them: texture t
// holds layers 4t to 4t + 3 in its red, green, blue and alpha channels, pixel (x, y) being
// grid cell (x, y); channels past the last layer are 0. The textures are made from the
// weights on first use and kept in step whenever the weights are set again: the same texture
// objects while the number of textures stays, so a holder of one sees the new weights.

#include <algorithm>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/component.h"
#include "engine/render/texture_2d.h"

namespace engine {

class TerrainData final : public Object {
  AERIE_OBJECT(TerrainData, Object)
 public:
  static void Describe(TypeBuilder<TerrainData>& t);

  Vector3 size() const { return size_; }
  void SetSize(const Vector3& size) { size_ = size; }

  int alphamapWidth() const { return alphamapWidth_; }
  int alphamapHeight() const { return alphamapHeight_; }
  int alphamapLayers() const { return alphamapLayers_; }
  // Sets the grid; weights are [y][x][layer] in one row-major list of width × height × layers.
  // A list of another length is refused with an error.
  bool SetAlphamaps(int width, int height, int layers, std::vector<float> weights);
  // The weights of a width × height block at (x, y), as [y][x][layer]; empty, with an error,
  // when the block leaves the grid (or the authored weights do not fill it).
  std::vector<float> GetAlphamaps(int x, int y, int width, int height) const;

  // The splat textures (see above): ceil(layers / 4) of them, each width × height.
  const std::vector<Ref<Texture2D>>& alphamapTextures() const;
  int alphamapTextureCount() const { return (std::max(alphamapLayers_, 0) + 3) / 4; }
  // Texture `index`, or null (with an error) outside the list.
  Texture2D* GetAlphamapTexture(int index) const;

 private:
  void UpdateAlphamapTextures() const;

  Vector3 size_{1000.0f, 600.0f, 1000.0f};
  int alphamapWidth_ = 0;
  int alphamapHeight_ = 0;
  int alphamapLayers_ = 0;
  std::vector<float> alphamaps_;
  mutable std::vector<Ref<Texture2D>> alphamapTextures_;
  mutable bool texturesCurrent_ = false;
};

class Terrain final : public Component {
  AERIE_COMPONENT(Terrain, Component)
 public:
  static void Describe(TypeBuilder<Terrain>& t) { t.Field("terrainData", &Terrain::terrainData_); }

  TerrainData* terrainData() const { return terrainData_.Get(); }
  void SetTerrainData(TerrainData* data) { terrainData_ = data; }

 private:
  Ref<TerrainData> terrainData_;
};

}  // namespace engine
