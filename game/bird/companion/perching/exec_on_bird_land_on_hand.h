#pragma once
// ExecOnBirdLandOnHand: executes its scene targets on every frame the bird sits on the glove
// (not only once per landing).

#include "engine/object/type_info.h"
#include "game/core/exec/generic_exec_dispatcher.h"

namespace game {

class ExecOnBirdLandOnHand : public GenericExecDispatcher {
  AERIE_COMPONENT(ExecOnBirdLandOnHand, GenericExecDispatcher)

 protected:
  void Update() override;
};

}  // namespace game
