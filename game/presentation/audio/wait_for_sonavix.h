#pragma once
// WaitForSonavix: the start-up step that holds back the scene content needing the audio
// middleware. Each frame while enabled it looks for the middleware and the VR mode manager;
// once both exist it sets the music up (`onMiddlewareFound`), disables itself and queues
// itself on the activation budget, which then switches its `roots` on `rootsPerStep` at a
// time (empty entries skipped) until every one is active. It acts once.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "game/core/scenes/i_awaken_step.h"

namespace game {

class WaitForSonavix : public engine::Behaviour, public IAwakenStep {
  AERIE_COMPONENT(WaitForSonavix, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<WaitForSonavix>& t) {
    t.Field("roots", &WaitForSonavix::roots, engine::kAuthored | engine::kArray);
    t.Field("rootIndex", &WaitForSonavix::rootIndex);
    t.Field("rootsPerStep", &WaitForSonavix::rootsPerStep);
  }

  // Run once when the middleware has been found, before any root is switched on: the music
  // manager's first setup of the middleware. The top module fills it (the music links this
  // module, not the other way round).
  static inline std::function<void()> onMiddlewareFound;

  // Switches on the next `rootsPerStep` roots and queues itself again while any remain.
  bool Step(void* context) override;

  std::vector<engine::Ref<engine::GameObject>> roots;
  int32_t rootIndex = 0;
  int32_t rootsPerStep = 5;

 protected:
  void Update() override;
};

}  // namespace game
