/*
 * Binds the two parallel lists and sets the triggers pair by pair.
 */
#include "game/core/exec/generic_exec_anim_triggers.h"

namespace game {

void GenericExecAnimTriggers::Describe(engine::TypeBuilder<GenericExecAnimTriggers>& t) {
  t.Field("anims", &GenericExecAnimTriggers::anims);
  t.Field("triggers", &GenericExecAnimTriggers::triggers);
}

void GenericExecAnimTriggers::Execute() {
  // With four animators and three names the loop ends after index 2.
  for (size_t i = 0; i < anims.size() && i < triggers.size(); ++i) {
    if (engine::Animator* animator = anims[i].Get()) animator->SetTrigger(triggers[i]);
  }
}

}  // namespace game
