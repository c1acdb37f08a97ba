/*
 * Tests whether a point lies in a box fixed to this object and scales the point to that box. Both
 * methods first bring the world point into local space, so the box moves and turns with its
 * transform. Awake only reports bad extents and the component keeps running; enabling, disabling
 * and pet switches maintain the shared `instance`.
 */
#include "game/bird/companion/perching/hand_shake_area.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace game {

using engine::Vector3;

void HandShakeArea::Describe(engine::TypeBuilder<HandShakeArea>& t) {
  t.Field("halfExtents", &HandShakeArea::halfExtents);
}

void HandShakeArea::Awake() {
  if (HasVolume()) return;
  engine::Debug::LogError(fmt::format("HandShakeArea on '{}': halfExtents ({}, {}, {}) must be positive on every "
                                      "axis; the handshake blend does not follow the hand",
                                      gameObject()->name(), halfExtents.x, halfExtents.y, halfExtents.z),
                          this);
}

void HandShakeArea::OnEnable() { instance = this; }

void HandShakeArea::OnDisable() {
  // Another bird's area may have become the instance since, and that one must stay.
  if (instance.Get() == this) instance.Reset();
}

void HandShakeArea::OnPetSwitch() {
  if (gameObject()->activeInHierarchy()) instance = this;
}

bool HandShakeArea::IsInBounds(Vector3 point) const {
  const Vector3 l = transform()->InverseTransformPoint(point);
  return std::fabs(l.x) <= halfExtents.x && std::fabs(l.y) <= halfExtents.y && std::fabs(l.z) <= halfExtents.z;
}

Vector3 HandShakeArea::GetNormalizedPoint(Vector3 point) const {
  const Vector3 l = transform()->InverseTransformPoint(point);
  // Nothing is clamped: with a half extent of 0.1, a local 0.05 gives 0.5 and 0.15 gives 1.5. The
  // zero check keeps a flat axis from dividing by zero.
  auto scaled = [](float v, float half) { return half != 0.0f ? v / half : 0.0f; };
  return {scaled(l.x, halfExtents.x), scaled(l.y, halfExtents.y), scaled(l.z, halfExtents.z)};
}

}  // namespace game
