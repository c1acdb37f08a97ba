#pragma once
// The minimal hand-over areas near the perched bird: spheres, each of one area type, in which
// a held item can be handed to the bird. The companionship subsystem replaces it with the
// areas around the bird's head and wings.

#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"

namespace game {

// Where an item may be handed over (bit flags).
enum class BirdAcceptItemAreaType : int32_t { FACE = 1, LEFT = 2, RIGHT = 4, ANY = -1 };

class BirdAcceptItemArea : public engine::Behaviour {
  AERIE_COMPONENT(BirdAcceptItemArea, engine::Behaviour)

 public:
  struct Area {
    engine::Ref<engine::Transform> center;
    float radius = 0.0f;
    BirdAcceptItemAreaType type = BirdAcceptItemAreaType::FACE;
  };

  // The one set of areas, or none.
  static inline engine::Ref<BirdAcceptItemArea> instance;

  // True when `pos` lies strictly inside the radius of an area whose type shares a bit with
  // `type`. Areas without a centre are skipped.
  bool InArea(const engine::Vector3& pos, BirdAcceptItemAreaType type) const {
    for (const Area& area : areas) {
      const engine::Transform* center = area.center.Get();
      if (center == nullptr) continue;
      if ((static_cast<int32_t>(area.type) & static_cast<int32_t>(type)) == 0) continue;
      if ((pos - center->position()).sqrMagnitude() < area.radius * area.radius) return true;
    }
    return false;
  }

  std::vector<Area> areas;

 protected:
  void Awake() override { instance = this; }

 private:
  static inline const int resetHook = engine::World::AddResetHook([] { instance.Reset(); });
};

}  // namespace game
