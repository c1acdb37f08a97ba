#pragma once
// Test helpers of the rendering tests: a component that writes down the render messages its
// object hears, with the camera rendering at the time, into one shared list.

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/object/behaviour.h"
#include "engine/render/camera.h"

namespace engine::render_test {

inline std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

class RenderListener final : public Behaviour {
  AERIE_COMPONENT(RenderListener, Behaviour)
 public:
  static void Describe(TypeBuilder<RenderListener>& t) {
    t.Method("OnPreCull", &RenderListener::OnPreCull);
    t.Method("OnWillRenderObject", &RenderListener::OnWillRenderObject);
    t.Method("OnPreRender", &RenderListener::OnPreRender);
    t.Method("OnPostRender", &RenderListener::OnPostRender);
  }
  void OnPreCull() { Note("OnPreCull"); }
  void OnWillRenderObject() { Note("OnWillRenderObject"); }
  void OnPreRender() { Note("OnPreRender"); }
  void OnPostRender() { Note("OnPostRender"); }

 private:
  void Note(const char* what) {
    const Camera* cam = Camera::current();
    Heard().push_back(fmt::format("{} {} @{}", what, name(), cam != nullptr ? cam->name() : "none"));
  }
};

}  // namespace engine::render_test
