#pragma once
// OcclusionPortal: a doorway in the baked occlusion data. An open portal lets the cameras see
// through it; a closed one hides what lies behind it.
//
//   - type: OcclusionPortal
//     fields: {open: false}

#include "engine/object/component.h"

namespace engine {

class OcclusionPortal final : public Component {
  AERIE_COMPONENT(OcclusionPortal, Component)
 public:
  static void Describe(TypeBuilder<OcclusionPortal>& t) { t.Field("open", &OcclusionPortal::open_); }

  bool open() const { return open_; }
  void SetOpen(bool value) { open_ = value; }

 private:
  bool open_ = true;
};

}  // namespace engine
