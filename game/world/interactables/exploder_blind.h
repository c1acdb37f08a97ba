#pragma once
// The minimal blinding explosive: an explosion that blinds enemies for `blindTime` seconds
// instead of defeating them. The world's interactables replace it.

#include "engine/object/type_info.h"
#include "game/world/interactables/exploder_base.h"

namespace game {

class ExploderBlind : public ExploderBase {
  AERIE_COMPONENT(ExploderBlind, ExploderBase)

 public:
  static void Describe(engine::TypeBuilder<ExploderBlind>& t) { t.Field("blindTime", &ExploderBlind::blindTime); }

  float BlindTime() const { return blindTime; }

  float blindTime = 0.0f;
};

}  // namespace game
