#pragma once
// BewitHelper: keeps the cloth of the bird's leg strap calm while the player teleports or opens
// the inventory panel with the bird on the hand. The sudden jump of the hand would fling the
// cloth, so its world acceleration and velocity scales go to 0 and its transform motion is
// cleared; 0.1 s after the move (or the panel) ends they come back, unless a new move began.

#include <memory>  // before the delegate header, which uses std::shared_ptr

#include "engine/object/behaviour.h"
#include "engine/render/cloth.h"
#include "game/core/timers/timer_manager.h"

namespace game {

class PanelUIRoot;

class BewitHelper : public engine::Behaviour {
  AERIE_COMPONENT(BewitHelper, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BewitHelper>& t) { t.Field("cloth", &BewitHelper::cloth); }

  static constexpr float kSettleTime = 0.1f;

  // A move or the panel begins, and ends.
  void OnTeleportStart();
  void OnTeleportEnd();

  engine::Ref<engine::Cloth> cloth;
  float worldAccelScale = 1.0f;
  float worldVelocityScale = 0.5f;
  bool teleporting = false;
  TimerManager::Callback finishAction;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The inventory panel is made by the player's rig, which may come later: ask each pass.
  void WaitForInventoryPanel();
  void Finish();

  engine::Ref<PanelUIRoot> panelRoot;
};

}  // namespace game
