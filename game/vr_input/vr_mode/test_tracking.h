#pragma once
// TestTracking: a tracking test component that scenes may carry; it does nothing at run time.

#include "engine/object/behaviour.h"

namespace game {

class TestTracking : public engine::Behaviour {
  AERIE_COMPONENT(TestTracking, engine::Behaviour)
};

}  // namespace game
