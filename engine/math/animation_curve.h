#pragma once
// A curve of float keys over time, as authored in the editor: cubic Hermite
// segments between keys (Bezier segments where a key is weighted), with wrap
// modes before the first and after the last key.

#include <cstddef>
#include <vector>

namespace engine {

// Which of a key's tangents carry an explicit weight.
enum class WeightedMode { None = 0, In = 1, Out = 2, Both = 3 };

// How a curve continues outside its keys. Once, ClampForever and Default hold
// the end value like Clamp.
enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  // Slopes (value per unit of time) on either side of the key. An infinite
  // tangent makes the segment it belongs to a step.
  float inTangent = 0.0f;
  float outTangent = 0.0f;
  // Weights as fractions of the segment's length, used when weightedMode says so.
  float inWeight = 1.0f / 3.0f;
  float outWeight = 1.0f / 3.0f;
  WeightedMode weightedMode = WeightedMode::None;

  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v) : time(t), value(v) {}
  constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
  constexpr Keyframe(float t, float v, float in, float out, float inW, float outW)
      : time(t),
        value(v),
        inTangent(in),
        outTangent(out),
        inWeight(inW),
        outWeight(outW),
        weightedMode(WeightedMode::Both) {}
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys are sorted by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  // The curve's value at time: 0 without keys, the key's value with one key.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  void SetKeys(std::vector<Keyframe> keys);
  int length() const { return static_cast<int>(keys_.size()); }
  const Keyframe& operator[](int index) const { return keys_[static_cast<size_t>(index)]; }

  // Adds a key and returns its index, or -1 when a key already sits at that
  // time. AddKey(time, value) gives the key the curve's slope there (flat
  // outside the keys), so that adding it inside the curve keeps it smooth.
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);
  // Replaces the key at index (re-sorting it by time) and returns its new
  // index; -1 for a bad index or when another key sits at the new time.
  int MoveKey(int index, const Keyframe& key);
  // Whether a key was removed (false for a bad index).
  bool RemoveKey(int index);

  WrapMode preWrapMode = WrapMode::Clamp;
  WrapMode postWrapMode = WrapMode::Clamp;

 private:
  float EvaluateSegment(const Keyframe& a, const Keyframe& b, float time) const;
  std::vector<Keyframe> keys_;
};

}  // namespace engine
