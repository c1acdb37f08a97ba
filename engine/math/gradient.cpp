/*
 * Stores colour and alpha keys in two separate lists and samples them at a time between 0 and 1.
 * Both setters leave the lists sorted, which the binary search in Sample relies on. Evaluate runs
 * the same search on each list and joins the results.
 */
#include "engine/math/gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The value of keys at time: keys sorted by time, get(key) its value.
template <typename Key, typename Value, typename Get>
Value Sample(const std::vector<Key>& keys, float time, GradientMode mode, Value none, Get get) {
  if (keys.empty()) return none;
  // These two exits also ensure that the search below finds a key with another before it, so both
  // next - 1 and *next exist.
  if (time <= keys.front().time) return get(keys.front());
  if (time >= keys.back().time) return get(keys.back());
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  const Key& a = *(next - 1);
  const Key& b = *next;
  // Exactly on a key: that key, in either mode.
  if (time == a.time) return get(a);
  if (mode == GradientMode::Fixed) return get(b);
  // The search gives a.time <= time < b.time, so the divisor is positive even when several keys
  // share a time.
  float t = (time - a.time) / (b.time - a.time);
  return get(a) + (get(b) - get(a)) * t;
}

}  // namespace

Gradient::Gradient() {
  colorKeys_ = {GradientColorKey(Color::white, 0.0f), GradientColorKey(Color::white, 1.0f)};
  alphaKeys_ = {GradientAlphaKey(1.0f, 0.0f), GradientAlphaKey(1.0f, 1.0f)};
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
  // A stable sort keeps keys of equal time in the order given. Two at 0.5 form a hard step:
  // blending runs up to the first, and the second applies from 0.5 on.
  std::stable_sort(colorKeys_.begin(), colorKeys_.end(),
                   [](const GradientColorKey& a, const GradientColorKey& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(),
                   [](const GradientAlphaKey& a, const GradientAlphaKey& b) { return a.time < b.time; });
}

// The spans must not view this gradient's own arrays, because assign overwrites them while
// reading.
void Gradient::AssignKeys(std::span<const GradientColorKey> colorKeys, std::span<const GradientAlphaKey> alphaKeys) {
  colorKeys_.assign(colorKeys.begin(), colorKeys.end());
  alphaKeys_.assign(alphaKeys.begin(), alphaKeys.end());
  // Keys given in order need no sort (the sort takes a buffer of its own).
  const auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
  if (!std::is_sorted(colorKeys_.begin(), colorKeys_.end(), byTime))
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(), byTime);
  if (!std::is_sorted(alphaKeys_.begin(), alphaKeys_.end(), byTime))
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(), byTime);
}

Color Gradient::Evaluate(float time) const {
  // NaN fails every comparison, so it would slip past both end checks in Sample and make the
  // search return end().
  time = std::isnan(time) ? 0.0f : Mathf::Clamp01(time);
  Color c = Sample(colorKeys_, time, mode, Color::white, [](const GradientColorKey& k) { return k.color; });
  // The alpha stored in the colour keys is overwritten here and never shows.
  c.a = Sample(alphaKeys_, time, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return c;
}

}  // namespace engine
