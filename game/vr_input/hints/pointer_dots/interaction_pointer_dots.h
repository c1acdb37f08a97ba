#pragma once
// InteractionPointerDots: on a flat in-world panel, one dot per hand where the hand's aim ray
// meets the panel, with motion controllers only. The panel is this object's local unit square
// (x and y from -0.5 to 0.5) facing against its forward direction; a dot shows only while its
// hand's ray meets the plane in front of the hand inside that square. The dots move in the
// dispatcher's late pass, registered only while motion controllers are in use.
//
// It reads the hands, so it builds in a module of its own above them.

#include <memory>  // before the delegate header, which uses std::shared_ptr

#include "engine/events/delegate.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/render/mesh.h"
#include "game/core/updater/updater.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

class HandInteraction;

class InteractionPointerDots : public engine::Behaviour {
  AERIE_COMPONENT(InteractionPointerDots, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<InteractionPointerDots>& t) {
    t.Field("rightDot", &InteractionPointerDots::rightDot);
    t.Field("leftDot", &InteractionPointerDots::leftDot);
    t.Field("quad", &InteractionPointerDots::quad);
  }

  // The late-pass callback: places and shows or hides both dots.
  void UpdateDots();

  engine::Ref<engine::GameObject> rightDot;
  engine::Ref<engine::GameObject> leftDot;
  // Only the editor draws it (the panel's outline); nothing reads it at run time.
  engine::Ref<engine::Mesh> quad;
  Updater::UpdateHandle updateHandle;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleMode(VRModeManager::ControllerModes mode);
  void Shutdown();
  void PlaceDot(const HandInteraction* hand, engine::GameObject* dot);

  engine::Ref<VRModeManager> modeManager_;
};

}  // namespace game
