/*
 * Moves a time from 0 to 1 through the chosen gradient and writes the colour to the renderers
 * through one shared property block. Play picks the index and enables the component, OnEnable
 * resets the time, and Update writes the colour before it advances the time, so the starting
 * colour is shown too. OnDisable forgets the index, which means that enabling the component
 * without Play leaves Update idle.
 */
#include "game/presentation/effects/emissive_animator.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/render/shader.h"

namespace game {

void EmissiveAnimator::Describe(engine::TypeBuilder<EmissiveAnimator>& t) {
  t.Field("renderers", &EmissiveAnimator::renderers);
  t.Field("propertyName", &EmissiveAnimator::propertyName);
  t.Field("animations", &EmissiveAnimator::animations);
  // Play is overloaded, so the cast is needed to pick the version that takes a name.
  t.Method("Play", static_cast<void (EmissiveAnimator::*)(const std::string&)>(&EmissiveAnimator::Play));
}

// Looked up once: a `propertyName` changed after this has no effect.
void EmissiveAnimator::Awake() { propertyId_ = engine::Shader::PropertyToID(propertyName); }

void EmissiveAnimator::OnEnable() {
  if (animations.empty() || renderers.empty()) {
    SetEnabled(false);
    return;
  }
  currentTime = 0.0f;
}

// With the index gone, the next Play starts afresh even for the same animation.
void EmissiveAnimator::OnDisable() { currentAnimIndex = -1; }

void EmissiveAnimator::Play(int index) {
  if (index < 0 || index >= static_cast<int>(animations.size())) {
    SetEnabled(false);
    return;
  }
  // Playing the animation that is already current lets it run on instead of restarting it.
  if (index != currentAnimIndex) {
    currentAnimIndex = index;
    currentTime = animations[index].randomStart ? engine::Random::Range(0.0f, 1.0f) : 0.0f;
  }
  // Enabling a disabled animator sets the time back to 0, so a random start is lost then.
  SetEnabled(true);
}

void EmissiveAnimator::Play(const std::string& name) {
  for (size_t i = 0; i < animations.size(); ++i) {
    if (animations[i].name == name) {
      Play(static_cast<int>(i));
      return;
    }
  }
  SetEnabled(false);
}

void EmissiveAnimator::Update() {
  if (currentAnimIndex < 0 || currentAnimIndex >= static_cast<int>(animations.size())) return;
  const EmissiveAnimation& anim = animations[currentAnimIndex];
  if (anim.duration <= 0.0f) {
    // No time to play through: the animation stands at its end and shows its last colour.
    if (reportedDuration_ != currentAnimIndex) {
      engine::Debug::LogErrorFormat("EmissiveAnimator: animation '{}' has duration {}; its last colour is shown",
                                    anim.name, anim.duration);
      reportedDuration_ = currentAnimIndex;
    }
    currentTime = anim.loop ? 1.0f : std::max(currentTime, 1.0f);
  }
  block_.SetColor(propertyId_, anim.gradient.Evaluate(engine::Mathf::Clamp01(currentTime)));
  for (const engine::Ref<engine::Renderer>& r : renderers) {
    if (engine::Renderer* rend = r.Get()) rend->SetPropertyBlock(block_);
  }
  if (anim.duration <= 0.0f) {
    if (!anim.loop) SetEnabled(false);
    return;
  }
  // With a duration of 0.5 s and frames of 0.2 s the time runs 0, 0.4, 0.8, 1.2; the frame at 1.2
  // writes the clamped last colour and stops here.
  if (currentTime > 1.0f && !anim.loop) {
    // The last colour is on the renderers; the animation is over.
    SetEnabled(false);
    return;
  }
  currentTime += engine::Time::deltaTime() / anim.duration;
  // Keeps the overshoot, so 1.3 becomes 0.3 and the loop does not drift.
  if (anim.loop) currentTime -= std::floor(currentTime);
}

}  // namespace game
