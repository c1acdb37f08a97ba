/*
 * Turns trigger contacts into calls on the authored lists. Both classes first ask
 * ExecTriggerAdmits about the controller mode, then pass the enter or exit list to the shared
 * walk, with integers in the second class. The collider itself is not looked at.
 */
#include "game/core/exec/generic_exec_trigger.h"

#include "game/core/exec/exec_list.h"
#include "game/core/vr_services/vr_services.h"

namespace game {

bool ExecTriggerAdmits(TriggerEnableFlags enableFlags) {
  using Flags = TriggerEnableFlags;
  // Without a rig manager the game runs on motion controllers.
  const IVRModeManager* vr = IVRModeManager::instance();
  const bool gamepad = vr != nullptr && vr->GamepadMode();
  // Just one of the two flags is tested per contact: flags holding only MOTIONCONTROLS admit
  // nothing in gamepad mode.
  return HasFlag(enableFlags, gamepad ? Flags::GAMEPADCONTROLS : Flags::MOTIONCONTROLS);
}

void GenericExecTrigger::Describe(engine::TypeBuilder<GenericExecTrigger>& t) {
  t.Field("enterExecs", &GenericExecTrigger::enterExecs);
  t.Field("exitExecs", &GenericExecTrigger::exitExecs);
  t.Field("enableFlags", &GenericExecTrigger::enableFlags);
}

void GenericExecTrigger::OnTriggerEnter(engine::Collider*) {
  if (ExecTriggerAdmits(enableFlags)) ExecuteAll(enterExecs);
}

// The mode is read afresh here, so if it changed while the collider was inside, enter may have run
// without a matching exit.
void GenericExecTrigger::OnTriggerExit(engine::Collider*) {
  if (ExecTriggerAdmits(enableFlags)) ExecuteAll(exitExecs);
}

void GenericExecTriggerInt::Describe(engine::TypeBuilder<GenericExecTriggerInt>& t) {
  t.Field("enterExecs", &GenericExecTriggerInt::enterExecs);
  t.Field("enterInts", &GenericExecTriggerInt::enterInts);
  t.Field("exitExecs", &GenericExecTriggerInt::exitExecs);
  t.Field("exitInts", &GenericExecTriggerInt::exitInts);
  t.Field("enableFlags", &GenericExecTriggerInt::enableFlags);
}

void GenericExecTriggerInt::OnTriggerEnter(engine::Collider*) {
  // With three entries and one integer, only the first entry is called.
  if (ExecTriggerAdmits(enableFlags)) ExecuteAllInt(enterExecs, enterInts);
}

void GenericExecTriggerInt::OnTriggerExit(engine::Collider*) {
  if (ExecTriggerAdmits(enableFlags)) ExecuteAllInt(exitExecs, exitInts);
}

}  // namespace game
