#pragma once
// InputTimelinePlayer: plays input timelines into the devices, once a frame in the engine's
// "UpdateInputManager" step, on real time since the timeline started (so input goes on through
// a pause of game time).
//
// A loaded timeline holds the devices at its first keys (every press released) until it is
// started; after its end the devices keep its last values. Each press gives one frame on which
// its control went down and a later one on which it went up, however short the press, so a
// press is never lost between two frames; presses then play one after the other, a frame
// apart at least.
//
// Timelines queue: a queued timeline takes over once the one before has ended and every press
// of it has been released. Its clock starts at that one's end on the real clock (or when it was
// queued, if later), and it is sampled from the frame after it takes over. Controls a timeline
// does not drive keep what the one before left them at.
//
// Every frame, after writing the frame's samples, the player makes the runtimes' frame
// (platform::xr::AdvanceFrame), so that what was written shows and edges last one frame; it
// does so from its creation on, also while no timeline plays.
//
// One player per World: a World's reset drops it with everything it played.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_timeline/input_timeline.h"

namespace platform::input_timeline {

class InputTimelinePlayer {
 public:
  static InputTimelinePlayer& instance();

  // Makes `timeline` the current one, not started, and drops any queued; the devices take its
  // first keys now.
  void Load(InputTimeline timeline);
  // Plays `timeline` after the current one and those queued before it; with none loaded it
  // becomes the current one, as Load.
  void Queue(InputTimeline timeline);
  // Starts the current timeline's clock on real time now; nothing when none is loaded or it
  // runs already.
  void Start();

  const InputTimeline* current() const { return current_ ? &*current_ : nullptr; }
  bool started() const { return started_; }
  // The current timeline has played to its end, every press released, and nothing is queued.
  bool finished() const { return finished_; }
  size_t queued() const { return queue_.size(); }
  // Seconds of the current timeline played (0 until it starts; at most its duration).
  double elapsed() const;

  // The presses of the current timeline's press tracks: how many have gone down so far.
  struct Presses {
    std::string field;
    int played = 0;
    int total = 0;
  };
  std::vector<Presses> PressesPlayed() const;

  // The frame's step: samples the current timeline at real time `now` (seconds since start-up).
  void Sample(double now);

 private:
  InputTimelinePlayer() = default;

  struct Cursor {
    size_t key = 0;  // keys: the last key at or before the time; presses: the next press
    bool held = false;
    int played = 0;
  };
  void Become(InputTimeline timeline);
  void Hold();
  // Samples every track at `t`; true when no press is held or still to come.
  bool SampleAt(double t);

  std::optional<InputTimeline> current_;
  std::vector<Cursor> cursors_;
  struct Queued {
    InputTimeline timeline;
    double queuedAt = 0.0;  // real time; a timeline never starts before it was queued
  };
  std::deque<Queued> queue_;
  bool started_ = false;
  bool finished_ = false;
  double startTime_ = 0.0;
  double lastSample_ = 0.0;
};

}  // namespace platform::input_timeline
