#pragma once
// Terrain data as data: the terrain's size and its splat maps (the blend weight of each
// surface layer over a grid). Only debugging components read them.

#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/component.h"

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

 private:
  Vector3 size_{1000.0f, 600.0f, 1000.0f};
  int alphamapWidth_ = 0;
  int alphamapHeight_ = 0;
  int alphamapLayers_ = 0;
  std::vector<float> alphamaps_;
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
