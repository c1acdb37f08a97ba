#pragma once
// HandTumbler: the answer wheel of conversations, held at the right hand. The answers are laid
// out around the wheel; the player turns it to bring one to the selection point (at -90
// degrees) and confirms it there. With motion controllers the wheel follows the roll of the
// right wrist (one degree of roll turns it by three); otherwise the stick, the mouse, touch
// scrolling and the menu up and down buttons turn it. A non-modal wheel leaves the stick, the
// mouse and the world-interact button to the rest of the game.
//
// The judged angle (currentRotation) follows the input; the drawn one (smoothRotation) trails
// it smoothly, by at most a quarter of an entry's spacing. The highlighted entry keeps its
// place until another is 12 degrees closer to the selection point, and after every change of
// entries confirming waits 0.35 s.
//
// All of it runs in the late-frame pass, which allocates nothing in steady frames.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/material_property_block.h"
#include "game/core/timers/simple_timer.h"

namespace game {

class IHandTumblerObject;
class InteractiveHint;

class HandTumbler : public engine::Behaviour {
  AERIE_COMPONENT(HandTumbler, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<HandTumbler>& t);

  static constexpr float kSelectionAngle = -90.0f;
  static constexpr float kHysteresis = 12.0f;
  static constexpr float kSelectionDelay = 0.35f;
  static constexpr float kWristRollGain = 3.0f;
  static constexpr uint16_t kHighlightPulse = 500;
  static constexpr const char* kRotateSound = "ui_response_rotate";

  HandTumbler();

  // Appends the entry (once) / removes it; either way the next pass sets the wheel up again.
  void AddTumblerObject(IHandTumblerObject* obj);
  void RemoveTumblerObject(IHandTumblerObject* obj);
  int32_t CurrentActiveIndex() const { return lastActiveIndex; }

  // The wheel angle that brings entry `index` to the selection point; the rotation is not
  // used. With no entries, the angle of a single entry.
  float SnapRotationToIndex(float rotation, int index) const;
  float SnapRotationToIndex(int index) const { return SnapRotationToIndex(0.0f, index); }
  void SnapTargetRotationToIndex(int index) { targetRotation = SnapRotationToIndex(index); }

  // Where entry i of n sits on the wheel, before the wheel's own rotation.
  static float BaseAngle(size_t n);
  static float EntryAngle(size_t i, size_t n);

  // The late-frame pass (the component's LateUpdate runs it).
  void LatePass();

  // ---- Scene-set ----
  engine::Ref<engine::Transform> tumblerObjectParent;
  float radius = 0.1f;
  engine::Ref<engine::Transform> tumbler;
  engine::Ref<engine::GameObject> tumblerParent;
  bool isNonModalTumbler = false;
  engine::Ref<InteractiveHint> interactiveHint;
  float axisMult = 360.0f;
  float mouseMult = 360.0f;
  float touchMult = 360.0f;

  // ---- Run time ----
  // The entries in the order they were added.
  std::vector<IHandTumblerObject*> tumblerObjects;
  bool needsSetup = true;
  float targetRotation = 0.0f;
  float currentRotation = 0.0f;
  float smoothRotation = 0.0f;
  float currentVelcity = 0.0f;
  float smoothVelocity = 0.0f;
  IHandTumblerObject* selected = nullptr;
  SimpleTimer delaySelection;
  std::optional<engine::MaterialPropertyBlock> matBlock;
  int32_t lastActiveIndex = -1;

 protected:
  void LateUpdate() override { LatePass(); }

 private:
  void Setup();
};

}  // namespace game
