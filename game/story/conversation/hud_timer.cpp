/*
 * Keeps one timer registered for instance() and turns whole seconds into its text; showing and
 * hiding act on the timer's object and leave the text alone.
 */
#include "game/story/conversation/hud_timer.h"

#include <algorithm>

#include "engine/object/game_object.h"

namespace game {

namespace {
engine::Ref<HudTimer> current;
}  // namespace

HudTimer* HudTimer::instance() { return current.Get(); }

void HudTimer::Awake() {
  current = this;
  gameObject()->SetActive(false);
}

void HudTimer::OnDestroy() {
  // A timer that registered later stays registered when an older one is destroyed.
  if (current.Get() == this) current.Reset();
}

void HudTimer::Show() { gameObject()->SetActive(true); }

void HudTimer::Hide() { gameObject()->SetActive(false); }

void HudTimer::SetTime(int32_t totalSeconds) {
  // shownSeconds_ starts at -1, so a first call with 0 still writes 00:00.
  if (totalSeconds == shownSeconds_) return;
  shownSeconds_ = totalSeconds;
  int32_t seconds = std::max(totalSeconds, 0);
  int32_t minutes = std::min(seconds / 60, 99);
  // 125 gives 2 and 5, so 02:05; 6000 divides to 100 minutes, held at 99, and its remainder of 0
  // is replaced by 59.
  int32_t rest = minutes == 99 && seconds >= 5999 ? 59 : seconds % 60;
  text_.clear();
  text_ += static_cast<char>('0' + minutes / 10);
  text_ += static_cast<char>('0' + minutes % 10);
  text_ += ':';
  text_ += static_cast<char>('0' + rest / 10);
  text_ += static_cast<char>('0' + rest % 10);
}

}  // namespace game
