#pragma once
// HighlightBase: the base of the components that switch an object's highlighted look on and
// off (object swaps, outlines, text colours). Hand triggers switch their highlights while a
// hand is in them, and the damage model flashes one on a hit and ends the flash from a
// one-shot timer through `ClearHighlightAction`.

#include <memory>  // before the delegate header, which uses std::shared_ptr

#include "engine/events/delegate.h"
#include "engine/object/behaviour.h"

namespace game {

class HighlightBase : public engine::Behaviour {
  AERIE_COMPONENT(HighlightBase, engine::Behaviour)

 public:
  // The kind's switch.
  virtual void SetHighlight(bool highlight) = 0;

  void ClearHighlight() { SetHighlight(false); }

  // A callback that switches the highlight off. It is made on the first call and the same one
  // is handed out afterwards, so a timer given it can also be withdrawn with it.
  const engine::Delegate<void()>& ClearHighlightAction() {
    if (!_clearHighlight) _clearHighlight = engine::Delegate<void()>(this, &HighlightBase::ClearHighlight);
    return _clearHighlight;
  }

 private:
  engine::Delegate<void()> _clearHighlight;
};

}  // namespace game
