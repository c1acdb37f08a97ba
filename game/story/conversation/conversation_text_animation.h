#pragma once
// The minimal conversation text animation that the interaction hints drive: an opacity fade
// of its text over game time, and the reveal animation, which here only counts its starts.
// The conversation subsystem replaces it with the letter-by-letter reveal and the save-time
// update.

#include <algorithm>

#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/object/behaviour.h"
#include "engine/ui/text_mesh.h"

namespace game {

class ConversationTextAnimation : public engine::Behaviour {
  AERIE_COMPONENT(ConversationTextAnimation, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<ConversationTextAnimation>& t) {
    t.Field("textComponent", &ConversationTextAnimation::textComponent);
  }

  // Fades the text from its current opacity to `alpha` over `duration` seconds of game time,
  // after `delay` seconds. A duration of 0 or less (or not a number) reaches `alpha` when the
  // delay is over; with no delay, at once. A new fade replaces one that runs.
  void StartFade(float duration, float delay, float alpha) {
    engine::TextMesh* text = textComponent.Get();
    fadeFrom_ = text != nullptr ? text->alpha() : fadeTo_;
    fadeTo_ = alpha;
    fadeDuration_ = duration > 0.0f ? duration : 0.0f;
    fadeDelay_ = delay > 0.0f ? delay : 0.0f;
    fadeElapsed_ = 0.0f;
    fading_ = true;
    if (fadeDelay_ == 0.0f && fadeDuration_ == 0.0f) Advance(0.0f);
  }
  // Starts the reveal: `restart` stops a running one first; otherwise it starts only when
  // none runs. Each start is counted.
  void StartAnim(bool restart) {
    if (animating && !restart) return;
    animating = true;
    ++animStarts;
  }

  // A fade runs (also while it waits out its delay), and it lowers the opacity.
  bool isFading() const { return fading_; }
  bool isFadingOut() const { return fading_ && fadeTo_ < fadeFrom_; }
  // The opacity the running (or last) fade ends at.
  float fadeTarget() const { return fadeTo_; }

  engine::Ref<engine::TextMesh> textComponent;
  bool animating = false;
  int animStarts = 0;

 protected:
  void Update() override {
    if (fading_) Advance(engine::Time::deltaTime());
  }

 private:
  void Advance(float dt) {
    fadeElapsed_ += dt;
    const float t = fadeElapsed_ - fadeDelay_;
    if (t < 0.0f) return;
    const float k = fadeDuration_ > 0.0f ? std::min(t / fadeDuration_, 1.0f) : 1.0f;
    if (engine::TextMesh* text = textComponent.Get()) text->SetAlpha(engine::Mathf::Lerp(fadeFrom_, fadeTo_, k));
    if (k >= 1.0f) fading_ = false;
  }

  float fadeFrom_ = 1.0f;
  float fadeTo_ = 1.0f;
  float fadeDuration_ = 0.0f;
  float fadeDelay_ = 0.0f;
  float fadeElapsed_ = 0.0f;
  bool fading_ = false;
};

}  // namespace game
