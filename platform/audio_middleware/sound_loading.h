#pragma once
// The audio middleware's loading state: whether any sound is still loading. The memory
// service asks this before it releases unreferenced assets, since a release would drop clips
// that are being loaded.
//
// This is the smallest piece of the middleware the game needs before the sound groups,
// voices and buses exist; those extend this module. Until then the loads are counted by
// whoever starts them (BeginLoad / EndLoad).

namespace platform::audio_middleware {

class SoundLoading {
 public:
  static bool IsAnySoundStillLoading();
  static void BeginLoad();
  // Ends one load; an end without a begin is ignored with a warning.
  static void EndLoad();
  static int loadsInProgress();
  // No load in progress (the World's reset does this).
  static void Reset();
};

}  // namespace platform::audio_middleware
