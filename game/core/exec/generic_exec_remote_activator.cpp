#include "game/core/exec/generic_exec_remote_activator.h"

#include "game/core/save/save_object_activator.h"

namespace game {

void GenericExecRemoteActivator::Describe(engine::TypeBuilder<GenericExecRemoteActivator>& t) {
  t.Field("activate", &GenericExecRemoteActivator::activate);
  t.Field("deactivate", &GenericExecRemoteActivator::deactivate);
}

namespace {
void SwitchAll(std::vector<GlobalReference::GlobalReferenceField>& fields, bool active) {
  for (size_t i = 0; i < fields.size(); ++i) {
    // The empty GUID names nothing; recording a state under it would make a stray record.
    if (fields[i].guid.IsEmpty()) continue;
    SaveObjectActivator::SetActive(fields[i].guid, active);
  }
}
}  // namespace

void GenericExecRemoteActivator::Execute() {
  SwitchAll(deactivate, false);
  SwitchAll(activate, true);
}

}  // namespace game
