/*
 * Binds the two lists and Execute by name for scenes, and does the switching in two passes.
 */
#include "game/core/exec/generic_exec_activator.h"

namespace game {

void GenericExecActivator::Describe(engine::TypeBuilder<GenericExecActivator>& t) {
  t.Field("activate", &GenericExecActivator::activate);
  t.Field("deactivate", &GenericExecActivator::deactivate);
  t.Method("Execute", &GenericExecActivator::Execute);
}

void GenericExecActivator::Execute() {
  // Indexing: a switched object's callbacks may change the lists.
  for (size_t i = 0; i < deactivate.size(); ++i) {
    // An entry that was never set or whose object was destroyed gives null and is passed over.
    if (engine::GameObject* go = deactivate[i].Get()) go->SetActive(false);
  }
  for (size_t i = 0; i < activate.size(); ++i) {
    if (engine::GameObject* go = activate[i].Get()) go->SetActive(true);
  }
}

}  // namespace game
