#pragma once
// ActivateOnDefeat: switches on its objects, in order, when the damageable that lists it is
// defeated or when it is executed.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/type_info.h"
#include "game/core/pools/i_on_defeat.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

class ActivateOnDefeat : public engine::Behaviour, public IOnDefeat, public IExec {
  AERIE_COMPONENT(ActivateOnDefeat, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<ActivateOnDefeat>& t) { t.Field("activate", &ActivateOnDefeat::activate); }

  void OnDefeated() override { ActivateAll(); }
  void Execute() override { ActivateAll(); }

  std::vector<engine::Ref<engine::GameObject>> activate;

 private:
  void ActivateAll() {
    for (const engine::Ref<engine::GameObject>& r : activate) {
      if (engine::GameObject* go = r.Get()) go->SetActive(true);
    }
  }
};

}  // namespace game
