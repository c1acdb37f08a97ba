#pragma once
// Base of a scene service of which one component is reached through a static accessor and
// initialised exactly once, when it becomes that instance: either when its creation callback
// runs, or earlier when code asks for the instance and the search finds it.
//
//   class AudioManager : public Singleton<AudioManager> {
//     AERIE_COMPONENT(AudioManager, engine::Behaviour)
//    public:
//     void Init() override;
//   };
//
// The class names engine::Behaviour as its registry base (each Singleton<T> is a class of
// its own, but the registry only needs to know that T is a behaviour). A class that
// overrides Awake or OnApplicationQuit calls these versions.

#include "engine/object/behaviour.h"
#include "engine/object/object.h"

namespace game {

template <typename T>
class Singleton : public engine::Behaviour {
 public:
  // The registered instance; when there is none (or it has been destroyed), the first
  // component of type T found in the loaded scenes is registered and initialised.
  static T* instance() {
    if (T* live = m_Instance.Get()) return live;
    T* found = engine::Object::FindObjectOfType<T>();
    m_Instance = found;
    if (found != nullptr) found->Init();
    return found;
  }

  // An instance is registered and not destroyed; never searches.
  static bool Exists() { return m_Instance.Get() != nullptr; }

  // The one-time initialisation of the registered instance.
  virtual void Init() {}

 protected:
  // A second component created while the first lives is left alone.
  void Awake() override {
    if (m_Instance.Get() != nullptr) return;
    m_Instance = static_cast<T*>(this);
    static_cast<T*>(this)->Init();
  }
  void OnApplicationQuit() override { m_Instance.Reset(); }

 private:
  static inline engine::Ref<T> m_Instance;
};

}  // namespace game
