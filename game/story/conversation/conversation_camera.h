#pragma once
// The minimal conversation camera: whether the conversation view is in use, whether the rig
// has moved to the conversation point, and the callbacks waiting for the fade to black. The
// conversation subsystem replaces it with the camera that fades, moves the rig and returns it.

#include <memory>  // before the callback list, which uses std::shared_ptr

#include "engine/events/callback_list.h"
#include "engine/object/behaviour.h"
#include "engine/object/world.h"

namespace game {

class ConversationCamera : public engine::Behaviour {
  AERIE_COMPONENT(ConversationCamera, engine::Behaviour)

 public:
  // The conversation camera, or none.
  static inline engine::Ref<ConversationCamera> instance;

  // The rig has moved to the conversation point.
  bool SwitchComplete() const { return switchComplete; }

  // Raised once the fade to black is complete; handlers add and remove themselves.
  engine::CallbackList<> OnFadeComplete;

  // The conversation view is in use.
  bool isActive = false;
  bool switchComplete = false;

 protected:
  void Awake() override { instance = this; }

 private:
  static inline const int resetHook = engine::World::AddResetHook([] { instance.Reset(); });
};

}  // namespace game
