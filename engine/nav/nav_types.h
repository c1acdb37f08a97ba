#pragma once
// The small value types of navigation: polygon identifiers and mesh locations, the status of
// a path search, the result of a point sampling, and the status of an agent's path.
//
// Every polygon of a navigation mesh carries the Detour flag 1 << area (areas 0 to 15), so an
// area mask selects polygons by area and its bits 16 to 31 select nothing.

#include <cstdint>

#include "engine/math/vector3.h"

namespace engine {

// A polygon of one agent type's mesh: its 32-bit Detour reference and the agent type. The
// reference 0 is no polygon. A rebuilt tile gives its polygons new references, so an old
// identifier then reads as invalid.
struct PolygonId {
  uint32_t polyRef = 0;
  int32_t agentTypeID = 0;

  bool IsNull() const { return polyRef == 0; }
  friend bool operator==(PolygonId, PolygonId) = default;
};

// A point on a polygon. The empty location has polygon 0 and position zero.
struct NavMeshLocation {
  PolygonId polygon;
  Vector3 position;
};

// The status of a query, bit for bit Detour's: one of Failure, Success or InProgress, with
// detail bits.
enum class PathQueryStatus : uint32_t {
  Failure = 1u << 31,
  Success = 1u << 30,
  InProgress = 1u << 29,
  StatusDetailMask = 0x0ffffff,
  WrongMagic = 1u << 0,
  WrongVersion = 1u << 1,
  OutOfMemory = 1u << 2,
  InvalidParam = 1u << 3,
  BufferTooSmall = 1u << 4,
  OutOfNodes = 1u << 5,
  PartialResult = 1u << 6,
  AlreadyOccupied = 1u << 7,
};

constexpr PathQueryStatus operator|(PathQueryStatus a, PathQueryStatus b) {
  return static_cast<PathQueryStatus>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr PathQueryStatus operator&(PathQueryStatus a, PathQueryStatus b) {
  return static_cast<PathQueryStatus>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr PathQueryStatus operator~(PathQueryStatus a) {
  return static_cast<PathQueryStatus>(~static_cast<uint32_t>(a));
}
inline PathQueryStatus& operator|=(PathQueryStatus& a, PathQueryStatus b) { return a = a | b; }
// Whether any of the bits of `bits` is set in `s`.
constexpr bool HasAny(PathQueryStatus s, PathQueryStatus bits) { return (s & bits) != static_cast<PathQueryStatus>(0); }

// The point found by NavMesh::SamplePosition. Without a hit the position and distance are
// infinite and the mask 0.
struct NavMeshHit {
  Vector3 position;
  Vector3 normal;  // the up-facing normal of the polygon found
  float distance = 0.0f;
  int mask = 0;  // the area mask of the polygon found (1 << its area)
  bool hit = false;
};

// Which mesh a query searches (its agent type) and which areas it may use.
struct NavMeshQueryFilter {
  int agentTypeID = 0;
  int areaMask = -1;
};

// What an agent's path reaches: its mapped destination (complete), another point (partial:
// the destination cannot be reached, the path ends as near as it gets) or nothing (invalid:
// no path).
enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

}  // namespace engine
