#pragma once
// PlayerHandTriggerPouch: the pouch on the player's belt. A hand in it opens it and a hand
// leaving closes it (animator cross-fades); putting an item away (the grab tool's stow, the
// automatic pickups) flashes it, at most once every flashTime seconds. The pouch enabled
// last is the one that flashes.

#include "engine/anim/animator.h"
#include "engine/object/world.h"
#include "game/core/timers/simple_timer.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"

namespace game {

class PlayerHandTriggerPouch : public PlayerHandTrigger {
  AERIE_COMPONENT(PlayerHandTriggerPouch, PlayerHandTrigger)

 public:
  static void Describe(engine::TypeBuilder<PlayerHandTriggerPouch>& t);

  // The pouch in the world, or none.
  static inline engine::Ref<PlayerHandTriggerPouch> instance;
  // The shortest time between two flashes, in seconds.
  static inline float flashTime = 0.3f;

  // Flashes the pouch to show that an item went in; nothing while no pouch exists or while
  // the last flash is younger than flashTime.
  static void GamepadPutItem();

  ControlHintVerbs ControlHintVerb() const override { return ControlHintVerbs::NONE; }
  void HandEntered() override;
  void HandLeft() override;

  engine::Ref<engine::Animator> pouchAnim;
  // Running while the pouch flashes.
  SimpleTimer flashTimer;

 protected:
  // Becomes the pouch, then enables as every hand trigger does (its hint comes on with it).
  void OnEnable() override;

 private:
  void CrossFadeTo(const char* state);

  static inline const int resetHook = engine::World::AddResetHook([] { instance.Reset(); });
};

}  // namespace game
