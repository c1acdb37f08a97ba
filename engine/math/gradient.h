#pragma once
// A colour gradient over [0, 1]: colour keys and alpha keys, evaluated
// separately and combined.

#include <span>
#include <vector>

#include "engine/math/color.h"

namespace engine {

struct GradientColorKey {
  Color color;
  float time = 0.0f;
  constexpr GradientColorKey() = default;
  constexpr GradientColorKey(Color c, float t) : color(c), time(t) {}
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
  constexpr GradientAlphaKey() = default;
  constexpr GradientAlphaKey(float a, float t) : alpha(a), time(t) {}
};

// Blend interpolates between neighbouring keys; Fixed holds each key's value
// over the stretch that ends at it (from just after the previous key).
enum class GradientMode { Blend = 0, Fixed = 1 };

class Gradient {
 public:
  // White and opaque from 0 to 1.
  Gradient();

  // Keys are sorted by time. Without colour keys the gradient is white,
  // without alpha keys opaque.
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  // The same, copying into the arrays already held (no allocation once they are large enough).
  void AssignKeys(std::span<const GradientColorKey> colorKeys, std::span<const GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
  void SetColorKeys(std::vector<GradientColorKey> keys) { SetKeys(std::move(keys), alphaKeys_); }
  void SetAlphaKeys(std::vector<GradientAlphaKey> keys) { SetKeys(colorKeys_, std::move(keys)); }

  // The colour at time, clamped to [0, 1].
  Color Evaluate(float time) const;

  GradientMode mode = GradientMode::Blend;

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
