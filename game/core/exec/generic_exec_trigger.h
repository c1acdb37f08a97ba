#pragma once
// Trigger volumes that execute lists when a collider enters or leaves them. Which colliders
// can touch the volume is the business of the physics layers; the volume only asks whether
// its enable flags admit the current controller family: GAMEPADCONTROLS while the controller
// mode is a gamepad mode, MOTIONCONTROLS otherwise.
//
// GenericExecTrigger executes every present IExec entry of enterExecs (or exitExecs) in order.
// GenericExecTriggerInt calls each present IExecInt entry with the integer at the same position
// of enterInts (or exitInts), as far as the shorter of the two lists reaches.

#include <cstdint>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/object.h"
#include "game/vr_input/hand_triggers/trigger_enable_flags.h"

namespace game {

// Whether a contact counts for a volume with these flags in the current controller mode.
bool ExecTriggerAdmits(TriggerEnableFlags enableFlags);

class GenericExecTrigger : public engine::Behaviour {
  AERIE_COMPONENT(GenericExecTrigger, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<GenericExecTrigger>& t);

  std::vector<engine::Ref<engine::Object>> enterExecs;
  std::vector<engine::Ref<engine::Object>> exitExecs;
  TriggerEnableFlags enableFlags = TriggerEnableFlags::ALL;

 protected:
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

class GenericExecTriggerInt : public engine::Behaviour {
  AERIE_COMPONENT(GenericExecTriggerInt, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<GenericExecTriggerInt>& t);

  std::vector<engine::Ref<engine::Object>> enterExecs;
  std::vector<int32_t> enterInts;
  std::vector<engine::Ref<engine::Object>> exitExecs;
  std::vector<int32_t> exitInts;
  TriggerEnableFlags enableFlags = TriggerEnableFlags::ALL;

 protected:
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
