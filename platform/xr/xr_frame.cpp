/*
 * Ends the frame or resets for both runtimes in one call, headset before action runtime; the reset
 * also covers `VRSystem`.
 */
#include "platform/xr/xr_frame.h"

#include "platform/xr/action_runtime.h"
#include "platform/xr/headset_runtime.h"

namespace platform::xr {

void AdvanceFrame(float deltaTime) {
  HeadsetRuntime::EndFrame(deltaTime);
  ActionRuntime::EndFrame(deltaTime);
}

void ResetRuntimes() {
  HeadsetRuntime::Reset();
  ActionRuntime::Reset();
  VRSystem::Reset();
}

}  // namespace platform::xr
