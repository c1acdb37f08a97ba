/*
 * Holds four float channels and the arithmetic, interpolation and colour space conversions on
 * them. Operators work on alpha just like the other channels and clamp nothing, so sums can leave
 * [0, 1]. Values are limited only where a function does so itself, as Lerp does with its t.
 * Equality goes through Vector4 and takes over its tolerance.
 */
#pragma once
// An RGBA colour of floats, nominally in [0, 1] (HDR values above 1 are allowed).

#include "engine/math/mathf.h"
#include "engine/math/vector4.h"

namespace engine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  // A default colour is therefore fully transparent, whereas the constructor taking three floats
  // makes an opaque one.
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}
  // Both conversions are explicit, so a vector never turns into a colour unnoticed; channels map
  // in order, r to x through a to w.
  explicit constexpr Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  explicit constexpr operator Vector4() const { return {r, g, b, a}; }

  static const Color red, green, blue, white, black, yellow, cyan, magenta, gray, grey, clear;

  // Every index other than 0, 1 and 2 reaches alpha.
  float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
  float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

  // Perceived brightness.
  float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // Alpha is left out, so the result can serve as the value in HSV.
  float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
  // sRGB to linear and back; alpha is kept.
  Color linear() const;
  Color gamma() const;

  static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
  static Color LerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // Hue, saturation and value all in [0, 1]; hue wraps. Without hdr the result is clamped to [0, 1].
  static Color HSVToRGB(float h, float s, float v, bool hdr = true);
  // Alpha is dropped, and v may exceed 1 for HDR input. Greys and black give a hue and saturation
  // of 0, so their original hue cannot be recovered.
  static void RGBToHSV(Color rgb, float& h, float& s, float& v);

  friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
  friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  // Scaling fades alpha too: opaque white times 0.5 has an alpha of 0.5.
  friend constexpr Color operator*(Color x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
  friend constexpr Color operator*(float d, Color x) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
  friend constexpr Color operator/(Color x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
  Color& operator+=(Color y) { return *this = *this + y; }
  Color& operator-=(Color y) { return *this = *this - y; }
  Color& operator*=(Color y) { return *this = *this * y; }
  Color& operator*=(float d) { return *this = *this * d; }

  // Approximate, as for vectors.
  friend bool operator==(Color x, Color y) { return Vector4(x) == Vector4(y); }
  friend bool operator!=(Color x, Color y) { return !(x == y); }
};

// The constants are defined after the struct because Color is still incomplete inside its own
// body. Being inline, they can sit in a header that several sources include.
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
// This is not pure (1, 1, 0), so converting the hue 1/6 at full saturation gives a slightly
// different colour.
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace engine
