/*
 * Drives small scene components that each act on one event. Scene-set fields are copied or read
 * when a component wakes, is enabled, or is triggered, and the effect then goes straight to a
 * transform, a game object, a renderer's property block, a cloth or an occlusion portal. The
 * tracker is the one component here with per-frame work: its late update places the object until
 * the target is lost, and then it switches itself off. The delayed switch hands itself to the
 * timer manager and acts when called back.
 */
#include "game/presentation/effects/scene_helpers.h"

#include "engine/loop/time.h"
#include "engine/render/material_property_block.h"
#include "engine/render/shader.h"

namespace game {

// ---------------------------------------------------------------------------------------------
// TrackTransform

void TrackTransform::Describe(engine::TypeBuilder<TrackTransform>& t) {
  t.Field("trackedTarget", &TrackTransform::trackedTarget);
  t.Field("localOffset", &TrackTransform::localOffset);
}

void TrackTransform::OnEnable() {
  // Without a scene-set target, nothing is copied. If no SetTarget call follows, the next late
  // update finds no target and disables the component again.
  if (trackedTarget.Get() == nullptr) return;
  _target = trackedTarget.Get();
  _localOffset = localOffset;
}

void TrackTransform::OnDisable() {
  _target = nullptr;
  _localOffset = engine::Vector3();
}

void TrackTransform::SetTarget(engine::Transform* target, engine::Vector3 offset) {
  if (target == nullptr) return;
  SetEnabled(true);  // may take the scene-set target first; the given one wins
  _target = target;
  _localOffset = offset;
  Place();
}

void TrackTransform::LateUpdate() { Place(); }

// Only the position is written; the object's own rotation and scale stay as they are.
// TransformPoint puts the offset through the target's rotation and scale: an unrotated, unscaled
// target at (10, 0, 0) with offset (0, 2, 0) gives (10, 2, 0).
void TrackTransform::Place() {
  engine::Transform* target = _target.Get();
  if (target == nullptr || !target->gameObject()->activeInHierarchy()) {
    // Clearing the target here means that an object which becomes active again later is not picked
    // up by itself.
    _target = nullptr;
    _localOffset = engine::Vector3();
    SetEnabled(false);
    return;
  }
  transform()->SetPosition(target->TransformPoint(_localOffset));
}

// ---------------------------------------------------------------------------------------------
// DelayedEnabler

void DelayedEnabler::Describe(engine::TypeBuilder<DelayedEnabler>& t) {
  t.Field("target", &DelayedEnabler::target);
  t.Field("duration", &DelayedEnabler::duration);
  t.Field("invert", &DelayedEnabler::invert);
  t.Field("cancelOnDisable", &DelayedEnabler::cancelOnDisable);
}

void DelayedEnabler::OnEnable() {
  // The cast selects the ITimerAction base, whose address can differ from `this` under multiple
  // inheritance. OnDisable makes the same cast, so both calls name the same pointer.
  TimerManager::AddTimer(duration, static_cast<TimerManager::ITimerAction*>(this), this);
}

void DelayedEnabler::OnDisable() {
  // Without the flag the timer stays pending, and OnTimer still switches the target although this
  // component is disabled.
  if (cancelOnDisable) TimerManager::RemoveTimer(static_cast<const TimerManager::ITimerAction*>(this));
}

void DelayedEnabler::OnTimer() {
  // The target is chosen when the timer fires, not when it starts, so a change during the delay
  // counts. With no target and `invert` set, the component deactivates its own object.
  engine::GameObject* go = target.Get() != nullptr ? target.Get() : gameObject();
  go->SetActive(!invert);
}

// ---------------------------------------------------------------------------------------------
// BuriedObjectHelper

void BuriedObjectHelper::Describe(engine::TypeBuilder<BuriedObjectHelper>& t) {
  t.Field("buriedObjectRenderer", &BuriedObjectHelper::buriedObjectRenderer);
  t.Field("textureIndexOverride", &BuriedObjectHelper::textureIndexOverride);
  t.Field("groundNormal", &BuriedObjectHelper::groundNormal);
  t.Field("texArrayIndex", &BuriedObjectHelper::texArrayIndex);
  t.Field("groundHeightAdjust", &BuriedObjectHelper::groundHeightAdjust);
}

void BuriedObjectHelper::Awake() {
  engine::Renderer* renderer = buriedObjectRenderer.Get();
  if (renderer == nullptr) return;
  engine::MaterialPropertyBlock block;
  // Starts from the renderer's current block, so values already in it are carried into the one
  // written back.
  renderer->GetPropertyBlock(block);
  block.SetVector("_GroundNormal", groundNormal);
  // Zero is a valid override; only a negative one falls back. With texArrayIndex 3, an override of
  // -1 gives 3 and an override of 0 gives 0.
  block.SetFloat("_TexArrayIndex",
                 static_cast<float>(textureIndexOverride >= 0 ? textureIndexOverride : texArrayIndex));
  renderer->SetPropertyBlock(block);
}

// ---------------------------------------------------------------------------------------------
// RendererSetStartTimeOnEnable

void RendererSetStartTimeOnEnable::Describe(engine::TypeBuilder<RendererSetStartTimeOnEnable>& t) {
  t.Field("rend", &RendererSetStartTimeOnEnable::rend);
}

void RendererSetStartTimeOnEnable::Awake() {
  if (rend.Get() == nullptr) rend = GetComponent<engine::Renderer>();
}

void RendererSetStartTimeOnEnable::OnEnable() {
  // Repeats the lookup from Awake, so a renderer added to the object afterwards is found at the
  // next enable.
  if (rend.Get() == nullptr) rend = GetComponent<engine::Renderer>();
  engine::Renderer* renderer = rend.Get();
  if (renderer == nullptr) return;
  engine::MaterialPropertyBlock block;
  renderer->GetPropertyBlock(block);
  block.SetFloat("_StartTime", engine::Time::timeSinceLevelLoad());
  renderer->SetPropertyBlock(block);
}

// ---------------------------------------------------------------------------------------------
// ClothActivateWorkaround

void ClothActivateWorkaround::Describe(engine::TypeBuilder<ClothActivateWorkaround>& t) {
  t.Field("cloth", &ClothActivateWorkaround::cloth);
  t.Field("wasDisabled", &ClothActivateWorkaround::wasDisabled);
}

void ClothActivateWorkaround::OnEnable() {
  // The first enable normally passes through here, as the flag is set by OnDisable. It is also a
  // described field, so scene data can set it in advance.
  if (!wasDisabled) return;
  wasDisabled = false;
  if (engine::Cloth* c = cloth.Get()) {
    c->SetEnabled(false);
    c->SetEnabled(true);
  }
}

// ---------------------------------------------------------------------------------------------
// Portal triggers

void EnterPortalTrigger::Describe(engine::TypeBuilder<EnterPortalTrigger>& t) {
  t.Field("portal", &EnterPortalTrigger::portal);
  t.Field("setOpen", &EnterPortalTrigger::setOpen);
}

void EnterPortalTrigger::OnTriggerEnter(engine::Collider*) {
  // The portal gets a fixed state, not a toggle, so repeated entries write the same value and
  // leaving does not undo it.
  if (engine::OcclusionPortal* p = portal.Get()) p->SetOpen(setOpen);
}

void ExitPortalTrigger::Describe(engine::TypeBuilder<ExitPortalTrigger>& t) {
  t.Field("portal", &ExitPortalTrigger::portal);
  t.Field("setOpen", &ExitPortalTrigger::setOpen);
}

void ExitPortalTrigger::OnTriggerExit(engine::Collider*) {
  if (engine::OcclusionPortal* p = portal.Get()) p->SetOpen(setOpen);
}

}  // namespace game
