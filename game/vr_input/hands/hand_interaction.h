#pragma once
// HandInteraction: one hand's chooser of hand triggers. It sits next to the hand's
// PlayerToolHand with a trigger collider that moves with the hand. Each frame it gathers
// candidates from two sources, the triggers whose colliders overlap the hand and the triggers
// a ray hits, makes the best valid one the hand's active trigger, tells triggers when they gain
// or lose that role, and hands the active trigger the hand's buttons.
//
// The frame pass is not an engine callback: the raycast ordering service runs DoUpdate of the
// left hand, then of the right, before the other raycast-heavy work of the frame.
//
// Choosing: higher priority wins; among overlapping triggers of one priority the one nearest
// the aim point (ties to the later arrival); a ray-hit trigger replaces an overlapping one only
// with a strictly higher priority. Overlaps count only while game time runs. With non-motion
// controls only the right hand interacts, along the camera's forward direction, and only with
// overlapping triggers marked to use trigger physics in that mode.
//
// A trigger whose active role ended early (it left the overlap, or was switched off) and that
// the same pass chooses again is started again (OnStartActive, without the change event or a
// hint request), so it lists the hand again and marks that hand's presses.

#include <array>
#include <cstdint>
#include <memory>  // before the callback list, which uses std::shared_ptr
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/math/ray.h"
#include "engine/object/behaviour.h"
#include "engine/physics/raycast_hit.h"
#include "game/core/timers/timer_manager.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class HandAnimator;
class HandHandlerBase;
class PlayerHandTrigger;
class PlayerToolHand;

class HandInteraction : public engine::Behaviour {
  AERIE_COMPONENT(HandInteraction, engine::Behaviour)

 public:
  enum class CheckMode : int32_t { MOTION = 0, FPS = 1, MOUSE = 2 };

  static constexpr int kRaycastHits = 8;
  // Seconds a trigger stays active before the general-interact prompt is asked for again, forced.
  static constexpr float kForcedHintDelay = 3.0f;

  static void Describe(engine::TypeBuilder<HandInteraction>& t);

  HandInteraction();

  // The two hands, registered at creation by their tool hand's side.
  static inline engine::Ref<HandInteraction> leftHand;
  static inline engine::Ref<HandInteraction> rightHand;

  PlayerToolHand* ToolHand() const;
  PlayerHandTrigger* ActiveTrigger() const;
  HandAnimator* Anim() const;
  // From the main camera towards the aim point (a zero ray without a camera or aim point).
  engine::Ray MotionAimRay() const;
  // The left hand, while the bird is perched on the hand.
  bool BirdLandedOn() const;

  // Owners that forbid all hand interaction; no duplicates.
  static void AddDisabler(const void* owner);
  static void RemoveDisabler(const void* owner);
  static bool HasDisabler() { return !disablingObjects.empty(); }

  // Makes `trigger` (or none) this hand's active trigger at once.
  void SetHighlightTrigger(PlayerHandTrigger* trigger) { SetActiveTrigger(trigger); }

  // The frame pass. Does nothing on a hand that lacked its collider or aim point at creation.
  virtual void DoUpdate();
  // Runs the active trigger's input routing once more (the grab tool calls it just before it
  // drops a held object, so a trigger under the hand sees the release first).
  void PreDropCheck();
  // The combined check in one mode; the frame pass runs it itself.
  void DoMotionControls() { DoCombinedCheck(CheckMode::MOTION); }
  void DoFPSControls() { DoCombinedCheck(CheckMode::FPS); }

  // Raised on every change of a hand's active trigger, with the new trigger (or none).
  static inline engine::CallbackList<PlayerHandTrigger*, HandInteraction*> OnSetActiveTrigger;
  static inline std::vector<const void*> disablingObjects = [] {
    std::vector<const void*> owners;
    owners.reserve(8);
    return owners;
  }();

  engine::Ref<PlayerToolHand> toolHand;
  int32_t raycastLayers = 0;
  float maxRaycastRange = 0.0f;
  engine::Ref<HandAnimator> handAnim;
  engine::Ref<engine::Transform> aimTransform;

  // Triggers whose colliders overlap the hand, in order of arrival.
  std::vector<engine::Ref<PlayerHandTrigger>> currentTriggers;
  engine::Ref<PlayerHandTrigger> activeTrigger;
  bool wasMotionControls = false;
  engine::Ref<engine::Collider> collider;

 protected:
  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  // The best candidate so far.
  struct Choice {
    PlayerHandTrigger* trigger = nullptr;
    int32_t priority = 0;
    float sqrDistance = 0.0f;
  };

  void DoCombinedCheck(CheckMode mode);
  void FindFromRaycast(const engine::Ray& ray, Choice& best);
  void SetActiveTrigger(PlayerHandTrigger* trigger);
  void ClearActiveTrigger();
  // The trigger components of `other`'s object, into triggerList.
  void CollectTriggers(engine::Collider* other);
  void RequestForcedHint();
  HandHandlerBase* Handler() const;

  std::array<engine::RaycastHit, kRaycastHits> raycastHits{};
  TimerManager::Callback doForcedHintAction;
  std::vector<PlayerHandTrigger*> triggerList;
  // The active trigger was given OnEndActive without being replaced yet.
  bool activeEnded_ = false;
  // Collider or aim point missing at creation: the pass does nothing.
  bool inert_ = false;
};

}  // namespace game
