#pragma once
// PSMoveTracking: names the console motion controller a tracked object follows. The standalone
// headset has no such controller: nothing here moves anything.

#include <cstdint>

#include "engine/object/behaviour.h"

namespace game {

class PSMoveTracking : public engine::Behaviour {
  AERIE_COMPONENT(PSMoveTracking, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PSMoveTracking>& t) {
    t.Field("controllerId", &PSMoveTracking::controllerId);
  }

  int32_t ControllerID() const { return controllerId; }
  int32_t slot() const { return 0; }

  int32_t controllerId = 0;
};

}  // namespace game
