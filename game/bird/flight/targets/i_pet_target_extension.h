#pragma once
// Range tests of a pet target against a reference transform (usually the bird's vision bone).
// A target or reference that is gone counts as out of every range: it is never noticed and
// always out of the ignore range.

#include <limits>

#include "engine/object/transform.h"
#include "game/bird/flight/targets/i_pet_target.h"

namespace game {

namespace IPetTargetExtension {

// Squared distance between the target's transform and `t`; +infinity when either is missing.
inline float RangeSq(const IPetTarget& ipt, const engine::Transform* t) {
  const engine::Transform* own = ipt.transform();
  if (own == nullptr || t == nullptr) return std::numeric_limits<float>::infinity();
  return (own->position() - t->position()).sqrMagnitude();
}

inline bool InNoticeRange(const IPetTarget& ipt, const engine::Transform* t) {
  if (ipt.transform() == nullptr || t == nullptr) return false;
  const float range = ipt.noticeRange();
  return RangeSq(ipt, t) <= range * range;
}

inline bool OutOfIgnoreRange(const IPetTarget& ipt, const engine::Transform* t) {
  if (ipt.transform() == nullptr || t == nullptr) return true;
  const float range = ipt.ignoreRange();
  return RangeSq(ipt, t) > range * range;
}

}  // namespace IPetTargetExtension

}  // namespace game
