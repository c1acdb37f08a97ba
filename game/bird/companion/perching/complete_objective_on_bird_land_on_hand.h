#pragma once
// CompleteObjectiveOnBirdLandOnHand: a scene marker kept for the levels that carry it; it
// has no fields and does nothing.

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class CompleteObjectiveOnBirdLandOnHand : public engine::Behaviour {
  AERIE_COMPONENT(CompleteObjectiveOnBirdLandOnHand, engine::Behaviour)
};

}  // namespace game
