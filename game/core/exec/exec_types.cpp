/*
 * Asks each wiring class for its type, which is what makes the class known to the registry. A new
 * wiring component needs its header and its own line here.
 */
#include "game/core/exec/exec_types.h"

#include "game/core/exec/generic_event_dispatcher.h"
#include "game/core/exec/generic_exec_activator.h"
#include "game/core/exec/generic_exec_anim_triggers.h"
#include "game/core/exec/generic_exec_dispatcher.h"
#include "game/core/exec/generic_exec_enabler.h"
#include "game/core/exec/generic_exec_remote_activator.h"
#include "game/core/exec/generic_exec_trigger.h"
#include "game/core/exec/generic_remote_exec.h"

namespace game {

void RegisterExecTypes() {
  GenericExecDispatcher::StaticType();
  GenericEventDispatcher::StaticType();
  GenericExecActivator::StaticType();
  GenericExecEnabler::StaticType();
  GenericExecAnimTriggers::StaticType();
  GenericExecRemoteActivator::StaticType();
  GenericRemoteExec::StaticType();
  // The two trigger classes share a header but are separate types, so each is asked for.
  GenericExecTrigger::StaticType();
  GenericExecTriggerInt::StaticType();
}

}  // namespace game
