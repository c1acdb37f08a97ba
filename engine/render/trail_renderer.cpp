/*
 * Registers the trail's authored fields with the type builder, checks a new lifetime before
 * storing it and blends the colour along the trail.
 */
#include "engine/render/trail_renderer.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/math/mathf.h"

namespace engine {

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t) {
  t.Field("emitting", &TrailRenderer::emitting_);
  t.Field("time", &TrailRenderer::time_);
  t.Field("startWidth", &TrailRenderer::startWidth_);
  t.Field("endWidth", &TrailRenderer::endWidth_);
  t.Field("startColor", &TrailRenderer::startColor_);
  t.Field("endColor", &TrailRenderer::endColor_);
}

void TrailRenderer::SetTime(float seconds) {
  // The negated comparison also refuses NaN, because `NaN >= 0` is false; testing `seconds < 0`
  // would let it through.
  if (!(seconds >= 0.0f)) {
    Debug::LogError(fmt::format("Trail renderer '{}': a trail time of {} cannot be set", name(), seconds), this);
    return;
  }
  time_ = seconds;
}

Color TrailRenderer::ColorAt(float fraction) const {
  return Color::Lerp(startColor_, endColor_, Mathf::Clamp01(fraction));
}

}  // namespace engine
