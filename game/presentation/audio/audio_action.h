#pragma once
// A base for composite audio actions (a sequence of sounds, a timed stinger, ...) that can be
// started, paused and stopped as one and say when they are complete. Start, Pause, Unpause and
// Destroy only call their hooks; Stop calls its hook and then completes the action, which
// raises OnComplete with the action itself. A group of actions takes actions in and out through
// IAudioActionGroup.

#include <memory>  // before the callback list, which uses std::shared_ptr

#include "engine/events/callback_list.h"
#include "engine/events/delegate.h"

namespace game {

class IAudioAction;

// What hears an action complete.
using CompleteHandler = engine::Delegate<void(IAudioAction*)>;

class IAudioAction {
 public:
  virtual ~IAudioAction() = default;
  virtual void Start() = 0;
  virtual void Pause() = 0;
  virtual void Unpause() = 0;
  virtual void Stop() = 0;
  virtual void Destroy() = 0;
  // Seconds the action plays for.
  virtual float GetPlayLength() = 0;
  virtual void AddCompleteHandler(CompleteHandler handler) = 0;
  virtual void RemoveCompleteHandler(const CompleteHandler& handler) = 0;
};

class IAudioActionGroup {
 public:
  virtual ~IAudioActionGroup() = default;
  virtual void AddAction(IAudioAction* action) = 0;
  virtual void RemoveAction(IAudioAction* action) = 0;
};

class AudioAction : public IAudioAction {
 public:
  void Start() override { OnStart(); }
  void Pause() override { OnPause(); }
  void Unpause() override { OnUnpause(); }
  void Stop() override {
    OnStop();
    Complete();
  }
  void Destroy() override { OnDestroy(); }
  float GetPlayLength() override { return 0.0f; }
  void AddCompleteHandler(CompleteHandler handler) override { OnComplete.Add(std::move(handler)); }
  void RemoveCompleteHandler(const CompleteHandler& handler) override { OnComplete.Remove(handler); }

  engine::CallbackList<IAudioAction*> OnComplete;

 protected:
  virtual void OnStart() {}
  virtual void OnPause() {}
  virtual void OnUnpause() {}
  virtual void OnStop() {}
  virtual void OnDestroy() {}
  void Complete() { OnComplete.Invoke(this); }
};

}  // namespace game
