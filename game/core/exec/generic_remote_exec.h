#pragma once
// Executes objects of any scene by GUID: each reference is resolved through the registry when
// the call runs, and its object is executed if it is loaded and offers IExec. References into
// scenes that are not loaded are skipped.

#include <vector>

#include "engine/object/behaviour.h"
#include "game/core/guid_refs/global_references.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

class GenericRemoteExec : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(GenericRemoteExec, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<GenericRemoteExec>& t);

  std::vector<GlobalReference::GlobalReferenceField> remoteExecs;

 private:
  void Execute() override;
};

}  // namespace game
