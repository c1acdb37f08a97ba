#pragma once
// Cloth: the cloth simulation on a skinned mesh. Here it keeps whether it simulates, which
// props switch off while hidden and back on when shown.
//
//   - type: Cloth
//     fields: {enabled: false}

#include "engine/object/component.h"

namespace engine {

class Cloth final : public Component {
  AERIE_COMPONENT(Cloth, Component)
 public:
  static void Describe(TypeBuilder<Cloth>& t) { t.Field("enabled", &Cloth::enabled_); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }

 private:
  bool enabled_ = true;
};

}  // namespace engine
