/*
 * Keeps the state of the platform services in one static object: `AsyncInitialize` begins, and
 * reading the state moves it on. A World reset returns it to not started.
 */
#include "platform/services/platform_core.h"

#include "engine/log/log.h"
#include "engine/object/world.h"

namespace platform::services {

namespace {
struct CoreState {
  PlatformCore::State state = PlatformCore::State::NotStarted;
  std::string appId;
};
CoreState& core() {
  static CoreState s;
  return s;
}
const int resetHook = engine::World::AddResetHook([] { PlatformCore::Reset(); });
}  // namespace

bool PlatformCore::AsyncInitialize(const PlatformSettings& settings) {
  CoreState& c = core();
  // A repeated call keeps the first application id and reports whether that start was accepted. A
  // failure lasts until `Reset`.
  if (c.state != State::NotStarted) return c.state != State::Failed;
  if (settings.appId.empty()) {
    engine::Debug::LogError("PlatformCore: no application id in the platform settings; platform services are off");
    c.state = State::Failed;
    return false;
  }
  c.appId = settings.appId;
  c.state = State::Initializing;
  return true;
}

PlatformCore::State PlatformCore::state() {
  CoreState& c = core();
  // The first look after the start finds the initialisation finished.
  State seen = c.state;
  if (c.state == State::Initializing) c.state = State::Initialized;
  return seen;
}

const std::string& PlatformCore::appId() { return core().appId; }

void PlatformCore::Reset() { core() = CoreState{}; }

}  // namespace platform::services
