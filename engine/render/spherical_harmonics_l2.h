#pragma once
// SphericalHarmonicsL2: an ambient light probe as second-order spherical harmonics: 9
// coefficients for each of the red, green and blue channels (27 floats). Coefficient c of
// channel ch is `(ch, c)`; stored channel by channel (all nine red coefficients first), the
// order in which content lists the 27 floats.

#include <array>
#include <span>

namespace engine {

struct SphericalHarmonicsL2 {
  static constexpr int kChannels = 3;
  static constexpr int kCoefficients = 9;
  static constexpr int kSize = kChannels * kCoefficients;

  std::array<float, kSize> values{};

  SphericalHarmonicsL2() = default;
  // From 27 floats channel by channel; a shorter list fills what it has, the rest stays 0.
  explicit SphericalHarmonicsL2(std::span<const float> floats) {
    for (size_t i = 0; i < floats.size() && i < values.size(); ++i) values[i] = floats[i];
  }

  // Out-of-range indices clamp into the table.
  float& operator()(int channel, int coefficient) { return values[Index(channel, coefficient)]; }
  float operator()(int channel, int coefficient) const { return values[Index(channel, coefficient)]; }
  void Clear() { values.fill(0.0f); }

  friend SphericalHarmonicsL2 operator+(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b) {
    SphericalHarmonicsL2 r;
    for (int i = 0; i < kSize; ++i) r.values[i] = a.values[i] + b.values[i];
    return r;
  }
  friend SphericalHarmonicsL2 operator*(const SphericalHarmonicsL2& a, float k) {
    SphericalHarmonicsL2 r;
    for (int i = 0; i < kSize; ++i) r.values[i] = a.values[i] * k;
    return r;
  }
  friend SphericalHarmonicsL2 operator*(float k, const SphericalHarmonicsL2& a) { return a * k; }
  // Exact comparison of every coefficient.
  friend bool operator==(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b) = default;

 private:
  static size_t Index(int channel, int coefficient) {
    channel = channel < 0 ? 0 : (channel >= kChannels ? kChannels - 1 : channel);
    coefficient = coefficient < 0 ? 0 : (coefficient >= kCoefficients ? kCoefficients - 1 : coefficient);
    return static_cast<size_t>(channel * kCoefficients + coefficient);
  }
};

}  // namespace engine
