#pragma once
// BirdMinder: on the player's camera, a glow at the edge of the view that points to the bird
// while the bird is out of sight. It is tinted by the bird's state (hurt, carrying, plain),
// flashes when the bird calls and turns smoothly around the view. Two layouts: on the screen's
// rounded edge (flat screen) or on a cone around the view direction (headset).
//
// `birdVoice` is the shared voice-flash level: the bird's voice sets it to 1 on a call, the
// minder lowers it each frame over `voiceFlashDuration` of real time, and both glows read it.
//
//   - type: BirdMinder
//     fields: {glow: {ref: EdgeGlow}, VRMode: true}

#include "engine/math/color.h"
#include "engine/object/behaviour.h"
#include "engine/render/camera.h"
#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"

namespace game {

class FlyingPetBrain;

class BirdMinder : public engine::Behaviour {
  AERIE_COMPONENT(BirdMinder, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BirdMinder>& t);

  // The voice-flash level; -1 until the bird first calls.
  static inline float birdVoice = -1.0f;

  // The glow's base colour: `hurt` when the bird is exhausted, else `carrying` when it holds
  // an object, else `plain`.
  static engine::Color BaseColor(const FlyingPetBrain& bird, const engine::Color& plain, const engine::Color& carrying,
                                 const engine::Color& hurt);
  // What the voice flash multiplies a colour by: 1 + smoothstep(0, 1, v * v) * brightness with
  // v = clamp01(birdVoice), so the -1 before the first call gives no flash.
  static float FlashFactor(float brightness);
  // The shader colour both glows write.
  static int tintColorId();

  engine::Ref<engine::Renderer> glow;
  float glowFadeInRate = 0.5f;
  float glowFadeOutRate = 2.0f;
  float angleChangeMaxRate = 180.0f;
  engine::Color defaultColor{1, 1, 1, 0.5f};
  engine::Color carryingColor{0.6752f, 1, 0.664f, 0.5f};
  engine::Color hurtColor{1, 0.52f, 0.1f, 1};
  float voiceFlashBrightness = 0.5f;
  float voiceFlashDuration = 0.5f;
  bool VRMode = false;
  float glowViewOffset = 1.0f;
  float glowScreenInset = -0.3f;
  float glowRoundedEdgeRadius = 0.5f;
  float vrGlowViewOffset = 0.5f;
  float vrGlowFadeAngle = 30.0f;
  float vrGlowAngle = 45.0f;

  // Run-time state.
  float currentAngle = 0.0f;  // radians between frames
  float currentAngleVelocity = 0.0f;
  float currentAlpha = 0.0f;
  engine::Vector3 defaultScale{1, 1, 1};
  bool wasHidden = true;

  // One pass of the glow, as run before the camera renders.
  void OnPreCull();

 protected:
  void Awake() override;

 private:
  void Hide();
  engine::MaterialPropertyBlock block_;
};

}  // namespace game
