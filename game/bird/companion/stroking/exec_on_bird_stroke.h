#pragma once
// ExecOnBirdStroke: executes its scene targets after the current bird has been stroked (fed
// strokes do not count): when a stroke that ran longer than minStrokeDuration ends, or every
// time a running stroke passes maxStrokeDuration. The stroke time carries over between
// strokes and restarts from -1 s after each execution, so a short stroke adds to the next
// one and a continuous stroke executes at 2.75 s and then every 3.75 s.

#include "engine/object/type_info.h"
#include "game/core/exec/generic_exec_dispatcher.h"

namespace game {

class ExecOnBirdStroke : public GenericExecDispatcher {
  AERIE_COMPONENT(ExecOnBirdStroke, GenericExecDispatcher)

 public:
  static void Describe(engine::TypeBuilder<ExecOnBirdStroke>& t);

  float minStrokeDuration = 0.5f;   // seconds
  float maxStrokeDuration = 2.75f;  // seconds
  bool wasStroking = false;
  float strokeTimeAccum = 0.0f;  // seconds

 protected:
  void Update() override;
};

}  // namespace game
