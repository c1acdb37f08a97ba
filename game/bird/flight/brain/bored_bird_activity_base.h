#pragma once
// BoredBirdActivityBase: something the bird may do on its own once it has been left flying
// without a command for a while (fly to a lookout, attack, hunt). Each activity sits in the
// scene and is listed with the BoredBirdActivityManager while it is enabled; the brain asks
// the manager for the best one within reach when its boredom timer has run out.

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"

namespace game {

class BoredBirdActivityBase : public engine::Behaviour {
  AERIE_COMPONENT(BoredBirdActivityBase, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BoredBirdActivityBase>& t);

  // Reach: the bird must be within this distance of `position` (height only counts while
  // the bird is below it).
  float Radius() const { return _radius; }
  // Higher wins.
  int Priority() const { return _priority; }
  // Seconds the bird must have been bored before this activity is considered.
  float MinimumBoredTime() const { return minimumBoredTime; }
  // The component's position moved by `positionOffset`.
  engine::Vector3 position() const;

  // Whether the activity can be done now.
  virtual bool isValid() const { return true; }
  // Sends the active bird off to do it.
  virtual void DoActivity() = 0;

  float _radius = 0.0f;
  int _priority = 0;
  float minimumBoredTime = 0.0f;
  engine::Vector3 positionOffset;

 protected:
  // Listed with the manager while enabled.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace game
