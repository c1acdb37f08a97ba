#pragma once
// LineRenderer: a line through a list of points, drawn with the renderer's material. Here it
// keeps its points, widths and colours for tests to read.
//
// `positionCount` sets the number of points (new points are at the origin); SetPosition and
// GetPosition refuse an index outside it with an error. SetPositions copies as many points as
// both the list and the count allow (set the count first, as with the engine's), and
// GetPositions copies them out into a caller's buffer the same way: neither allocates once
// the count has been reached before. Points are in world space with `useWorldSpace`, else in
// the object's space.
//
// Colours come from `colorGradient`; `startColor`/`endColor` read it at 0 and 1, and setting
// either makes the gradient the two-key blend of the start and end colours.
//
//   - type: LineRenderer
//     fields: {positions: [[0, 0, 0], [0, 0, 5]], startWidth: 0.02, endWidth: 0.01, useWorldSpace: false,
//              colorGradient: {asset: PointerFade}, sharedMaterials: [{asset: PointerLine}]}

#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/gradient.h"
#include "engine/math/vector3.h"
#include "engine/render/renderer.h"
#include "engine/scene/content_types.h"  // authored gradients (header only)

namespace engine {

class LineRenderer final : public Renderer {
  AERIE_COMPONENT(LineRenderer, Renderer)
 public:
  static void Describe(TypeBuilder<LineRenderer>& t);

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // A negative count is refused with an error.
  void SetPositionCount(int count);
  void SetPosition(int index, const Vector3& position);
  Vector3 GetPosition(int index) const;
  // Returns the number of points copied.
  int SetPositions(std::span<const Vector3> positions);
  int GetPositions(std::span<Vector3> out) const;
  std::span<const Vector3> positions() const { return positions_; }

  bool useWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool value) { useWorldSpace_ = value; }
  bool loop() const { return loop_; }
  void SetLoop(bool value) { loop_ = value; }

  float startWidth() const { return startWidth_; }
  void SetStartWidth(float value) { startWidth_ = value; }
  float endWidth() const { return endWidth_; }
  void SetEndWidth(float value) { endWidth_ = value; }
  float widthMultiplier() const { return widthMultiplier_; }
  void SetWidthMultiplier(float value) { widthMultiplier_ = value; }
  // The width at a fraction (0 start, 1 end) of the line: linear from start to end, times the
  // multiplier.
  float WidthAt(float fraction) const;

  const Gradient& colorGradient() const { return colorGradient_; }
  void SetColorGradient(const Gradient& gradient) { colorGradient_ = gradient; }
  Color startColor() const { return colorGradient_.Evaluate(0.0f); }
  void SetStartColor(const Color& c);
  Color endColor() const { return colorGradient_.Evaluate(1.0f); }
  void SetEndColor(const Color& c);

 private:
  bool CheckIndex(int index, const char* what) const;
  void SetEnds(const Color& start, const Color& end);

  std::vector<Vector3> positions_;
  bool useWorldSpace_ = true;
  bool loop_ = false;
  float startWidth_ = 1.0f;
  float endWidth_ = 1.0f;
  float widthMultiplier_ = 1.0f;
  Gradient colorGradient_;
};

}  // namespace engine
