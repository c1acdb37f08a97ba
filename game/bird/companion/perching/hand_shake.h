#pragma once
// HandShake: the bird's side of a greeting with the player's right hand. HandShakeBone on the
// hand decides when a handshake or a fist bump starts and ends; this component plays it on
// the current bird's animator: the bool "handshakelock" holds the handshake pose while the
// floats "handshakeLR", "handshakeUD" and "handshakeFB" place the head and foot at the hand's
// point in the HandShakeArea, and the trigger "motionfistbump" plays the fist bump. Each bird
// carries one; the current bird's is `instance`.

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "engine/object/world.h"
#include "game/bird/companion/equipment/pet_switcher_types.h"
#include "game/bird/companion/perching/hand_shake_bone.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

class HandShake : public engine::Behaviour, public PetSwitcherTypes::INotifyPetSwitch {
  AERIE_COMPONENT(HandShake, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<HandShake>& t);

  static inline engine::Ref<HandShake> instance;
  static inline const int resetHook = engine::World::AddResetHook([] { instance.Reset(); });

  // Each of these drives the animator of the current bird (FlyingPetBrain::pet), not `anim`,
  // and does nothing while no bird is current.
  void StartHandshake(engine::Transform* hand);
  void StartFistbump(engine::Transform* hand);
  // Ends a handshake's pose; the fist bump plays out on its own.
  void ClearCurrentMode();
  // The blends follow the hand's point in HandShakeArea::instance; nothing without an area
  // or with one that has no volume.
  void UpdateHandshake(engine::Transform* hand);
  void UpdateFistbump(engine::Transform* hand);

  void OnPetSwitch() override;

  engine::Ref<engine::Animator> anim;
  HandShakeBone::Mode mode = HandShakeBone::Mode::NONE;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
