/*
 * Tests a point against a list of typed spheres, stopping at the first match and remembering by
 * index which spheres without a centre were already logged.
 */
#include "game/bird/companion/interactables/bird_accept_item_area.h"

#include <algorithm>

#include "engine/log/log.h"

namespace game {

bool BirdAcceptItemArea::InArea(const engine::Vector3& pos, BirdAcceptItemAreaType type) const {
  for (size_t i = 0; i < areas.size(); ++i) {
    const ItemArea& area = areas[i];
    const engine::Transform* centre = area.trans.Get();
    if (centre == nullptr) {
      if (std::find(reportedMissing_.begin(), reportedMissing_.end(), i) == reportedMissing_.end()) {
        reportedMissing_.push_back(i);
        engine::Debug::LogErrorFormat("BirdAcceptItemArea {}: area {} has no transform and is skipped", name(), i);
      }
      continue;
    }
    // FACE and RIGHT combined are 5: 5 & 4 is non-zero, but 5 & 2 (LEFT) is 0. ANY is -1, which
    // has every bit set.
    if ((static_cast<int32_t>(area.itemType) & static_cast<int32_t>(type)) == 0) continue;
    // Squares are compared, so no root is needed; a radius of 0 matches nothing.
    if ((pos - centre->position()).sqrMagnitude() < area.radius * area.radius) return true;
  }
  return false;
}

}  // namespace game
