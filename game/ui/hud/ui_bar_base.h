#pragma once
// The minimal bar of the display: it shows a fraction from 0 to 1. The display finishes it with
// the drawing; until then the fraction it was given is kept.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class UIBarBase : public engine::Behaviour {
  AERIE_COMPONENT(UIBarBase, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<UIBarBase>&) {}

  virtual void SetPercent(float value) {
    percent = value;
    ++updates;
  }

  float percent = 0.0f;
  int updates = 0;
};

}  // namespace game
