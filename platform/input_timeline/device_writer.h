#pragma once
// Writes one track's sample into the device it drives: the input manager, the headset runtime
// or the action runtime.

#include "platform/input_timeline/input_timeline.h"

namespace platform::input_timeline {

// A press track's control: held or released.
void WriteHeld(const InputTrack& track, bool held);
// A keyed track's value: InputTrack::Width(track.kind) numbers.
void WriteValue(const InputTrack& track, const float* value);

}  // namespace platform::input_timeline
