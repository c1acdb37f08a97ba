/*
 * Draws a pointing line from the tool and keeps the target it last found. While the line is on,
 * UpdatePointer casts a ray, moves the line's end and markers to the result, and picks the
 * material by whether the target is valid or blocked. GetCurrentHit then hands the stored target
 * to callers, so its answer is only as fresh as the last UpdatePointer. Without a line renderer
 * the line counts as off and no cast is made.
 */
#include "game/vr_input/hands/player_pointing_tool.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "platform/audio_middleware/sound_group_variation.h"

namespace game {

void PlayerPointingTool::Describe(engine::TypeBuilder<PlayerPointingTool>& t) {
  t.Field("maxRange", &PlayerPointingTool::maxRange);
  t.Field("validLayers", &PlayerPointingTool::validLayers);
  t.Field("blockingLayers", &PlayerPointingTool::blockingLayers);
  t.Field("_lineRenderer", &PlayerPointingTool::_lineRenderer);
  t.Field("validLineEnd", &PlayerPointingTool::validLineEnd);
  t.Field("blockedLineEnd", &PlayerPointingTool::blockedLineEnd);
  t.Field("validLineMaterial", &PlayerPointingTool::validLineMaterial);
  t.Field("invalidLineMaterial", &PlayerPointingTool::invalidLineMaterial);
  t.Field("turnOnSound", &PlayerPointingTool::turnOnSound);
  t.Field("minCameraRange", &PlayerPointingTool::minCameraRange);
}

void PlayerPointingTool::Awake() {
  PlayerHandTool::Awake();
  SetUpPointer();
}

void PlayerPointingTool::SetUpPointer() {
  if (!_lineRenderer) {
    engine::Debug::LogError(
        fmt::format("PlayerPointingTool: '{}' has no line renderer; its pointer does nothing", name()), this);
  }
  if (maxRange < 0.0f) {
    engine::Debug::LogError(
        fmt::format("PlayerPointingTool: '{}' has a negative range ({}); taken as 0", name(), maxRange), this);
    // A negative range would put the line's end behind its source, as the end is the source
    // position plus forward times the range.
    maxRange = 0.0f;
  }
  if (minCameraRange < 0.0f) {
    engine::Debug::LogError(
        fmt::format("PlayerPointingTool: '{}' has a negative camera range ({}); taken as 0", name(), minCameraRange),
        this);
    minCameraRange = 0.0f;
  }
  // The line is off until the tool turns it on.
  if (engine::LineRenderer* line = _lineRenderer.Get()) {
    line->SetEnabled(false);
    // SetLinePoint writes the point at index 1, so the line needs at least two.
    if (line->positionCount() < 2) line->SetPositionCount(2);
  }
}

// With motion controls the ray leaves the tool itself; otherwise it leaves the main camera, so the
// pointer follows the view. Without a main camera it falls back to the tool.
engine::Transform* PlayerPointingTool::sourceTransform() {
  const PlayerToolHand* hand = myHand();
  const HandHandlerBase* handler = hand != nullptr ? hand->handHandler() : nullptr;
  // A hand without a handler is taken as motion controls, the handlers' own default.
  if (handler == nullptr || handler->IsMotionControls()) return transform();
  engine::Camera* cam = engine::Camera::main();
  return cam != nullptr ? cam->transform() : transform();
}

void PlayerPointingTool::SetLineEnd(bool active) {
  if (engine::GameObject* end = validLineEnd.Get()) end->SetActive(active);
}

void PlayerPointingTool::SetBlockedLineEndActive(bool active) {
  // The flag is set even when there is no marker object to switch.
  blockedLineEndActive = active;
  if (engine::GameObject* end = blockedLineEnd.Get()) end->SetActive(active);
}

bool PlayerPointingTool::LineOn() const {
  const engine::LineRenderer* line = _lineRenderer.Get();
  return line != nullptr && line->enabled();
}

void PlayerPointingTool::UseMaterial(engine::Material* material) {
  engine::LineRenderer* line = _lineRenderer.Get();
  if (line != nullptr && material != nullptr) line->SetSharedMaterial(material);
}

void PlayerPointingTool::SetLinePoint(const engine::Vector3& worldEnd) {
  engine::LineRenderer* line = _lineRenderer.Get();
  if (line == nullptr) return;
  if (line->positionCount() < 2) line->SetPositionCount(2);
  // The line's points are in the tool's local space, while the ray may start at the camera, so the
  // world position is converted here.
  line->SetPosition(1, transform()->InverseTransformPoint(worldEnd));
}

// Both markers move, shown or not, so one switched on later is already in place.
void PlayerPointingTool::MoveMarkers(const engine::Vector3& point) {
  if (engine::GameObject* end = validLineEnd.Get()) end->transform()->SetPosition(point);
  if (engine::GameObject* end = blockedLineEnd.Get()) end->transform()->SetPosition(point);
}

void PlayerPointingTool::TurnOnLine() {
  engine::LineRenderer* line = _lineRenderer.Get();
  // Returning when the line is already on keeps the sound from restarting and its stored result
  // from being overwritten, which TurnOffLine needs to stop it.
  if (line == nullptr || line->enabled()) return;
  if (!turnOnSound.empty()) {
    turnOnSoundResult =
        platform::audio_middleware::SonavixAudio::PlaySound3DFollowTransform(turnOnSound, transform(), 1.0f);
  }
  line->SetEnabled(true);
  engine::Transform* t = transform();
  // Full length straight ahead of the tool, until the first UpdatePointer finds the real end.
  SetLinePoint(t->position() + t->forward() * maxRange);
  SetLineEnd(false);
  SetBlockedLineEndActive(false);
  UseMaterial(invalidLineMaterial.Get());
}

void PlayerPointingTool::TurnOffLine() {
  engine::LineRenderer* line = _lineRenderer.Get();
  if (line == nullptr || !line->enabled()) return;
  if (turnOnSoundResult) turnOnSoundResult.ActingVariation->Stop();
  // Forgetting the stopped sound keeps the next turn-off from stopping it again if no new one was
  // played.
  turnOnSoundResult = {};
  line->SetEnabled(false);
  SetLineEnd(false);
  SetBlockedLineEndActive(false);
  UseMaterial(invalidLineMaterial.Get());
}

void PlayerPointingTool::UpdatePointer() {
  if (!LineOn()) return;
  engine::Transform* s = sourceTransform();
  const engine::Vector3 start = s->position();
  const engine::Vector3 forward = s->forward();
  engine::Vector3 origin = start;
  const VRModeManager* manager = VRModeManager::instance();
  // Outside motion mode, or with no manager, the cast starts ahead of the source: with
  // minCameraRange 2, surfaces in the first 2 units are passed over.
  if (manager == nullptr || !manager->MotionMode()) origin = origin + forward * minCameraRange;

  engine::RaycastHit hit;
  // One cast covers both masks, so either kind of layer can end the ray; the layer of what it hit
  // then decides between blocked and valid.
  if (engine::Physics::Raycast(origin, forward, hit, maxRange, validLayers | blockingLayers)) {
    // The end is measured from the source itself, not from the shifted origin.
    SetLinePoint(start + forward * hit.distance);
    const engine::Collider* collider = hit.collider();
    const int layer = collider != nullptr ? collider->gameObject()->layer() : 0;
    // Layer 3 tests bit 8. A layer in both masks counts as blocked, because blocking is tested
    // first; a hit without a collider is judged as layer 0.
    if ((blockingLayers & (1 << layer)) != 0) {
      SetBlockedLineEndActive(true);
      SetLineEnd(false);
      raycastHitValid = false;
      UseMaterial(invalidLineMaterial.Get());
    } else {
      SetBlockedLineEndActive(false);
      SetLineEnd(false);
      raycastHitValid = true;
      SetCurrentHit(hit, hit.transform());
      UseMaterial(validLineMaterial.Get());
    }
    MoveMarkers(hit.point);
    return;
  }
  SetBlockedLineEndActive(false);
  SetLineEnd(false);
  const engine::Vector3 end = start + forward * maxRange;
  SetLinePoint(end);
  // The stored hit stays as it was; this flag alone marks it as out of date.
  raycastHitValid = false;
  MoveMarkers(end);
  UseMaterial(invalidLineMaterial.Get());
}

void PlayerPointingTool::SetCurrentHit(const engine::RaycastHit& hit, engine::Transform* hitTransform) {
  currentHit = hit;
  currentHitTransform = hitTransform;
}

// The output is written even when the result is false, so callers must check the result before
// using it. The transform is looked up anew on each call, which refuses a target that has gone
// since the cast.
bool PlayerPointingTool::GetCurrentHit(engine::RaycastHit& hit) const {
  hit = currentHit;
  const engine::Transform* t = currentHitTransform.Get();
  return raycastHitValid && t != nullptr && t->gameObject() != nullptr;
}

}  // namespace game
