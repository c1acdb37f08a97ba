#pragma once
// A terrain's collider: a height field over a grid. The terrain's object sits at its
// corner; heights run from 0 to 1 and are scaled by the size's y.

#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class TerrainCollider : public Collider {
  AERIE_COMPONENT(TerrainCollider, Collider)

 public:
  static void Describe(TypeBuilder<TerrainCollider>& t);

  // `heights` holds resolutionX × resolutionZ samples, row by row along z (sample (x, z) at
  // index z * resolutionX + x), each 0 to 1; `size` is the terrain's extent in metres.
  void SetHeights(int resolutionX, int resolutionZ, std::vector<float> heights, Vector3 size);
  // The height of the surface (world y) over a world point, from the samples.
  float SampleHeight(Vector3 worldPosition) const;
  Vector3 size() const { return size_; }

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
  Vector3 ShapeCenter() const override;

 private:
  int resolutionX_ = 0;
  int resolutionZ_ = 0;
  std::vector<float> heights_;  // 0 to 1, as authored
  Vector3 size_{1, 1, 1};
  mutable std::vector<float> scaled_;  // what the shape reads: heights in metres
  mutable float minHeight_ = 0.0f, maxHeight_ = 0.0f;
};

}  // namespace engine
