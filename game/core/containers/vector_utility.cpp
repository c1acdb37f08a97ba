/*
 * Works out the angle between two directions from the cross and dot products of their unit
 * vectors.
 */
#include "game/core/containers/vector_utility.h"

#include <cmath>

namespace game::ExtensionMethods::VectorUtility {

float SignedAngle(engine::Vector3 from, engine::Vector3 to) {
  engine::Vector3 p = from.normalized();
  engine::Vector3 q = to.normalized();
  engine::Vector3 c = engine::Vector3::Cross(p, q);
  // For unit vectors this is the squared sine, so the cutoff is a sine of 0.01, about 0.57
  // degrees.
  if (c.sqrMagnitude() < 0.0001f) return 0.0f;
  return std::atan2(engine::Vector3::Dot(c.normalized(), c), engine::Vector3::Dot(p, q)) * 57.29578f;
}

}  // namespace game::ExtensionMethods::VectorUtility
