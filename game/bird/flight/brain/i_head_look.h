#pragma once
// What the brain asks of the bird's head look: start a peck, and whether and what it pecks.
// The head look behaviour (in the perching code) implements it; the brain finds it on the bird
// with GetComponentInChildren<IHeadLook>(), so it need not link that code.

namespace game {

class PeckTarget;

class IHeadLook {
 public:
  virtual ~IHeadLook() = default;

  // Pecks `target` (`ignoreRange`: whatever its distance; `instantPeck`: no animation, the
  // target is told at once).
  virtual void PeckNow(PeckTarget* target, bool ignoreRange, bool instantPeck) = 0;
  // A peck waits for its grab, or the last peck is too recent for another.
  virtual bool Pecking() const = 0;
  // The peck waiting for its grab, or none.
  virtual PeckTarget* CurrentPeckTarget() const = 0;
};

}  // namespace game
