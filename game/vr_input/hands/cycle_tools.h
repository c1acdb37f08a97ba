#pragma once
// CycleTools: steps a hand through its tools with the input manager's buttons "NextTool" and
// "PrevTool", once per frame, for hands that are not motion controllers and while the
// inventory is not the shown panel.

#include "engine/object/behaviour.h"

namespace game {

class PlayerToolHand;

class CycleTools : public engine::Behaviour {
  AERIE_COMPONENT(CycleTools, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<CycleTools>& t);

  engine::Ref<PlayerToolHand> myHand;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace game
