#pragma once
// RenderStep: the rendering of one frame, run by the frame loop's "UpdateAllRenderers" step
// (so not at all when an edited loop leaves that step out). In order:
//   1. the reflection probes advance their renders (ReflectionProbe::AdvanceRenders);
//   2. every enabled camera of an active object renders (Camera::Render), by depth, ties by
//      creation order.
// The step attaches itself to the current World the first time a camera or a reflection
// probe is made in it. A steady frame allocates nothing: the camera order is sorted in a kept
// buffer and every record reuses its storage.

namespace engine {

class RenderStep {
 public:
  // One frame's rendering, as above.
  static void RenderFrame();
  // Attaches RenderFrame to the current World's "UpdateAllRenderers" step, once per World.
  static void EnsureAttached();
};

}  // namespace engine
