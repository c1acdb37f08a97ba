/*
 * Picks at most one active trigger per hand and routes that hand's buttons to it. Contact
 * callbacks keep currentTriggers up to date between passes; DoUpdate settles disablers, control
 * mode and menus, DoCombinedCheck scores overlaps and then ray hits into one Choice, and
 * SetActiveTrigger applies the winner before CheckInput runs, so a press reaches the trigger
 * chosen in the same pass. Ending a role and replacing the trigger are separate steps:
 * activeEnded_ marks a trigger that was told it ended but is still held in activeTrigger. Both
 * hands share the disabler list and the change event.
 */
#include "game/vr_input/hands/hand_interaction.h"

#include <algorithm>
#include <limits>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/control_hints/hint_queue/hint_manager.h"
#include "game/core/timers/time_manager.h"
#include "game/ui/hud/eye_cursor.h"
#include "game/ui/main_menu/main_menu.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

namespace {

// The hands, disablers and listeners are static and outlive any one object, so a reset must drop
// them or an old owner would go on blocking both hands.
const int resetHook = engine::World::AddResetHook([] {
  HandInteraction::leftHand.Reset();
  HandInteraction::rightHand.Reset();
  HandInteraction::disablingObjects.clear();
  HandInteraction::OnSetActiveTrigger.Clear();
});

// Removes entry `i`, keeping the order of the others (the list is in order of arrival).
void RemoveAt(std::vector<engine::Ref<PlayerHandTrigger>>& list, size_t i) {
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace

void HandInteraction::Describe(engine::TypeBuilder<HandInteraction>& t) {
  t.Field("toolHand", &HandInteraction::toolHand);
  t.Field("raycastLayers", &HandInteraction::raycastLayers);
  t.Field("maxRaycastRange", &HandInteraction::maxRaycastRange);
  t.Field("handAnim", &HandInteraction::handAnim);
  t.Field("aimTransform", &HandInteraction::aimTransform);
}

HandInteraction::HandInteraction() {
  currentTriggers.reserve(16);
  triggerList.reserve(4);
}

// toolHand, aimTransform and the range must be set before this runs, because registration by side
// and inert_ are settled here once. A later hand of the same side replaces the earlier one.
void HandInteraction::Awake() {
  if (const PlayerToolHand* hand = toolHand.Get()) {
    if (hand->IsLeftHand()) {
      leftHand = this;
    } else {
      rightHand = this;
    }
  }
  collider = GetComponent<engine::Collider>();
  doForcedHintAction = TimerManager::Callback(this, &HandInteraction::RequestForcedHint);

  if (!collider || !aimTransform || !toolHand) {
    engine::Debug::LogErrorFormat("HandInteraction on {}: {}{}{}; its pass does nothing", gameObject()->name(),
                                  collider ? "" : "no collider ", aimTransform ? "" : "no aim transform ",
                                  toolHand ? "" : "no tool hand ");
    inert_ = true;
  }
  if (maxRaycastRange < 0.0f) {
    engine::Debug::LogErrorFormat("HandInteraction on {}: negative ray range {}, taken as 0", gameObject()->name(),
                                  maxRaycastRange);
    maxRaycastRange = 0.0f;
  }
}

PlayerToolHand* HandInteraction::ToolHand() const { return toolHand.Get(); }

PlayerHandTrigger* HandInteraction::ActiveTrigger() const { return activeTrigger.Get(); }

HandAnimator* HandInteraction::Anim() const { return handAnim.Get(); }

HandHandlerBase* HandInteraction::Handler() const {
  const PlayerToolHand* hand = toolHand.Get();
  return hand != nullptr ? hand->handHandler() : nullptr;
}

engine::Ray HandInteraction::MotionAimRay() const {
  const engine::Camera* camera = engine::Camera::main();
  const engine::Transform* aim = aimTransform.Get();
  if (camera == nullptr || aim == nullptr) return engine::Ray();
  const engine::Vector3 origin = camera->transform()->position();
  return engine::Ray(origin, aim->position() - origin);
}

bool HandInteraction::BirdLandedOn() const {
  const PlayerToolHand* hand = toolHand.Get();
  if (hand == nullptr || !hand->IsLeftHand()) return false;
  const FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  return bird != nullptr && bird->LandedOnHand();
}

// An owner counts once however often it is added, so one RemoveDisabler undoes repeated adds. The
// pointer serves only as an identity and is not dereferenced here.
void HandInteraction::AddDisabler(const void* owner) {
  if (std::find(disablingObjects.begin(), disablingObjects.end(), owner) == disablingObjects.end()) {
    disablingObjects.push_back(owner);
  }
}

void HandInteraction::RemoveDisabler(const void* owner) { std::erase(disablingObjects, owner); }

// triggerList is scratch space shared by the contact callbacks and the ray check, and each call
// overwrites it, so nothing called from a loop over it may lead back here. A null collider leaves
// it empty.
void HandInteraction::CollectTriggers(engine::Collider* other) {
  triggerList.clear();
  if (other != nullptr) other->gameObject()->GetComponents(triggerList);
}

void HandInteraction::OnTriggerEnter(engine::Collider* other) {
  CollectTriggers(other);
  for (PlayerHandTrigger* trigger : triggerList) {
    const engine::Ref<PlayerHandTrigger> ref(trigger);
    if (std::find(currentTriggers.begin(), currentTriggers.end(), ref) == currentTriggers.end()) {
      currentTriggers.push_back(ref);
    }
  }
}

void HandInteraction::OnTriggerExit(engine::Collider* other) {
  CollectTriggers(other);
  for (PlayerHandTrigger* trigger : triggerList) {
    // Only the role ends here; activeTrigger keeps pointing at the trigger, so the next pass can
    // tell a trigger chosen again from a new one.
    if (trigger == activeTrigger.Get()) ClearActiveTrigger();
    const engine::Ref<PlayerHandTrigger> ref(trigger);
    const auto it = std::find(currentTriggers.begin(), currentTriggers.end(), ref);
    if (it != currentTriggers.end()) currentTriggers.erase(it);
  }
}

void HandInteraction::DoUpdate() {
  if (inert_) return;
  HandHandlerBase* handler = Handler();
  if (handler == nullptr) {
    SetActiveTrigger(nullptr);
    return;
  }
  const bool motion = handler->IsMotionControls();
  if (!disablingObjects.empty()) {
    SetActiveTrigger(nullptr);
    wasMotionControls = motion;
    return;
  }
  // wasMotionControls starts false, so a motion hand's first pass counts as a switch and drops
  // overlaps not marked for both modes.
  if (motion != wasMotionControls) {
    SetActiveTrigger(nullptr);
    // Only the triggers that take part in both modes stay; each removal moves the last entry
    // into the freed place.
    for (size_t i = currentTriggers.size(); i-- > 0;) {
      const PlayerHandTrigger* trigger = currentTriggers[i].Get();
      if (trigger == nullptr || !trigger->UseTriggerPhysicsEvenInFPS()) {
        currentTriggers[i] = currentTriggers.back();
        currentTriggers.pop_back();
      }
    }
    wasMotionControls = motion;
  }

  if (motion) {
    DoCombinedCheck(CheckMode::MOTION);
  } else if (MainMenu::MainMenuOpen || PlayerInventoryUI::IsRootOpen() || toolHand->IsLeftHand()) {
    SetActiveTrigger(nullptr);
  } else {
    DoCombinedCheck(CheckMode::FPS);
  }

  if (PlayerHandTrigger* trigger = activeTrigger.Get()) trigger->CheckInput(this, handler);
}

void HandInteraction::PreDropCheck() {
  if (PlayerHandTrigger* trigger = activeTrigger.Get()) trigger->CheckInput(this, Handler());
}

void HandInteraction::DoCombinedCheck(CheckMode mode) {
  const engine::Transform* aimPoint = aimTransform.Get();
  if (inert_ || aimPoint == nullptr) return;
  const engine::Vector3 aim = aimPoint->position();
  // The lowest possible priority and the largest distance let the first valid candidate win, even
  // one with a negative priority.
  Choice best{nullptr, std::numeric_limits<int32_t>::min(), std::numeric_limits<float>::max()};

  if (TimeManager::instance().timeScale() > 0.0f) {
    // Walking from the newest entry lets RemoveAt drop entry i without shifting those still to be
    // visited, and the strict distance test below then leaves ties with the later arrival.
    for (size_t i = currentTriggers.size(); i-- > 0;) {
      PlayerHandTrigger* trigger = currentTriggers[i].Get();
      if (trigger == nullptr) {
        RemoveAt(currentTriggers, i);
        continue;
      }
      if (!trigger->gameObject()->activeInHierarchy()) {
        if (trigger == activeTrigger.Get()) ClearActiveTrigger();
        RemoveAt(currentTriggers, i);
        continue;
      }
      if (mode == CheckMode::FPS && !trigger->UseTriggerPhysicsEvenInFPS()) continue;
      if (mode == CheckMode::MOUSE) continue;
      if (!trigger->IsValidInteraction(this) || !trigger->TriggerFlagResult() || trigger->Priority() < best.priority) {
        continue;
      }
      // With the aim point at z 0 and triggers at z -2.5 and -2.2, the squares are 6.25 and 4.84,
      // so the second wins at equal priority.
      const float d = (aim - trigger->transform()->position()).sqrMagnitude();
      if (trigger->Priority() > best.priority || d < best.sqrDistance) {
        best = Choice{trigger, trigger->Priority(), d};
      }
    }
  }

  // An overlapping trigger keeps its place against any ray hit of its own priority.
  if (best.trigger != nullptr) best.sqrDistance = 0.0f;

  if (const engine::Camera* camera = engine::Camera::main()) {
    const engine::Transform* view = camera->transform();
    const engine::Vector3 origin = view->position();
    switch (mode) {
      case CheckMode::MOTION: FindFromRaycast(engine::Ray(origin, aim - origin), best); break;
      case CheckMode::FPS: FindFromRaycast(engine::Ray(origin, view->forward()), best); break;
      case CheckMode::MOUSE: return;
    }
  }

  if (mode == CheckMode::FPS && best.trigger != nullptr) EyeCursor::highlighted = true;
  SetActiveTrigger(best.trigger);
}

// The hits are not taken to be sorted, so each is scored by its distance from the hand, not from
// the camera. The buffer holds kRaycastHits, 8, and further hits are left out.
void HandInteraction::FindFromRaycast(const engine::Ray& ray, Choice& best) {
  const int count = engine::Physics::RaycastNonAlloc(ray.origin(), ray.direction(), raycastHits, maxRaycastRange,
                                                     raycastLayers, engine::QueryTriggerInteraction::Collide);
  const engine::Vector3 self = transform()->position();
  for (int h = 0; h < count; ++h) {
    const engine::RaycastHit& hit = raycastHits[static_cast<size_t>(h)];
    CollectTriggers(hit.collider());
    for (PlayerHandTrigger* trigger : triggerList) {
      if (trigger->Priority() < best.priority || trigger->IgnoreRaycast() || !trigger->TriggerFlagResult() ||
          !trigger->IsValidInteraction(this)) {
        continue;
      }
      const float d = (self - hit.point).sqrMagnitude();
      // When an overlap leads, best.sqrDistance is 0 and no square is below that, so a ray hit can
      // replace it only through the priority half of this test.
      if (trigger->Priority() > best.priority || d < best.sqrDistance) {
        best = Choice{trigger, trigger->Priority(), d};
      }
    }
  }
}

void HandInteraction::SetActiveTrigger(PlayerHandTrigger* trigger) {
  if (trigger == activeTrigger.Get()) {
    // Chosen again after its role ended early: it lists this hand again.
    if (trigger != nullptr && activeEnded_) {
      activeEnded_ = false;
      trigger->OnStartActive(this);
    }
    return;
  }
  // The old trigger is ended before listeners hear of the new one, and activeTrigger changes only
  // after them, so a listener that asks ActiveTrigger() still gets the old trigger.
  if (activeTrigger) ClearActiveTrigger();
  OnSetActiveTrigger.Invoke(trigger, this);
  // The pending forced hint belongs to the old trigger; left running, it could fire during the new
  // one's first 3 seconds.
  TimerManager::RemoveTimer(doForcedHintAction);
  activeTrigger = trigger;
  activeEnded_ = false;
  if (trigger != nullptr) {
    HintManager::RequestHint(HintManager::GENERALINTERACT, false);
    TimerManager::AddTimer(kForcedHintDelay, doForcedHintAction, this);
    // Comes last, so that the trigger finds itself already set as this hand's active trigger.
    trigger->OnStartActive(this);
  }
}

// Can run twice for one role, once at an early exit and again when the trigger is replaced, so
// OnEndActive must tolerate a second call.
void HandInteraction::ClearActiveTrigger() {
  if (PlayerHandTrigger* trigger = activeTrigger.Get()) {
    trigger->OnEndActive(this);
    activeEnded_ = true;
  }
}

void HandInteraction::RequestForcedHint() { HintManager::RequestHint(HintManager::GENERALINTERACT, true); }

}  // namespace game
