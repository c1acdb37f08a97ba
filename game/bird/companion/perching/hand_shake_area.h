#pragma once
// HandShakeArea: the box in front of the perched bird in which the player's right hand greets
// it. The hand bone must lie inside it for a handshake or a fist bump, and during a handshake
// its position in the box, scaled to -1..1 on each axis, is what the bird's head and foot
// follow. Each bird carries one; the current bird's area is `instance`.
//
// A half extent of zero (or less) on any axis is an authoring error, logged at creation: the
// box then has no inside to scale by, so it normalises nothing and the handshake blend stays.

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "engine/object/world.h"
#include "game/bird/companion/equipment/pet_switcher_types.h"

namespace game {

class HandShakeArea : public engine::Behaviour, public PetSwitcherTypes::INotifyPetSwitch {
  AERIE_COMPONENT(HandShakeArea, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<HandShakeArea>& t);

  static inline engine::Ref<HandShakeArea> instance;
  static inline const int resetHook = engine::World::AddResetHook([] { instance.Reset(); });

  // The world point lies within plus or minus `halfExtents` of the area's local origin on all
  // three axes, the bounds included.
  bool IsInBounds(engine::Vector3 point) const;
  // The world point in the area's local space divided by `halfExtents` axis by axis: -1..1
  // inside the box. An axis without extent gives 0.
  engine::Vector3 GetNormalizedPoint(engine::Vector3 point) const;
  // Every half extent is positive, so the box can normalise a point.
  bool HasVolume() const { return halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f; }

  void OnPetSwitch() override;

  engine::Vector3 halfExtents{0.1f, 0.1f, 0.1f};

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
