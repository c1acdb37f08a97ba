#pragma once
// InteractiveHint: a world-space icon, with an optional text, that fades in when the player
// comes near or looks at the thing it marks, and changes its icon when a hand (or the whip's
// aim, a conversation, the answer wheel) makes the thing interactive.
//
// The icon is a renderer whose material reads "_IconIndex" (0 to 6, see GetIconIndex),
// "_Alpha" and "_FarFadeStart" from the hint's property block. Without its icon the hint
// disables itself at creation. The text is an instance of a pooled text template, taken while
// it is wanted and placed under `pooledTextRoot`; its term's translation replaces the
// template's text. A text with a ConversationTextAnimation reveals and fades through it;
// with `showTextWhenInRange` the hint drives the text's opacity itself.
//
// Each frame: in range within `visibleRange` (or while interactive), optionally only from the
// side the icon faces; whip hints also from afar while looked at, and interactive while looked
// at closely. The icon fades in and out over `fadeInTime` and `fadeOutTime`; a fade time of 0
// or less shows or hides it at once. Hints are hidden during conversations, or, with
// `showInInk`, shown only then.

#include <cstdint>
#include <memory>  // before the delegate header, which uses std::shared_ptr
#include <string>

#include "engine/events/delegate.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"
#include "engine/ui/text_mesh.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

class ConversationTextAnimation;
class PooledPrefab;

class InteractiveHint : public engine::Behaviour {
  AERIE_COMPONENT(InteractiveHint, engine::Behaviour)

 public:
  enum class InteractiveHintType : int32_t { Hint = 0, Grab = 1, Whip = 2, Bird = 3 };

  static constexpr float visibleWhipRange = 15.0f;
  static constexpr float visibleWhipRangeSqr = 225.0f;
  static constexpr float visibleWhipInteractiveRange = 9.0f;
  static constexpr float visibleWhipInteractiveRangeSqr = 81.0f;

  static void Describe(engine::TypeBuilder<InteractiveHint>& t);

  InteractiveHint();

  void Activate() { gameObject()->SetActive(true); }
  // Returns the text object and deactivates the hint's object.
  void Deactivate();

  void SetInteractive(bool val);
  bool interactive() const { return _interactive; }

  // The icon shown for the hint's type, interactive or not; a grab hint's interactive icon
  // depends on the controls (motion controllers or not).
  int GetIconIndex(bool interactive) const;

  // The per-frame pass (public so that the benchmarks can run it alone).
  void Update() override;

  // Scene-set.
  engine::Ref<engine::Renderer> hint;
  engine::Ref<PooledPrefab> textPrefab;
  engine::Ref<engine::Transform> pooledTextRoot;
  std::string locString;
  float visibleRange = 5.0f;
  float visibleViewAngle = 0.0f;
  float visibleFacingAngle = 15.0f;
  float interactiveAngle = 8.0f;
  float fadeInTime = 0.25f;
  float fadeOutTime = 0.5f;
  bool showTextWhenInRange = false;
  float textInRangeAlpha = 0.25f;
  bool showInInk = false;
  InteractiveHintType interactionType = InteractiveHintType::Grab;

  // Run-time.
  bool _interactive = false;
  bool _inRange = false;
  engine::MaterialPropertyBlock _matBlock;
  bool hasMatBlock = false;
  float _inRangeAlpha = 0.0f;
  engine::Ref<engine::TextMesh> text;
  engine::Ref<ConversationTextAnimation> _textAnim;
  // The pooled instance the text belongs to, while one is held.
  engine::Ref<PooledPrefab> textInstance;
  bool applyingAdhesion = false;

  static int _iconIndexID();
  static int _alphaID();
  static int _farFadeStartID();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnControllerModeChanged(VRModeManager::ControllerModes mode);
  void SetIconIndex(int index);
  void TakeText();
  void ReturnText();
  void StopAdhesion();

  engine::Ref<VRModeManager> modeManager_;
};

}  // namespace game
