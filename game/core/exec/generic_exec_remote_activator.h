#pragma once
// Switches saved activators in any scene by GUID when executed: every present reference of
// `deactivate` is switched off, then every one of `activate` on. A loaded activator switches
// its target at once; for one whose scene is not loaded the new state is recorded in the save
// data and applied when the scene loads. A reference with the empty GUID is absent.

#include <vector>

#include "engine/object/behaviour.h"
#include "game/core/guid_refs/global_references.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

class GenericExecRemoteActivator : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(GenericExecRemoteActivator, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<GenericExecRemoteActivator>& t);

  std::vector<GlobalReference::GlobalReferenceField> activate;
  std::vector<GlobalReference::GlobalReferenceField> deactivate;

 private:
  void Execute() override;
};

}  // namespace game
