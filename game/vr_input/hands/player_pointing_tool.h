#pragma once
// PlayerPointingTool: a hand tool that shows a pointer line from the hand and finds what it
// points at. It is the base of the teleport tool and of the whistle's command pointer. It owns
// the line, the two end markers (one for a valid target, one for a blocked one), the line's two
// materials, an optional sound when the line turns on, and the last valid hit, which the bird
// commands read.
//
// Point 0 of the line sits at the tool; this code sets point 1, in the tool's own space. The
// base update never shows the valid-target marker: a valid target shows through the line's
// material, and a derived tool that wants the marker shows it through its own SetLineEnd.
//
// Bad input: a tool without a line is logged when it wakes and its line calls do nothing; a
// negative range is logged and taken as 0.
//
//   - type: PlayerPointingTool
//     fields: {_myHand: {ref: 1}, maxRange: 30, validLayers: 1, blockingLayers: 16,
//              _lineRenderer: {ref: 7, component: LineRenderer}, validLineEnd: {ref: 8},
//              blockedLineEnd: {ref: 9}, validLineMaterial: {asset: PointerValid},
//              invalidLineMaterial: {asset: PointerInvalid}, turnOnSound: PointerOn, minCameraRange: 0.5}

#include <string>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "game/vr_input/hands/player_hand_tool.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

class PlayerPointingTool : public PlayerHandTool {
  AERIE_COMPONENT(PlayerPointingTool, PlayerHandTool)

 public:
  static void Describe(engine::TypeBuilder<PlayerPointingTool>& t);

  // The transform the ray starts from: the tool's own when its hand's handler reports motion
  // controls or there is no main camera, else the main camera's.
  virtual engine::Transform* sourceTransform();
  // Shows or hides the valid-target marker.
  virtual void SetLineEnd(bool active);

  // Only while the line is off: plays the turn-on sound (following the tool), turns the line
  // on straight ahead at full range, hides both markers and takes the invalid material.
  void TurnOnLine();
  // Only while the line is on: stops the turn-on sound, turns the line off, hides both markers
  // and takes the invalid material.
  void TurnOffLine();
  bool LineOn() const;
  // Casts the pointer ray and places the line, the markers and the material; only while the
  // line is on.
  void UpdatePointer();
  // Copies the last valid hit; true when it belongs to the latest update and its object still
  // exists.
  bool GetCurrentHit(engine::RaycastHit& hit) const;

  bool BlockedLineEndActive() const { return blockedLineEndActive; }
  void SetBlockedLineEndActive(bool active);

  // For the derived tools, which may keep the hit fields up to date by their own rule.
  engine::LineRenderer* lineRenderer() const { return _lineRenderer.Get(); }
  engine::GameObject* LineEnd() const { return validLineEnd.Get(); }
  engine::GameObject* BlockedLineEnd() const { return blockedLineEnd.Get(); }
  engine::Material* ValidLineMaterial() const { return validLineMaterial.Get(); }
  engine::Material* InvalidLineMaterial() const { return invalidLineMaterial.Get(); }
  float MaxRange() const { return maxRange; }
  void SetCurrentHit(const engine::RaycastHit& hit, engine::Transform* hitTransform);
  void SetRaycastHitValid(bool valid) { raycastHitValid = valid; }

  // Scene-set.
  float maxRange = 10.0f;
  int32_t validLayers = 0;
  int32_t blockingLayers = 0;
  engine::Ref<engine::LineRenderer> _lineRenderer;
  engine::Ref<engine::GameObject> validLineEnd;
  engine::Ref<engine::GameObject> blockedLineEnd;
  engine::Ref<engine::Material> validLineMaterial;
  engine::Ref<engine::Material> invalidLineMaterial;
  std::string turnOnSound;
  float minCameraRange = 0.0f;

  // Run-time.
  engine::RaycastHit currentHit;
  bool raycastHitValid = false;
  platform::audio_middleware::PlaySoundResult turnOnSoundResult;
  engine::Ref<engine::Transform> currentHitTransform;
  bool blockedLineEndActive = false;

 protected:
  void Awake() override;
  // The creation checks of the range and the line, and the line switched off; a tool that
  // keeps its object on at creation (the whistle) calls it in place of Awake.
  void SetUpPointer();

 private:
  void UseMaterial(engine::Material* material);
  // Point 1 of the line at a world point, in the tool's own space.
  void SetLinePoint(const engine::Vector3& worldEnd);
  void MoveMarkers(const engine::Vector3& point);
};

}  // namespace game
