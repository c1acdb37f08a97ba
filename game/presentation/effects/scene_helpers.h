#pragma once
// Small scene components with one job each: following a transform, switching an object after a
// delay, and shader values set once on a renderer.

#include <vector>

#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/cloth.h"
#include "engine/render/occlusion_portal.h"
#include "engine/render/renderer.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/core/timers/timer_manager.h"

namespace game {

// Places its object each late frame at a point given in a target's space. The tracking stops
// for good (the component disables itself) when the target is gone or inactive; it resumes
// only through SetTarget or a re-enable with a scene-set target.
class TrackTransform : public engine::Behaviour {
  AERIE_COMPONENT(TrackTransform, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<TrackTransform>& t);

  // Ignored without a target; otherwise enables the component, follows `target` at
  // `localOffset` and places the object at once.
  void SetTarget(engine::Transform* target, engine::Vector3 localOffset);

  engine::Transform* currentTarget() const { return _target.Get(); }

  engine::Ref<engine::Transform> trackedTarget;
  engine::Vector3 localOffset;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Place();

  engine::Ref<engine::Transform> _target;
  engine::Vector3 _localOffset;
};

// Each time it is enabled, a one-shot timer of `duration` seconds activates `target` (its own
// object when unset), or deactivates it with `invert`. Disabling cancels a pending timer only
// with `cancelOnDisable`. Executing it enables the component.
class DelayedEnabler : public engine::Behaviour, public IExec, public TimerManager::ITimerAction {
  AERIE_COMPONENT(DelayedEnabler, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<DelayedEnabler>& t);

  void Execute() override { SetEnabled(true); }
  void OnTimer() override;

  engine::Ref<engine::GameObject> target;
  float duration = 1.0f;
  bool invert = false;
  bool cancelOnDisable = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Gives a buried object's renderer its ground normal and texture-array slice once, at creation.
class BuriedObjectHelper : public engine::Behaviour {
  AERIE_COMPONENT(BuriedObjectHelper, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<BuriedObjectHelper>& t);

  engine::Ref<engine::Renderer> buriedObjectRenderer;
  int textureIndexOverride = -1;
  engine::Vector4 groundNormal;
  int texArrayIndex = 0;
  float groundHeightAdjust = 0.0f;  // used when the scene is set up

 protected:
  void Awake() override;
};

// Each time it is enabled, the renderer's "_StartTime" becomes the level time, so a shader
// animation starts from the moment its object appears.
class RendererSetStartTimeOnEnable : public engine::Behaviour {
  AERIE_COMPONENT(RendererSetStartTimeOnEnable, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<RendererSetStartTimeOnEnable>& t);

  engine::Ref<engine::Renderer> rend;

 protected:
  void Awake() override;
  void OnEnable() override;
};

// Restarts a cloth's simulation when its object returns: enabling after a disable switches the
// cloth off and on again.
class ClothActivateWorkaround : public engine::Behaviour {
  AERIE_COMPONENT(ClothActivateWorkaround, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<ClothActivateWorkaround>& t);

  engine::Ref<engine::Cloth> cloth;
  bool wasDisabled = false;

 protected:
  void OnEnable() override;
  void OnDisable() override { wasDisabled = true; }
};

// Sets an occlusion portal open or closed when any collider enters the trigger volume.
class EnterPortalTrigger : public engine::Behaviour {
  AERIE_COMPONENT(EnterPortalTrigger, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<EnterPortalTrigger>& t);

  engine::Ref<engine::OcclusionPortal> portal;
  bool setOpen = false;

 protected:
  void OnTriggerEnter(engine::Collider* other) override;
};

// Sets an occlusion portal open or closed when any collider leaves the trigger volume.
class ExitPortalTrigger : public engine::Behaviour {
  AERIE_COMPONENT(ExitPortalTrigger, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<ExitPortalTrigger>& t);

  engine::Ref<engine::OcclusionPortal> portal;
  bool setOpen = false;

 protected:
  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
