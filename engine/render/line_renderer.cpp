/*
 * Stores a line's points, widths and colour gradient and answers queries about them. The size of
 * the point list is the position count: SetPositionCount alone among the setters here changes it,
 * and the others write only inside it. Start and end colours are not stored apart but read from
 * and written into the gradient.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/math/mathf.h"

namespace engine {

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
  t.Field("positions", &LineRenderer::positions_);
  t.Field("useWorldSpace", &LineRenderer::useWorldSpace_);
  t.Field("loop", &LineRenderer::loop_);
  t.Field("startWidth", &LineRenderer::startWidth_);
  t.Field("endWidth", &LineRenderer::endWidth_);
  t.Field("widthMultiplier", &LineRenderer::widthMultiplier_);
  t.Field("colorGradient", &LineRenderer::colorGradient_);
}

// Logs the error itself, so callers only have to skip the access or return a fallback.
bool LineRenderer::CheckIndex(int index, const char* what) const {
  if (index >= 0 && index < positionCount()) return true;
  Debug::LogError(
      fmt::format("Line renderer '{}': {} of point {}, but it has {} points", name(), what, index, positionCount()),
      this);
  return false;
}

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    Debug::LogError(fmt::format("Line renderer '{}': {} points cannot be set", name(), count), this);
    return;
  }
  // Points below the new count keep their values. Shrinking keeps the vector's capacity, so
  // growing back needs no allocation.
  positions_.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (CheckIndex(index, "SetPosition")) positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  return CheckIndex(index, "GetPosition") ? positions_[static_cast<size_t>(index)] : Vector3::zero;
}

int LineRenderer::SetPositions(std::span<const Vector3> positions) {
  // Five points given to a line with a count of 3 copy the first 3; given 2, the third point keeps
  // its old value.
  const size_t n = std::min(positions.size(), positions_.size());
  std::copy_n(positions.begin(), n, positions_.begin());
  return static_cast<int>(n);
}

int LineRenderer::GetPositions(std::span<Vector3> out) const {
  const size_t n = std::min(out.size(), positions_.size());
  std::copy_n(positions_.begin(), n, out.begin());
  return static_cast<int>(n);
}

float LineRenderer::WidthAt(float fraction) const {
  // Widths 0.02 to 0.01 with a multiplier of 2 give 0.015 * 2 = 0.03 at the middle.
  return Mathf::Lerp(startWidth_, endWidth_, fraction) * widthMultiplier_;
}

void LineRenderer::SetEnds(const Color& start, const Color& end) {
  // Alpha travels in its own keys, so the colour keys carry a fixed alpha of 1.
  colorGradient_.SetKeys({GradientColorKey(Color(start.r, start.g, start.b, 1), 0.0f),
                          GradientColorKey(Color(end.r, end.g, end.b, 1), 1.0f)},
                         {GradientAlphaKey(start.a, 0.0f), GradientAlphaKey(end.a, 1.0f)});
}

// The end colour is read from the old gradient before SetEnds replaces it; any keys in between are
// lost.
void LineRenderer::SetStartColor(const Color& c) { SetEnds(c, endColor()); }

void LineRenderer::SetEndColor(const Color& c) { SetEnds(startColor(), c); }

}  // namespace engine
