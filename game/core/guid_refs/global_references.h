#pragma once
// Cross-scene references by GUID. An object that others refer to registers itself under its
// authored GUID when it is created; a GlobalReferenceField holds only the GUID, resolves it on
// use, caches the result and can ask to be told when the object registers. Resolution heals
// itself: while the cache is empty or its object destroyed, every Get looks again, so a
// reference into a scene that is not loaded yields nothing until the scene loads.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/events/delegate.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "engine/object/transform.h"
#include "game/core/guid_refs/unity_guid_wrapper.h"

namespace game {

namespace GlobalReference {

// What can be registered under a GUID: the engine object and its GUID.
class IGlobalReference {
 public:
  virtual ~IGlobalReference() = default;
  virtual engine::Object* Object() = 0;
  virtual Guid guid() const = 0;
};

using CreationCallback = engine::Delegate<void(engine::Object*)>;

// The registry of live objects by GUID. The entry of a destroyed object stays and reads as
// nothing; a later registration under the same GUID replaces it.
class GlobalReferences {
 public:
  static GlobalReferences& instance();
  // Forgets every entry and listener (a fresh World starts with an empty registry).
  static void ResetForTests();

  // Stores the object under the GUID, then calls that GUID's callbacks with it, the last
  // registered first. A callback may add or remove callbacks while it runs. The empty GUID
  // is never registered.
  static void Set(const Guid& guid, engine::Object* object);
  // The registered object if it is alive and a T; otherwise null.
  template <typename T>
  static T* Get(const Guid& guid) {
    return Cast<T>(GetObject(guid));
  }
  static engine::Object* GetObject(const Guid& guid);
  static void AddListener(const Guid& guid, const CreationCallback& callback);
  // Removes the first equal callback (same method on the same object).
  static void RemoveListener(const Guid& guid, const CreationCallback& callback);
  static size_t ListenerCount(const Guid& guid);

  template <typename T>
  static T* Cast(engine::Object* o) {
    if (o == nullptr) return nullptr;
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      return o->IsA(T::StaticType()) ? static_cast<T*>(o) : nullptr;
    } else {
      return dynamic_cast<T*>(o);
    }
  }

  std::unordered_map<Guid, engine::Ref<engine::Object>, GuidHash> references;
  std::unordered_map<Guid, std::vector<CreationCallback>, GuidHash> creationListeners;
};

namespace ReferenceExtensions {
// Registers the reference's object under its GUID, unless the GUID is empty.
void Init(IGlobalReference& reference);
}  // namespace ReferenceExtensions

// A reference by GUID, embedded in components. A field with callbacks registers its own
// OnCreated with the registry; its owner removes the callbacks before the field goes away.
class GlobalReferenceField {
  AERIE_STRUCT(GlobalReferenceField)
  static void Describe(engine::TypeBuilder<GlobalReferenceField>& t) { t.Field("guid", &GlobalReferenceField::guid); }

  using FieldCallback = engine::Delegate<void(GlobalReferenceField*)>;

  GlobalReferenceField() = default;
  explicit GlobalReferenceField(const Guid& g) : guid(g) {}
  // A copy takes the GUID and the cache, never the callbacks (they belong to the original).
  GlobalReferenceField(const GlobalReferenceField& other)
      : guid(other.guid), referencedObject(other.referencedObject) {}
  GlobalReferenceField& operator=(const GlobalReferenceField& other);
  ~GlobalReferenceField();

  // The object if it is registered, alive and a T; looks it up while the cache is empty or
  // destroyed. The object is cached even when it is not a T.
  template <typename T>
  T* Get() {
    return GlobalReferences::Cast<T>(Resolve());
  }
  // The cached object if it is a T, without a lookup or a check for destruction.
  template <typename T>
  T* GetCached() const {
    engine::Object* o = referencedObject.Unchecked();
    return GlobalReferences::Cast<T>(o);
  }
  const UnityGuidWrapper& MyGuid() const { return guid; }
  bool HasCachedObject() const { return referencedObject.Unchecked() != nullptr; }

  void AddCreationListener(const FieldCallback& callback);
  void RemoveCreationListener(const FieldCallback& callback);
  // Called by the registry when an object registers under the field's GUID.
  void OnCreated(engine::Object* object);
  void ChangeGuid(const Guid& newGuid);
  size_t ListenerCount() const { return listeners ? listeners->size() : 0; }

  UnityGuidWrapper guid;
  engine::Ref<engine::Object> referencedObject;
  std::unique_ptr<std::vector<FieldCallback>> listeners;

 private:
  engine::Object* Resolve();
  CreationCallback OwnCallback() { return CreationCallback(this, &GlobalReferenceField::OnCreated); }
};

// Editor marks: which kind of object the editor offers for a field. No run-time behaviour.
struct GlobalReferenceFieldType {
  const engine::TypeInfo* type = nullptr;
  bool assumeGeneric = false;
};

// Registers a target under its GUID when created, unless `preprocess` is set (then a
// GlobalReferenceInitList registers it).
class GenericGlobalReferenceBase : public engine::Behaviour, public IGlobalReference {
  AERIE_COMPONENT(GenericGlobalReferenceBase, engine::Behaviour)
  static void Describe(engine::TypeBuilder<GenericGlobalReferenceBase>& t) {
    t.Field("guid", &GenericGlobalReferenceBase::guid_);
    t.Field("preprocess", &GenericGlobalReferenceBase::preprocess);
  }

 public:
  virtual engine::Object* target() { return nullptr; }
  engine::Object* Object() override { return target(); }
  Guid guid() const override { return guid_.GUID(); }

  UnityGuidWrapper guid_;
  bool preprocess = false;

 protected:
  void Awake() override;
};

class GenericGlobalReference : public GenericGlobalReferenceBase {
  AERIE_COMPONENT(GenericGlobalReference, GenericGlobalReferenceBase)
  static void Describe(engine::TypeBuilder<GenericGlobalReference>& t) {
    t.Field("targetObject", &GenericGlobalReference::targetObject);
  }

 public:
  engine::Object* target() override { return targetObject.Get(); }
  engine::Ref<engine::Object> targetObject;
};

class GlobalReferenceGameObject : public GenericGlobalReferenceBase {
  AERIE_COMPONENT(GlobalReferenceGameObject, GenericGlobalReferenceBase)
 public:
  engine::Object* target() override { return gameObject(); }
};

class GlobalReferenceTransform : public GenericGlobalReferenceBase {
  AERIE_COMPONENT(GlobalReferenceTransform, GenericGlobalReferenceBase)
 public:
  engine::Object* target() override { return transform(); }
};

// Registers, in list order, every listed component that is present and can be registered.
class GlobalReferenceInitList : public engine::Behaviour {
  AERIE_COMPONENT(GlobalReferenceInitList, engine::Behaviour)
  static void Describe(engine::TypeBuilder<GlobalReferenceInitList>& t) {
    t.Field("refs", &GlobalReferenceInitList::refs);
    t.Field("preprocessAll", &GlobalReferenceInitList::preprocessAll);
  }

 public:
  std::vector<engine::Ref<engine::Component>> refs;
  bool preprocessAll = false;

 protected:
  void Awake() override;
};

}  // namespace GlobalReference

// Editor mark: the editor fills a new GUID into the marked wrapper. No run-time behaviour.
struct UGWAttribute {
  bool AutoGenerate = false;
};

}  // namespace game
