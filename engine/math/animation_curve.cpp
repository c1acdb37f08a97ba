/*
 * Evaluates and edits a curve held as a vector of keys sorted by time. Evaluate first brings the
 * time into the keys' range by the wrap modes, then finds the surrounding pair by binary search
 * and hands it to EvaluateSegment, which uses a Hermite formula or, for weighted keys, solves a
 * Bezier curve. The search relies on the sort order, so the editing methods insert at the sorted
 * place instead of writing keys directly.
 */
#include "engine/math/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

bool HasOutWeight(const Keyframe& k) {
  return k.weightedMode == WeightedMode::Out || k.weightedMode == WeightedMode::Both;
}
bool HasInWeight(const Keyframe& k) {
  return k.weightedMode == WeightedMode::In || k.weightedMode == WeightedMode::Both;
}

double Bezier(double p0, double p1, double p2, double p3, double u) {
  double v = 1.0 - u;
  return v * v * v * p0 + 3.0 * v * v * u * p1 + 3.0 * v * u * u * p2 + u * u * u * p3;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  // Keys with equal times are kept in the order given. Evaluate then starts from the last of them,
  // so such a pair makes a jump in the curve.
  std::stable_sort(keys_.begin(), keys_.end(), ByTime);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // Equal times would divide by zero in the slope, so the curve becomes a single key with the end
  // value.
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueEnd)});
  float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  // Only the inner tangents shape the segment. From 0 to 10 over 2 s both are 5, for which the
  // Hermite formula gives a straight line.
  return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueEnd)});
  // Both tangents stay 0, so the curve leaves and arrives flat: from 0 to 1, a quarter of the way
  // gives 0.15625 and the middle 0.5.
  return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, value)});
  return AnimationCurve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  const Keyframe& first = keys_.front();
  const Keyframe& last = keys_.back();
  if (keys_.size() == 1 || std::isnan(time)) return first.value;
  float start = first.time, length = last.time - first.time;
  // Several keys at one time leave no span to wrap into, so the value is that of the nearer end.
  if (!(length > 0.0f)) return time < start ? first.value : last.value;

  if (time < start || time > last.time) {
    WrapMode mode = time < start ? preWrapMode : postWrapMode;
    if (mode == WrapMode::Loop) {
      // Wrapping works on the offset from the first key, so a curve that does not begin at 0
      // repeats over its own span.
      time = start + Mathf::Repeat(time - start, length);
    } else if (mode == WrapMode::PingPong) {
      time = start + Mathf::PingPong(time - start, length);
    } else {
      return time < start ? first.value : last.value;
    }
  }

  // The segment whose start is the last key at or before time.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  // A time exactly on the last key has no later key, so it ends here.
  if (next == keys_.end()) return last.value;
  if (next == keys_.begin()) return first.value;
  return EvaluateSegment(*(next - 1), *next, time);
}

float AnimationCurve::EvaluateSegment(const Keyframe& a, const Keyframe& b, float time) const {
  float dt = b.time - a.time;
  if (!(dt > 0.0f)) return b.value;
  // The value holds until the next key's time, where the search in Evaluate moves on to the
  // following segment.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;  // stepped
  float s = (time - a.time) / dt;

  bool outWeighted = HasOutWeight(a), inWeighted = HasInWeight(b);
  if (!outWeighted && !inWeighted) {
    // Cubic Hermite.
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time, while s runs from 0 to 1, so they are multiplied by
    // the segment's length.
    float m0 = a.outTangent * dt, m1 = b.inTangent * dt;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * m0 + (-2.0f * s3 + 3.0f * s2) * b.value +
           (s3 - s2) * m1;
  }

  // Weighted: a cubic Bezier whose inner control points lie along the tangents
  // at the weights' fractions of the segment (1/3 for an unweighted side, which
  // is exactly the Hermite curve). Weights are kept in [0, 1] so that time
  // along the segment only moves forwards.
  float w0 = outWeighted ? Mathf::Clamp01(a.outWeight) : 1.0f / 3.0f;
  float w1 = inWeighted ? Mathf::Clamp01(b.inWeight) : 1.0f / 3.0f;
  // Time is normalised to 0..1 here, so the inner points sit at w0 from the start and w1 from the
  // end.
  float x1 = w0, x2 = 1.0f - w1;
  float y1 = a.value + w0 * dt * a.outTangent;
  float y2 = b.value - w1 * dt * b.inTangent;
  // Find the curve parameter at this time by bisection: x(u) never decreases.
  // In double: where x(u) is flat a float solve would be visibly off.
  double lo = 0.0, hi = 1.0, u = s;
  // Each pass halves the interval, so 48 passes leave it 2^-48 wide, finer than a float result can
  // show.
  for (int i = 0; i < 48; ++i) {
    u = 0.5 * (lo + hi);
    if (Bezier(0.0, x1, x2, 1.0, u) < s) {
      lo = u;
    } else {
      hi = u;
    }
  }
  return static_cast<float>(Bezier(a.value, y1, y2, b.value, u));
}

int AnimationCurve::AddKey(float time, float value) {
  Keyframe key(time, value);
  if (keys_.size() >= 2 && time > keys_.front().time && time < keys_.back().time) {
    // The curve's slope here, by a central difference.
    float h = Mathf::Max(1e-4f, (keys_.back().time - keys_.front().time) * 1e-4f);
    float slope = (Evaluate(time + h) - Evaluate(time - h)) / (2.0f * h);
    key.inTangent = slope;
    key.outTangent = slope;
  }
  return AddKey(key);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
  // The lower bound is the first key not earlier than the new one, so comparing this one key is
  // enough to find a duplicate.
  if (at != keys_.end() && at->time == key.time) return -1;
  auto inserted = keys_.insert(at, key);
  return static_cast<int>(inserted - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length()) {
    Debug::LogErrorFormat("AnimationCurve::MoveKey: key index {} is out of range (the curve has {} keys)", index,
                          length());
    return -1;
  }
  // The clash is looked for before anything is erased, so a refused move leaves the curve as it
  // was.
  for (int i = 0; i < length(); ++i) {
    if (i != index && keys_[static_cast<size_t>(i)].time == key.time) return -1;
  }
  keys_.erase(keys_.begin() + index);
  // The index can change: with keys at 0, 1 and 2, moving key 0 to time 1.5 leaves 1 and 2,
  // inserts between them and returns 1.
  return AddKey(key);
}

bool AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) {
    Debug::LogErrorFormat("AnimationCurve::RemoveKey: key index {} is out of range (the curve has {} keys)", index,
                          length());
    return false;
  }
  keys_.erase(keys_.begin() + index);
  return true;
}

}  // namespace engine
