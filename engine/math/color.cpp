/*
 * Converts colours between gamma and linear space and between RGB and HSV. The two HSV functions
 * split the hue circle into the same six sectors, so one undoes the other for saturated colours.
 */
#include "engine/math/color.h"

namespace engine {

Color Color::linear() const {
  return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::gamma() const {
  return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
  Color result(v, v, v, 1.0f);
  // Without saturation or value the hue has no effect, and the grey set above stands.
  if (s > 0.0f && v != 0.0f) {
    // Taking off the floor wraps negative hues too: -0.25 becomes 0.75, which is 4.5 sectors, so i
    // = 4 and f = 0.5.
    float sector = (h - std::floor(h)) * 6.0f;
    int i = static_cast<int>(std::floor(sector));
    float f = sector - static_cast<float>(i);
    float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (i) {
      case 0: result = {v, t, p, 1.0f}; break;
      case 1: result = {q, v, p, 1.0f}; break;
      case 2: result = {p, v, t, 1.0f}; break;
      case 3: result = {p, q, v, 1.0f}; break;
      case 4: result = {t, p, v, 1.0f}; break;
      default: result = {v, p, q, 1.0f}; break;
    }
  }
  if (!hdr) {
    result.r = Mathf::Clamp01(result.r);
    result.g = Mathf::Clamp01(result.g);
    result.b = Mathf::Clamp01(result.b);
  }
  return result;
}

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
  float max = c.maxColorComponent();
  float min = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
  float delta = max - min;
  v = max;
  // Black and greys leave here, which also keeps both divisions below away from zero.
  if (max <= 0.0f || delta <= 0.0f) {
    h = 0.0f;
    s = 0.0f;
    return;
  }
  s = delta / max;
  float sector;
  if (c.r == max) {
    sector = (c.g - c.b) / delta;
  } else if (c.g == max) {
    sector = 2.0f + (c.b - c.r) / delta;
  } else {
    sector = 4.0f + (c.r - c.g) / delta;
  }
  h = sector / 6.0f;
  // Reds leaning to blue come out negative: magenta gives sector -1 and hue -1/6, which wraps to
  // 5/6.
  if (h < 0.0f) h += 1.0f;
}

}  // namespace engine
