/*
 * Runs a countdown from a polled timer and the component's enabled flag: SetTimer arms both,
 * Update polls each frame, and a finished timer is cleared and disabled before Fire runs. The HUD
 * is looked up at each use, so no pointer to it is kept between frames.
 */
#include "game/core/timers/event_timer.h"

#include <cmath>

#include "engine/log/log.h"
#include "game/story/conversation/hud_timer.h"

namespace game {

namespace {

// The HUD countdown must exist for a timer that shows itself; without one the timer still
// counts and fires.
HudTimer* Hud(const engine::Object* timer) {
  HudTimer* hud = HudTimer::instance();
  if (hud == nullptr) engine::Debug::LogError("An event timer shows its countdown, but there is no HUD timer", timer);
  return hud;
}

void ExecuteAll(const std::vector<engine::Ref<engine::Object>>& execs) {
  // Indexing, not iterators: an executed entry may change the list.
  for (size_t i = 0; i < execs.size(); ++i) {
    // The cast yields null for an empty entry or one without IExec, and such entries are skipped.
    if (auto* exec = dynamic_cast<IExec*>(execs[i].Get())) exec->Execute();
  }
}

template <typename T>
void DescribeCommon(engine::TypeBuilder<T>& t) {
  t.Field("duration", &T::duration);
  t.Field("setTimerOnEnable", &T::setTimerOnEnable);
  t.Field("showTimerInHud", &T::showTimerInHud);
}

}  // namespace

template <typename Timer>
void BasicEventTimer<Timer>::ShowRemaining() {
  // Rounding down shows 1.9 s left as 1 and the whole last second as 0.
  if (HudTimer* hud = Hud(this)) hud->SetTime(static_cast<int32_t>(std::floor(timer.Remaining())));
}

template <typename Timer>
void BasicEventTimer<Timer>::SetTimer() {
  if (timer.IsSet()) return;
  // The timer is set before enabling because OnEnable may call SetTimer again; that nested call
  // then returns at the IsSet check.
  timer.Set(duration);
  SetEnabled(true);
  if (showTimerInHud) {
    if (HudTimer* hud = Hud(this)) hud->Show();
    ShowRemaining();
  }
}

template <typename Timer>
void BasicEventTimer<Timer>::ClearTimer() {
  if (!timer.IsSet()) return;
  timer.Clear();
  if (showTimerInHud) {
    if (HudTimer* hud = Hud(this)) hud->Hide();
  }
}

template <typename Timer>
void BasicEventTimer<Timer>::OnEnable() {
  if (setTimerOnEnable) SetTimer();
}

template <typename Timer>
void BasicEventTimer<Timer>::Update() {
  if (!timer.IsSet()) return;
  if (timer.finished()) {
    // Clearing first makes the ClearTimer call from OnDisable return early, which is why the HUD
    // is hidden here. Fire comes last, so an object it triggers can start this timer again without
    // the new countdown being cleared.
    timer.Clear();
    SetEnabled(false);
    if (showTimerInHud) {
      if (HudTimer* hud = Hud(this)) hud->Hide();
    }
    Fire();
  } else if (showTimerInHud) {
    ShowRemaining();
  }
}

template class BasicEventTimer<SimpleTimer>;
template class BasicEventTimer<SimpleTimerReal>;

void EventTimerExec::Fire() { ExecuteAll(execs); }
void EventTimerReal::Fire() { ExecuteAll(execs); }

void EventTimer::Describe(engine::TypeBuilder<EventTimer>& t) {
  DescribeCommon(t);
  t.Field("OnTimeComplete", &EventTimer::OnTimeComplete);
}

void EventTimerExec::Describe(engine::TypeBuilder<EventTimerExec>& t) {
  DescribeCommon(t);
  t.Field("execs", &EventTimerExec::execs);
}

void EventTimerReal::Describe(engine::TypeBuilder<EventTimerReal>& t) {
  DescribeCommon(t);
  t.Field("execs", &EventTimerReal::execs);
}

}  // namespace game
