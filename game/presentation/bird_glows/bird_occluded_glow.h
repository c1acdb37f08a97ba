#pragma once
// BirdOccludedGlow: on the bird, tints the glow renderer that marks the bird while something
// hides it. The glow is off while the inventory panel is open and while the whistle is locked;
// before each camera renders it takes the bird's state colour and the voice flash, or goes
// fully transparent while a conversation camera is active.

#include "engine/math/color.h"
#include "engine/object/behaviour.h"
#include "engine/render/camera.h"
#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"

namespace game {

class BirdOccludedGlow : public engine::Behaviour {
  AERIE_COMPONENT(BirdOccludedGlow, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BirdOccludedGlow>& t);

  engine::Ref<engine::Renderer> glow;
  engine::Color defaultColor{1, 1, 1, 0.15f};
  engine::Color carryingColor{0.6752f, 1, 0.664f, 0.15f};
  engine::Color hurtColor{1, 0.52f, 0.1f, 0.25f};
  float voiceFlashBrightness = 0.5f;
  float voiceFlashDuration = 0.5f;

  // Sets the glow's tint for the coming render.
  void UpdateTint();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void WaitForInventoryPanel();
  void OnRootOpened();
  void OnRootClosed();
  void OnUnlockChange();
  void OnCameraPreCull(engine::Camera* camera);
  engine::MaterialPropertyBlock block_;
};

}  // namespace game
