#pragma once
// The headset platform's services core: it takes the application's platform settings and
// initialises asynchronously; achievements and presence are served once it has. Here the
// initialisation finishes on the first poll after it began (`Update`, which the game does not
// need to call: any query takes it forward).
//
// Settings without an application id cannot initialise: the request is refused with a logged
// error and the services stay unavailable, which the game treats like an offline headset.

#include <string>

namespace platform::services {

struct PlatformSettings {
  std::string appId;
};

class PlatformCore {
 public:
  enum class State { NotStarted, Initializing, Initialized, Failed };

  // Begins the asynchronous initialisation; a second call while one runs or after it ended is
  // ignored. False when it could not begin.
  static bool AsyncInitialize(const PlatformSettings& settings);
  static State state();
  static bool IsInitialized() { return state() == State::Initialized; }
  static const std::string& appId();

  static void Reset();
};

}  // namespace platform::services
