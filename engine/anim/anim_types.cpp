#include "engine/anim/anim_types.h"

#include "engine/anim/animator.h"

namespace engine {

void RegisterAnimTypes() {
  Animator::StaticType();
  AnimatorControllerParameter::StaticType();
}

}  // namespace engine
