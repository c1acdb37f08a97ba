/*
 * Turns engine callbacks into direct effects on other objects: contact switches objects or fires
 * animator triggers, disabling informs listeners, and named methods drive an animator. The
 * components hold references and trigger names but no state that changes from one callback to the
 * next. Their Describe functions register the authored fields by name, or for AnimatorEvents the
 * callable methods.
 */
#pragma once
// Small activation components: plain activation on contact, animator triggers on contact,
// animator calls from animation events, and a notice to listeners when an object goes inactive.

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"

namespace game {

class BasicActivationTrigger : public engine::Behaviour {
  AERIE_COMPONENT(BasicActivationTrigger, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BasicActivationTrigger>& t) {
    t.Field("objs", &BasicActivationTrigger::objs);
  }
  std::vector<engine::Ref<engine::GameObject>> objs;

 protected:
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

class TriggerSetAnimTriggers : public engine::Behaviour {
  AERIE_COMPONENT(TriggerSetAnimTriggers, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<TriggerSetAnimTriggers>& t) {
    t.Field("anim", &TriggerSetAnimTriggers::anim);
    t.Field("enterTrigger", &TriggerSetAnimTriggers::enterTrigger);
    t.Field("exitTrigger", &TriggerSetAnimTriggers::exitTrigger);
  }
  engine::Ref<engine::Animator> anim;
  // An empty name turns that side off, so a volume can react to entry alone.
  std::string enterTrigger;
  std::string exitTrigger;

 protected:
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

class IDeactivateNotify {
 public:
  virtual ~IDeactivateNotify() = default;
  virtual void OnGameObjectDeactivated(engine::GameObject* go) = 0;
};

class DeactivateNotify : public engine::Behaviour {
  AERIE_COMPONENT(DeactivateNotify, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<DeactivateNotify>& t) {
    t.Field("notifyTargets", &DeactivateNotify::notifyTargets);
  }
  // Entries may be any engine object, and OnDisable calls those whose own type implements
  // IDeactivateNotify. A GameObject entry is not searched for a listener component.
  std::vector<engine::Ref<engine::Object>> notifyTargets;

 protected:
  void OnDisable() override;
};

class AnimatorEvents : public engine::Behaviour {
  AERIE_COMPONENT(AnimatorEvents, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<AnimatorEvents>& t);

  void SetTrigger(std::string name);
  void ResetTrigger(std::string name);
  void SetBool(std::string name);
  void UnsetBool(std::string name);

  engine::Ref<engine::Animator> anim;

 protected:
  // The animator is looked up on this component's own object, replacing any earlier value, and is
  // not a registered field. While it is unset, the event methods do nothing.
  void Awake() override { anim = GetComponent<engine::Animator>(); }
};

}  // namespace game
