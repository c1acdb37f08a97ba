#pragma once
// The minimal whistle: the tool on the player's left hand that calls the bird. It keeps the
// blockers that the menu flow sets, whether its pointer line is on, and the transform on the
// glove where the bird lands when it is called (that transform carries the glove's fly target).
// The companionship subsystem finishes it with the whistle tool.

#include <algorithm>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "engine/object/world.h"

namespace game {

class PlayerWhistle : public engine::Behaviour {
  AERIE_COMPONENT(PlayerWhistle, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PlayerWhistle>& t) {
    t.Field("handLandingTarget", &PlayerWhistle::handLandingTarget);
    t.Field("isLeft", &PlayerWhistle::isLeft);
  }

  // The whistle on the left hand, or none.
  static inline engine::Ref<PlayerWhistle> left;
  // Where the bird lands on this glove.
  engine::Transform* HandLandingTarget() const { return handLandingTarget.Get(); }

  engine::Ref<engine::Transform> handLandingTarget;
  bool isLeft = true;

  // Owners that hold the switch; no duplicates. The switch is on while any is listed.
  static void AddBlocker(const void* owner) {
    if (std::find(blockers.begin(), blockers.end(), owner) == blockers.end()) blockers.push_back(owner);
  }
  static void RemoveBlocker(const void* owner) { std::erase(blockers, owner); }
  static inline std::vector<const void*> blockers;
  static bool Blocked() { return !blockers.empty(); }

  // The whistle's pointer line is on.
  static bool IsAiming() { return aiming; }
  static inline bool aiming = false;
  static inline const int aimingResetHook = engine::World::AddResetHook([] {
    aiming = false;
    left.Reset();
  });

 protected:
  void Awake() override {
    if (isLeft) left = this;
  }
};

}  // namespace game
