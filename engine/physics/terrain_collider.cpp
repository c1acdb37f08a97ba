/*
 * Turns a grid of authored heights into a Bullet height field and answers height queries from the
 * same grid. CreateShape checks the grid, scales it to metres and records the lowest and highest
 * sample, which ShapeCenter needs, so the centre is right only once a shape has been built.
 * SampleHeight reads the authored samples directly and does not depend on the shape.
 */
#include "engine/physics/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/log/log.h"
#include "engine/object/transform.h"
#include "engine/physics/bullet_convert.h"

namespace engine {

void TerrainCollider::Describe(TypeBuilder<TerrainCollider>& t) {
  t.Field("resolutionX", &TerrainCollider::resolutionX_);
  t.Field("resolutionZ", &TerrainCollider::resolutionZ_);
  t.Field("heights", &TerrainCollider::heights_);
  t.Field("size", &TerrainCollider::size_);
}

// Nothing is checked here; bad input is refused when the shape is built.
void TerrainCollider::SetHeights(int resolutionX, int resolutionZ, std::vector<float> heights, Vector3 size) {
  resolutionX_ = resolutionX;
  resolutionZ_ = resolutionZ;
  heights_ = std::move(heights);
  size_ = size;
  ShapeChanged();
}

Vector3 TerrainCollider::ShapeCenter() const {
  // Bullet centres a height field on its box; the terrain's object is at its corner.
  return {size_.x * 0.5f, (minHeight_ + maxHeight_) * 0.5f, size_.z * 0.5f};
}

std::unique_ptr<btCollisionShape> TerrainCollider::CreateShape(Vector3) const {
  auto refuse = [this](const char* why) {
    Debug::LogErrorFormat("TerrainCollider on '{}': {}; the collider stays out of the physics world", name(), why);
    return nullptr;
  };
  // Sample spacing divides by the resolution minus one, so one sample per axis is not enough.
  if (resolutionX_ < 2 || resolutionZ_ < 2) return refuse("it needs at least 2 by 2 height samples");
  if (heights_.size() != static_cast<size_t>(resolutionX_) * static_cast<size_t>(resolutionZ_))
    return refuse("the number of height samples does not match the resolution");
  // A height of zero is allowed and gives flat ground.
  if (!IsFinite(size_) || !(size_.x > 0.0f) || !(size_.z > 0.0f) || size_.y < 0.0f)
    return refuse("its size must be finite, with a positive width and length");
  // The height field reads these samples in place instead of copying them, so they are held in a
  // member that outlives this call.
  scaled_.resize(heights_.size());
  for (size_t i = 0; i < heights_.size(); ++i) {
    if (!std::isfinite(heights_[i])) return refuse("a height sample is not finite");
    scaled_[i] = Mathf::Clamp01(heights_[i]) * size_.y;
  }
  minHeight_ = *std::min_element(scaled_.begin(), scaled_.end());
  maxHeight_ = *std::max_element(scaled_.begin(), scaled_.end());
  auto shape = std::make_unique<btHeightfieldTerrainShape>(resolutionX_, resolutionZ_, scaled_.data(), 1.0f, minHeight_,
                                                           maxHeight_, 1, PHY_FLOAT, false);
  // Bullet spaces samples one unit apart: 5 samples over 100 m need a scale of 25. The y scale
  // stays 1 because the samples are already in metres.
  shape->setLocalScaling(btVector3(size_.x / (resolutionX_ - 1), 1.0f, size_.z / (resolutionZ_ - 1)));
  shape->setMargin(0.0f);
  return shape;
}

float TerrainCollider::SampleHeight(Vector3 world) const {
  // Without a usable grid the object's own height is returned, so no sample is read out of range.
  if (heights_.size() != static_cast<size_t>(resolutionX_) * static_cast<size_t>(resolutionZ_) || resolutionX_ < 2 ||
      resolutionZ_ < 2)
    return transform()->position().y;
  Vector3 local = world - transform()->position();
  // Points beyond the terrain take the height of its nearest edge.
  float fx = Mathf::Clamp(local.x / size_.x, 0.0f, 1.0f) * (resolutionX_ - 1);
  float fz = Mathf::Clamp(local.z / size_.z, 0.0f, 1.0f) * (resolutionZ_ - 1);
  // On the far edge of 5 samples fx is 4; the cell is held at 3 with tx = 1, so x0 + 1 stays
  // inside the grid.
  int x0 = std::min(static_cast<int>(fx), resolutionX_ - 2);
  int z0 = std::min(static_cast<int>(fz), resolutionZ_ - 2);
  float tx = fx - x0, tz = fz - z0;
  auto h = [&](int x, int z) { return Mathf::Clamp01(heights_[z * resolutionX_ + x]) * size_.y; };
  // Blends along x on both rows of the cell, then between the rows along z.
  float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
  float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
  return transform()->position().y + a + (b - a) * tz;
}

}  // namespace engine
