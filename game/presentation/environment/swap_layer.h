#pragma once
// SwapLayer: a switch for one terrain piece. Enabling makes its terrain present and disabling
// makes it absent through the terrain manager; scene wiring executes it with a non-zero value
// to make the terrain present and with 0 to make it absent. The swap methods move the
// switch's own object between the layers named "Ground" and "Invisible", at once or a second
// later.

#include "engine/object/behaviour.h"
#include "engine/render/terrain.h"
#include "game/core/scene_wiring/i_exec.h"

namespace game {

class SwapLayer : public engine::Behaviour, public IExecInt {
  AERIE_COMPONENT(SwapLayer, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<SwapLayer>& t);

  void Execute(int intVal) override;
  void SwapToGround();
  void SwapToInvisible();
  void SwapToGround1Sec();
  void SwapToInvisible1Sec();

  engine::Ref<engine::TerrainData> terrainData;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SwapTo(const char* layerName);
};

}  // namespace game
