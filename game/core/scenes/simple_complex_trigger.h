#pragma once
// A compound trigger volume: several child volumes that act as one for the first collider
// that enters any of them. Other colliders are ignored until that one has left every child.

#include <cstdint>

#include "engine/object/behaviour.h"
#include "engine/physics/collider.h"

namespace game {

class ISimpleComplexTriggerHandler {
 public:
  virtual ~ISimpleComplexTriggerHandler() = default;
  virtual void OnSCTriggerEnter(engine::Collider* other) = 0;
  virtual void OnSCTriggerExit(engine::Collider* other) = 0;
};

class SimpleComplexTrigger : public engine::Behaviour {
  AERIE_COMPONENT(SimpleComplexTrigger, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<SimpleComplexTrigger>& t) {
    t.Field("handler", &SimpleComplexTrigger::handler);
    t.Field("handler2", &SimpleComplexTrigger::handler2);
  }

  void ChildEnter(int childIndex, engine::Collider* other);
  void ChildExit(int childIndex, engine::Collider* other);

  // Components offering the handler interface; `handler` is required, `handler2` optional.
  engine::Ref<engine::Object> handler;
  engine::Ref<engine::Object> handler2;
  uint32_t childMask = 0;
  engine::Ref<engine::Collider> currentCollider;

 protected:
  void Awake() override;

 private:
  void Notify(bool enter, engine::Collider* other);
  ISimpleComplexTriggerHandler* resolved_[2] = {nullptr, nullptr};
  engine::Ref<engine::Object> resolvedObjects_[2];
};

class SimpleComplexTriggerChild : public engine::Behaviour {
  AERIE_COMPONENT(SimpleComplexTriggerChild, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<SimpleComplexTriggerChild>& t) {
    t.Field("parent", &SimpleComplexTriggerChild::parent);
    t.Field("childIndex", &SimpleComplexTriggerChild::childIndex);
  }

  engine::Ref<SimpleComplexTrigger> parent;
  int32_t childIndex = 0;

 protected:
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
