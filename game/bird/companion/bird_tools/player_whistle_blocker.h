#pragma once
// PlayerWhistleBlocker: a scene component that blocks the whistle while asked to (scene wiring
// calls StartBlock and StopBlock). Disabling or destroying it lifts its block.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class PlayerWhistleBlocker : public engine::Behaviour {
  AERIE_COMPONENT(PlayerWhistleBlocker, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PlayerWhistleBlocker>& t);

  // Registers this component as a whistle blocker, once.
  void StartBlock();
  void StopBlock();

  bool added = false;

 protected:
  void OnDisable() override { StopBlock(); }
  void OnDestroy() override { StopBlock(); }
};

}  // namespace game
