#pragma once
// Scene components that count down when triggered and then fire their scene wiring: idle
// (unset, disabled), counting (set, enabled), then they fire once and are idle again.
// Triggering again while counting does not restart the countdown. With showTimerInHud the
// countdown shows on the HUD in whole seconds.
//
// EventTimer fires its scene event list; EventTimerExec and EventTimerReal execute a list of
// objects in order. EventTimerReal counts in real time, through pauses.

#include <vector>

#include "engine/events/scene_event.h"
#include "engine/object/behaviour.h"
#include "engine/object/object.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/core/timers/simple_timer.h"

namespace game {

template <typename Timer>
class BasicEventTimer : public engine::Behaviour, public IExec {
 public:
  void Execute() override { SetTimer(); }
  // Starts the countdown unless it is already set.
  void SetTimer();
  // Stops a set countdown and hides the HUD countdown if this timer shows it.
  void ClearTimer();

  float duration = 0.0f;
  bool setTimerOnEnable = false;
  bool showTimerInHud = false;
  Timer timer;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override { ClearTimer(); }

  virtual void Fire() = 0;

 private:
  void ShowRemaining();
};

class EventTimer : public BasicEventTimer<SimpleTimer> {
  AERIE_COMPONENT(EventTimer, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<EventTimer>& t);
  engine::SceneEvent OnTimeComplete;

 protected:
  void Fire() override { OnTimeComplete.Invoke(); }
};

class EventTimerExec : public BasicEventTimer<SimpleTimer> {
  AERIE_COMPONENT(EventTimerExec, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<EventTimerExec>& t);
  std::vector<engine::Ref<engine::Object>> execs;

 protected:
  // Executes every entry that is present and offers IExec, in list order.
  void Fire() override;
};

class EventTimerReal : public BasicEventTimer<SimpleTimerReal> {
  AERIE_COMPONENT(EventTimerReal, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<EventTimerReal>& t);
  std::vector<engine::Ref<engine::Object>> execs;

 protected:
  // Executes every entry that is present and offers IExec, in list order.
  void Fire() override;
};

}  // namespace game
