#include "engine/render/render_step.h"

#include <vector>

#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/reflection_probe.h"

namespace engine {

namespace {

struct StepState {
  World* attachedTo = nullptr;
  // Kept: sorting each frame allocates nothing.
  std::vector<Camera*> sorted;
  std::vector<Ref<Camera>> order;
  bool rendering = false;
};

StepState& S() {
  static StepState s;
  return s;
}

const bool kResetRegistered = (World::AddResetHook([] {
                                 StepState& s = S();
                                 s.attachedTo = nullptr;
                                 s.sorted.clear();
                                 s.order.clear();
                                 s.rendering = false;
                               }),
                               true);

}  // namespace

void RenderStep::EnsureAttached() {
  StepState& s = S();
  World& w = World::Current();
  if (s.attachedTo == &w) return;
  s.attachedTo = &w;
  w.AddStepHandler("UpdateAllRenderers", [] { RenderStep::RenderFrame(); });
}

void RenderStep::RenderFrame() {
  StepState& s = S();
  if (s.rendering) return;  // asked again from within a render
  s.rendering = true;

  // Index loops: a render may make probes or cameras; they take part from the next frame.
  const std::vector<ReflectionProbe*>& probes = ReflectionProbe::allProbes();
  const size_t probeCount = probes.size();
  for (size_t i = 0; i < probeCount && i < probes.size(); ++i) {
    if (Object::IsAlive(probes[i])) probes[i]->AdvanceRenders();
  }

  // Cameras by depth, ties in creation order: an insertion sort keeps equal depths in order.
  std::vector<Camera*>& sorted = s.sorted;
  sorted.resize(static_cast<size_t>(Camera::allCamerasCount()));
  sorted.resize(static_cast<size_t>(Camera::GetAllCameras(sorted)));
  for (size_t i = 1; i < sorted.size(); ++i) {
    Camera* c = sorted[i];
    size_t j = i;
    for (; j > 0 && sorted[j - 1]->depth() > c->depth(); --j) sorted[j] = sorted[j - 1];
    sorted[j] = c;
  }
  s.order.assign(sorted.begin(), sorted.end());
  // A camera destroyed or switched off by an earlier camera's handlers does not render.
  for (const Ref<Camera>& ref : s.order) {
    Camera* c = ref.Get();
    if (c != nullptr && c->isActiveAndEnabled()) c->Render();
  }
  s.rendering = false;
}

}  // namespace engine
