#pragma once
// ExecOnDefeat: executes its list of scene actions, in order, when the damageable that lists
// it is defeated. Entries that are set but are not actions are reported at load and skipped.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "game/core/pools/i_on_defeat.h"

namespace game {

class ExecOnDefeat : public engine::Behaviour, public IOnDefeat {
  AERIE_COMPONENT(ExecOnDefeat, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<ExecOnDefeat>& t);

  void OnDefeated() override;

  // Each entry must implement IExec.
  std::vector<engine::Ref<engine::Object>> execOnDefeat;

 protected:
  void OnAfterDeserialize() override;
};

}  // namespace game
