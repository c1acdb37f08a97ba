/*
 * Switches listed components through their enabled flag, trying each as a behaviour first and as a
 * renderer second.
 */
#include "game/core/exec/generic_exec_enabler.h"

#include "engine/render/renderer.h"

namespace game {

void GenericExecEnabler::Describe(engine::TypeBuilder<GenericExecEnabler>& t) {
  t.Field("enable", &GenericExecEnabler::enable);
  t.Field("disable", &GenericExecEnabler::disable);
}

bool GenericExecEnabler::SetComponentEnabled(engine::Component* component, bool value) {
  // Colliders are behaviours in this engine, so the behaviour test covers them.
  if (component == nullptr) return false;
  // The type is tested first because static_cast checks nothing at run time.
  if (component->IsA(engine::Behaviour::StaticType())) {
    static_cast<engine::Behaviour*>(component)->SetEnabled(value);
    return true;
  }
  if (component->IsA(engine::Renderer::StaticType())) {
    static_cast<engine::Renderer*>(component)->SetEnabled(value);
    return true;
  }
  return false;
}

// The result is ignored, so unsuitable entries are skipped silently. Indexing rereads the size at
// each step, in case a switched component's callbacks change the lists.
void GenericExecEnabler::Execute() {
  for (size_t i = 0; i < disable.size(); ++i) SetComponentEnabled(disable[i].Get(), false);
  for (size_t i = 0; i < enable.size(); ++i) SetComponentEnabled(enable[i].Get(), true);
}

}  // namespace game
