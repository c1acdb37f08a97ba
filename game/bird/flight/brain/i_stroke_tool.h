#pragma once
// What the bird's stroke area asks of the hand tool stroking it: the controls in use, the
// stroking point and radii, the hand's pulse and the glove's stroke animation, and ending the
// stroke. The stroking tool implements it, so the stroke area need not link the hands.

#include <cstdint>
#include <string_view>

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class IStrokeTool {
 public:
  enum class Haptics { NONE, STEAMVR, OCULUS };

  virtual ~IStrokeTool() = default;

  // The hand is motion tracked (otherwise a gamepad drives it).
  virtual bool IsMotionControls() const = 0;
  // The first stroking point active in the hierarchy, or none.
  virtual engine::Transform* StrokeToolTransform() const = 0;
  virtual float StrokeInnerRadius() const = 0;
  virtual float StrokeOuterRadius() const = 0;
  // Metres beyond the stroke sphere at which a motion stroke breaks.
  virtual float BreakDistance() const = 0;
  // The hand puts the tool away (which stops the stroke).
  virtual void StopStroke() = 0;
  // The kind of pulse the hand's controller gives, and the two pulses.
  virtual Haptics HapticKind() const = 0;
  virtual void PulseHand(uint16_t duration) = 0;
  virtual void PulseHandEx(uint16_t duration, float freq, float amp) = 0;
  // The glove plays a stroke animation.
  virtual void SetGloveStrokeTrigger(std::string_view trigger, bool restart) = 0;
};

}  // namespace game
