/*
 * Calls StaticType on the animator, its parameter and controller types and the legacy animation in
 * one go.
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"

namespace engine {

void RegisterAnimTypes() {
  Animator::StaticType();
  AnimatorControllerParameter::StaticType();
  AnimatorController::StaticType();
  Animation::StaticType();
}

}  // namespace engine
