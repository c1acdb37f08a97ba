/*
 * Hands its list to ExecuteAll, both on request and on enabling.
 */
#include "game/core/exec/generic_exec_dispatcher.h"

#include "game/core/exec/exec_list.h"

namespace game {

void GenericExecDispatcher::Describe(engine::TypeBuilder<GenericExecDispatcher>& t) {
  t.Field("execs", &GenericExecDispatcher::execs);
  t.Field("executeOnEnable", &GenericExecDispatcher::executeOnEnable);
}

void GenericExecDispatcher::Execute() { ExecuteAll(execs); }

void GenericExecDispatcher::OnEnable() {
  // Execute is virtual, so a derived class's override also runs here.
  if (executeOnEnable) Execute();
}

}  // namespace game
