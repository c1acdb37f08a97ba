#pragma once
// The minimal HUD countdown that event timers show. The conversation and HUD work replaces it
// with the real component (and its text); this one keeps the text it would show.

#include <cstdint>
#include <string>

#include "engine/object/behaviour.h"

namespace game {

class HudTimer : public engine::Behaviour {
  AERIE_COMPONENT(HudTimer, engine::Behaviour)

 public:
  // Registered on its creation, which also hides its object.
  static HudTimer* instance();

  void Show();
  // Two digits of minutes, a colon and two digits of seconds; tens of minutes stop at 9, so
  // that from 5999 seconds on it shows 99:59. A value equal to the last one shown changes
  // nothing.
  void SetTime(int32_t totalSeconds);
  void Hide();

  const std::string& text() const { return text_; }
  int32_t shownSeconds() const { return shownSeconds_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::string text_;
  int32_t shownSeconds_ = -1;
};

}  // namespace game
