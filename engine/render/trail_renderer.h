#pragma once
// TrailRenderer: a ribbon left behind a moving object, fading over `time` seconds. Here it
// keeps what the game sets on it for tests to read: whether it emits new trail, its start
// and end colours and widths, and how often it was cleared.
//
// `emitting` off stops new segments (the trail already laid fades as usual); `Clear` drops
// the laid trail. `startColor` is the colour new trail starts with, fading to `endColor` at
// its tail. Setting the colours every frame allocates nothing.
//
//   - type: TrailRenderer
//     fields: {emitting: false, time: 0.4, startWidth: 0.05, endWidth: 0,
//              startColor: [1, 1, 1, 0.8], endColor: [1, 1, 1, 0]}

#include "engine/math/color.h"
#include "engine/render/renderer.h"
#include "engine/scene/content_types.h"  // authored colours (header only)

namespace engine {

class TrailRenderer final : public Renderer {
  AERIE_COMPONENT(TrailRenderer, Renderer)
 public:
  static void Describe(TypeBuilder<TrailRenderer>& t);

  bool emitting() const { return emitting_; }
  void SetEmitting(bool value) { emitting_ = value; }

  // Seconds a point of the trail lives; a negative time is refused with an error.
  float time() const { return time_; }
  void SetTime(float seconds);

  float startWidth() const { return startWidth_; }
  void SetStartWidth(float value) { startWidth_ = value; }
  float endWidth() const { return endWidth_; }
  void SetEndWidth(float value) { endWidth_ = value; }

  Color startColor() const { return startColor_; }
  void SetStartColor(const Color& c) { startColor_ = c; }
  Color endColor() const { return endColor_; }
  void SetEndColor(const Color& c) { endColor_ = c; }
  // The colour along the trail (0 at its head, 1 at its tail, clamped): the linear blend of
  // the start and end colours.
  Color ColorAt(float fraction) const;

  // Drops the trail laid so far.
  void Clear() { ++clears_; }
  int clearCount() const { return clears_; }

 private:
  bool emitting_ = true;
  float time_ = 5.0f;
  float startWidth_ = 1.0f;
  float endWidth_ = 1.0f;
  Color startColor_{1, 1, 1, 1};
  Color endColor_{1, 1, 1, 1};
  int clears_ = 0;
};

}  // namespace engine
