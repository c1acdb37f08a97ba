#pragma once
// SonarObject: a hidden thing the bird's sonar reveals. While the sonar manager finds the bird
// within its radius the object shows `activateOnInRange` and enables its pooled-effect
// spawners; out of range they are hidden and disabled again. It registers with the manager
// when created and leaves it when destroyed.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "game/core/pools/get_pooled_prefab_base.h"

namespace game {

class SonarObject : public engine::Behaviour {
  AERIE_COMPONENT(SonarObject, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<SonarObject>& t);

  // Shows or hides what the sonar reveals; nothing when the state is unchanged.
  void SetInRange(bool b);
  // Reveals the object for good: it leaves the manager, so the bird going away hides nothing.
  void MakeAlwaysVisible();
  // Hides what was revealed and switches the whole object off (a dug-out mine).
  void Deactivate();

  engine::Ref<engine::GameObject> activateOnInRange;
  std::vector<engine::Ref<GetPooledPrefabBase>> pooledPrefabSubobjects;
  bool inRange = false;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
