// Fuzz target of the input-timeline reader and player: whatever the bytes, reading ends
// without a crash, every kept track is well formed (finite times in order within the duration,
// presses that neither go back nor overlap, finite values, as many as its keys need), and the
// timeline plays to its end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input/input_manager.h"
#include "engine/log/log.h"
#include "engine/object/world.h"
#include "platform/input_timeline/input_timeline.h"
#include "platform/input_timeline/input_timeline_player.h"

namespace {

using platform::input_timeline::InputTimeline;
using platform::input_timeline::InputTimelinePlayer;
using platform::input_timeline::InputTrack;
using platform::input_timeline::TrackKind;

void Check(const InputTimeline& t) {
  if (!std::isfinite(t.duration) || t.duration < 0.0) std::abort();
  for (const InputTrack& track : t.tracks) {
    if (track.times.empty()) std::abort();
    if (track.kind == TrackKind::Press && track.times.size() % 2 != 0) std::abort();
    if (track.values.size() != track.keyCount() * static_cast<size_t>(InputTrack::Width(track.kind))) std::abort();
    for (size_t i = 0; i < track.times.size(); ++i) {
      const double x = track.times[i];
      if (!std::isfinite(x) || x < 0.0 || x > t.duration) std::abort();
      if (i > 0 && x < track.times[i - 1]) std::abort();
    }
    for (float v : track.values) {
      if (!std::isfinite(v)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Debug::SetPrintLevel(engine::LogType::Exception), true);
  (void)quiet;
  engine::World::Reset();
  engine::InputManager::instance().LoadSettings(
      "buttons: [{name: Fire1}, {name: Jump}]\naxes: [{name: Horizontal}, {name: Mouse X, kind: delta}]", "fuzz");
  auto t = InputTimeline::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.yaml");
  if (!t) return 0;
  Check(*t);
  InputTimelinePlayer& player = InputTimelinePlayer::instance();
  player.Load(*t);
  player.Start();
  // Sample across the duration, then past its end until every press has been released.
  size_t presses = 0;
  for (const InputTrack& track : t->tracks) presses += track.kind == TrackKind::Press ? track.keyCount() : 0;
  const double step = t->duration > 0.0 ? t->duration / 32.0 : 1.0;
  double now = 0.0;
  for (size_t i = 0; i < 64 + 2 * presses && !player.finished(); ++i) {
    now += step;
    engine::InputManager::instance().BeginFrame();
    player.Sample(now);
  }
  if (!player.finished()) std::abort();
  return 0;
}
