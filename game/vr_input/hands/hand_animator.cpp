#include "game/vr_input/hands/hand_animator.h"

#include <algorithm>

#include "game/vr_input/hands/player_tool_hand.h"

namespace game {

namespace {

void SetCurls(engine::Animator& a, float thumb, float pointer, float middle, float ring, float pinky, float grip) {
  a.SetFloat("thumbcurlblend", thumb);
  a.SetFloat("pointerfingercurlblend", pointer);
  a.SetFloat("middlefingercurlblend", middle);
  a.SetFloat("ringfingercurlblend", ring);
  a.SetFloat("pinkycurlblend", pinky);
  a.SetFloat("gripstrength", grip);
}

}  // namespace

void HandAnimator::Describe(engine::TypeBuilder<HandAnimator>& t) {
  t.Field("anim", &HandAnimator::anim);
  t.Field("toolHand", &HandAnimator::toolHand);
}

void HandAnimator::Awake() {
  // Held objects join and leave often; four slots cover the usual ones without growing.
  fingerCurlAnimators.reserve(4);
}

void HandAnimator::Start() {
  if (!currentAnim) currentAnim = anim;
}

void HandAnimator::SetKnuckles(bool value) {
  if (value == knuckles_) return;
  knuckles_ = value;
  engine::Animator* a = currentAnim.Get();
  if (a == nullptr) return;
  if (value) {
    if (!poseOverride_) a->SetBool("knuckles", true);
  } else {
    a->SetBool("knuckles", false);
  }
}

void HandAnimator::UpdateFingerCurls(float thumb, float pointer, float middle, float ring, float pinky, float grip) {
  if (engine::Animator* a = currentAnim.Get()) SetCurls(*a, thumb, pointer, middle, ring, pinky, grip);
  for (size_t i = fingerCurlAnimators.size(); i-- > 0;) {
    engine::Animator* extra = fingerCurlAnimators[i].Get();
    if (extra == nullptr) {
      fingerCurlAnimators[i] = fingerCurlAnimators.back();
      fingerCurlAnimators.pop_back();
      continue;
    }
    SetCurls(*extra, thumb, pointer, middle, ring, pinky, grip);
  }
}

void HandAnimator::AddFingerCurlAnimator(engine::Animator* animator) {
  if (animator != nullptr) fingerCurlAnimators.emplace_back(animator);
}

void HandAnimator::RemoveFingerCurlAnimator(engine::Animator* animator) {
  for (size_t i = 0; i < fingerCurlAnimators.size(); ++i) {
    if (fingerCurlAnimators[i].Get() == animator) {
      fingerCurlAnimators[i] = fingerCurlAnimators.back();
      fingerCurlAnimators.pop_back();
      return;
    }
  }
}

}  // namespace game
