/*
 * Turns the keys of the current timeline into device writes, one sample a frame. The step handler
 * added in instance() calls Sample, which converts real time to timeline time; SampleAt then walks
 * the tracks, and each result goes out through WriteHeld or WriteValue before the runtimes' frame
 * advances. Each track has a cursor at the same index that only moves forward, so time must not
 * run backwards within a timeline. Become is the one place that swaps timelines and resets the
 * cursors.
 */
#include "platform/input_timeline/input_timeline_player.h"

#include <algorithm>
#include <memory>

#include "engine/input/input_manager.h"
#include "engine/loop/time.h"
#include "engine/math/quaternion.h"
#include "engine/object/world.h"
#include "platform/input_timeline/device_writer.h"
#include "platform/xr/xr_frame.h"

namespace platform::input_timeline {

namespace {

std::unique_ptr<InputTimelinePlayer> gPlayer;

// Once the player is dropped, the next instance() builds a new one and adds its step handler to
// the World current at that time.
const bool kResetHook = (engine::World::AddResetHook([] { gPlayer.reset(); }), true);

// The value of keyed track `track` at `t` into `out`, with `key` the track's cursor.
void Evaluate(const InputTrack& track, size_t& key, double t, float* out) {
  const int w = InputTrack::Width(track.kind);
  const size_t n = track.times.size();
  while (key + 1 < n && track.times[key + 1] <= t) ++key;
  const float* a = &track.values[key * w];
  // Before the first key and from the last key on there is nothing to blend, so the key's own
  // value is used.
  if (track.kind == TrackKind::Step || key + 1 >= n || t <= track.times[key]) {
    std::copy(a, a + w, out);
    return;
  }
  const float* b = a + w;
  // The divisor is above zero: here t lies strictly between the two keys, as the loop has stepped
  // past keys that share a time. With keys [0.1, -1] and [0.3, 1], t = 0.125 gives f = 0.125 and
  // the value -0.75.
  const float f = static_cast<float>((t - track.times[key]) / (track.times[key + 1] - track.times[key]));
  if (track.kind == TrackKind::Pose) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] + (b[i] - a[i]) * f;
    const engine::Quaternion q = engine::Quaternion::Slerp(engine::Quaternion(a[3], a[4], a[5], a[6]),
                                                           engine::Quaternion(b[3], b[4], b[5], b[6]), f);
    out[3] = q.x;
    out[4] = q.y;
    out[5] = q.z;
    out[6] = q.w;
    return;
  }
  for (int i = 0; i < w; ++i) out[i] = a[i] + (b[i] - a[i]) * f;
}

}  // namespace

InputTimelinePlayer& InputTimelinePlayer::instance() {
  if (!gPlayer) {
    // The input manager first: its step handler makes the previous frame's state before this
    // player writes the new one in the same step.
    engine::InputManager::instance();
    gPlayer.reset(new InputTimelinePlayer());
    // Every frame, after this frame's samples are written, the runtimes' frame makes them show
    // (and turns them into edges), also while no timeline plays, so that edges last one frame.
    engine::World::Current().AddStepHandler("UpdateInputManager", [] {
      if (!gPlayer) return;
      gPlayer->Sample(engine::Time::realtimeSinceStartupAsDouble());
      platform::xr::AdvanceFrame(engine::Time::unscaledDeltaTime());
    });
  }
  return *gPlayer;
}

void InputTimelinePlayer::Become(InputTimeline timeline) {
  current_ = std::move(timeline);
  cursors_.assign(current_->tracks.size(), Cursor{});
  started_ = false;
  finished_ = false;
  Hold();
}

void InputTimelinePlayer::Hold() {
  for (size_t i = 0; i < current_->tracks.size(); ++i) {
    const InputTrack& track = current_->tracks[i];
    if (track.kind == TrackKind::Press) {
      WriteHeld(track, false);
    } else {
      WriteValue(track, track.values.data());
    }
  }
}

void InputTimelinePlayer::Load(InputTimeline timeline) {
  queue_.clear();
  Become(std::move(timeline));
}

void InputTimelinePlayer::Queue(InputTimeline timeline) {
  if (!current_) {
    Become(std::move(timeline));
    return;
  }
  queue_.push_back(Queued{std::move(timeline), engine::Time::realtimeSinceStartupAsDouble()});
  // Lets Sample run again after the end; its next call finds the old timeline settled and takes
  // this one from the queue.
  finished_ = false;
}

void InputTimelinePlayer::Start() {
  // A finished timeline still counts as started, so playing it again takes a new Load.
  if (!current_ || started_) return;
  started_ = true;
  startTime_ = engine::Time::realtimeSinceStartupAsDouble();
  lastSample_ = startTime_;
}

double InputTimelinePlayer::elapsed() const {
  if (!current_ || !started_) return 0.0;
  return std::clamp(lastSample_ - startTime_, 0.0, current_->duration);
}

std::vector<InputTimelinePlayer::Presses> InputTimelinePlayer::PressesPlayed() const {
  std::vector<Presses> out;
  if (!current_) return out;
  for (size_t i = 0; i < current_->tracks.size(); ++i) {
    const InputTrack& track = current_->tracks[i];
    if (track.kind != TrackKind::Press) continue;
    out.push_back(Presses{track.field, cursors_[i].played, static_cast<int>(track.keyCount())});
  }
  return out;
}

bool InputTimelinePlayer::SampleAt(double t) {
  bool settled = true;
  float value[7];
  for (size_t i = 0; i < current_->tracks.size(); ++i) {
    const InputTrack& track = current_->tracks[i];
    Cursor& c = cursors_[i];
    if (track.kind != TrackKind::Press) {
      Evaluate(track, c.key, t, value);
      WriteValue(track, value);
      continue;
    }
    const size_t presses = track.times.size() / 2;
    // At most one change per track and frame; the cursor moves on at the release, so a late press
    // waits its turn.
    if (c.held) {
      // The release frame: never the frame of the press itself.
      if (t >= track.times[c.key * 2 + 1]) {
        c.held = false;
        ++c.key;
      }
    } else if (c.key < presses && track.times[c.key * 2] <= t) {
      c.held = true;
      ++c.played;
    }
    WriteHeld(track, c.held);
    if (c.held || c.key < presses) settled = false;
  }
  return settled;
}

void InputTimelinePlayer::Sample(double now) {
  if (!current_ || !started_ || finished_) return;
  lastSample_ = now;
  const double t = now - startTime_;
  // Frames past the end that only finish late presses keep writing the end values.
  const bool settled = SampleAt(std::min(t, current_->duration));
  if (t < current_->duration || !settled) return;
  if (queue_.empty()) {
    finished_ = true;
    return;
  }
  const double end = startTime_ + current_->duration;
  Queued next = std::move(queue_.front());
  queue_.pop_front();
  Become(std::move(next.timeline));
  started_ = true;
  // With an end at 0.1, queued at 0.4 and now 0.41, the clock starts at 0.4; the cap at now keeps
  // timeline time from starting negative.
  startTime_ = std::min(std::max(end, next.queuedAt), now);
  lastSample_ = now;
}

}  // namespace platform::input_timeline
