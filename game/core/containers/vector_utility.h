#pragma once
// Vector helpers: components replaced by a given value (ground-plane directions and
// distances use Flatten), and the unsigned angle between two directions.

#include "engine/math/vector3.h"

namespace game::ExtensionMethods::VectorUtility {

inline engine::Vector3 Flatten(engine::Vector3 vec, float y) { return {vec.x, y, vec.z}; }
inline engine::Vector3 x_z(engine::Vector3 vec, float y) { return {vec.x, y, vec.z}; }
inline engine::Vector3 _yz(engine::Vector3 vec, float x) { return {x, vec.y, vec.z}; }
inline engine::Vector3 xy_(engine::Vector3 vec, float z) { return {vec.x, vec.y, z}; }

// The angle in degrees between the two directions, from 0 to 180, never negative despite
// its name. Nearly equal and nearly opposite directions both give 0, as do zero vectors.
float SignedAngle(engine::Vector3 from, engine::Vector3 to);

}  // namespace game::ExtensionMethods::VectorUtility
