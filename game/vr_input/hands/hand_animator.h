#pragma once
// HandAnimator: the animated glove of one hand. It writes the glove's animator parameters:
// the finger curls of skeletal input, and the "knuckles" switch between skeletal finger
// tracking and the fixed hand poses.

#include <vector>

#include "engine/anim/animator.h"
#include "engine/object/behaviour.h"

namespace game {

class PlayerToolHand;

class HandAnimator : public engine::Behaviour {
  AERIE_COMPONENT(HandAnimator, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<HandAnimator>& t);

  // Skeletal finger input drives the glove. Set to true: "knuckles" goes on unless a fixed
  // pose overrides the fingers; set to false: "knuckles" goes off. Only a change writes.
  bool Knuckles() const { return knuckles_; }
  void SetKnuckles(bool value);

  // Sets the five finger curls and the grip strength on the glove and on every extra finger
  // curl animator; entries whose animator is gone are dropped on the way.
  void UpdateFingerCurls(float thumb, float pointer, float middle, float ring, float pinky, float grip);
  // Held objects join and leave the finger curls.
  void AddFingerCurlAnimator(engine::Animator* animator);
  void RemoveFingerCurlAnimator(engine::Animator* animator);

  // A fixed pose overrides skeletal finger tracking.
  bool poseOverride() const { return poseOverride_; }

  engine::Ref<engine::Animator> anim;
  engine::Ref<PlayerToolHand> toolHand;
  // The animator every parameter goes to; `anim` unless set before the first frame.
  engine::Ref<engine::Animator> currentAnim;
  std::vector<engine::Ref<engine::Animator>> fingerCurlAnimators;

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool knuckles_ = false;
  bool poseOverride_ = false;
};

}  // namespace game
