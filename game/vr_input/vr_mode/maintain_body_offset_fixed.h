#pragma once
// MaintainBodyOffsetFixed: keeps its object at the main camera's position, without turning it.

#include "game/vr_input/vr_mode/maintain_body_offset_base.h"

namespace game {

class MaintainBodyOffsetFixed : public MaintainBodyOffsetBase {
  AERIE_COMPONENT(MaintainBodyOffsetFixed, MaintainBodyOffsetBase)

 public:
  void OnMove() override;
};

}  // namespace game
