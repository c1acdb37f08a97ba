#pragma once
// HandLandingFingerTargets: lets the bird land on a finger of the glove in motion-controller
// mode. When the bird is called to the glove it moves the glove's landing target onto the
// highest of its finger points (and keeps it there each frame until the bird lands), and the
// perch step asks it for a higher finger to hop the perched bird to.

#include <limits>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"

namespace game {

class FlyToTarget;
class FlyToTargetHand;

class HandLandingFingerTargets : public engine::Behaviour {
  AERIE_COMPONENT(HandLandingFingerTargets, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<HandLandingFingerTargets>& t);

  // The finger points' highest one becomes `currentTarget`: with `landed`, only a point
  // higher than the current one by more than `extraHeightForCurrent` replaces it. Ties keep
  // the earlier point. Returns whether the current target changed.
  bool UpdateTarget(bool landed);
  // The brain's fly target changed (subscribed when created).
  void OnFlyTargetChanged(FlyToTarget* ftt);

  static inline engine::Ref<HandLandingFingerTargets> instance;

  std::vector<engine::Ref<engine::Transform>> targets;
  float extraHeightForCurrent = 0.0f;
  engine::Ref<engine::Transform> currentTarget;
  engine::Ref<FlyToTargetHand> hand;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Puts the held hand target onto the highest finger (the per-frame placement).
  void Place();
};

}  // namespace game
