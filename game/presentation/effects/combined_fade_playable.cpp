/*
 * Ties one shared fade request to a timeline clip's callbacks: play creates it if needed and lists
 * it, frame processing rewrites its opacity in place, and pause or graph stop takes it off the
 * list. The list and the behaviour hold the same object, so a new opacity needs no relisting. The
 * asset half hands its authored fields to the behaviour it creates.
 */
#include "game/presentation/effects/combined_fade_playable.h"

#include <limits>
#include <utility>

#include "engine/scene/content_types.h"

namespace game {

CombinedFadePlay::CombinedFadePlay(engine::Color color, engine::AnimationCurve curve, bool fadeGC,
                                   bool fadeUnloadAssets)
    : color(color), curve(std::move(curve)), fadeGC(fadeGC), fadeUnloadAssets(fadeUnloadAssets) {}

void CombinedFadePlay::OnBehaviourPlay(const engine::PlayableFrame&) {
  if (!fade) {
    fade = std::make_shared<CombinedFade::FadeInstanceData>(std::numeric_limits<float>::infinity(), 0.0f, color, false,
                                                            fadeGC, fadeUnloadAssets);
  }
  CombinedFade::AddFade(fade);
}

void CombinedFadePlay::ProcessFrame(const engine::PlayableFrame& frame) {
  if (!fade) return;
  // A zero duration reads the curve at 0 instead of dividing by zero; 1.5 s into a 2 s clip gives
  // 0.75.
  const double progress = frame.duration > 0.0 ? frame.localTime / frame.duration : 0.0;
  fade->opacity = frame.effectiveWeight * curve.Evaluate(static_cast<float>(progress));
}

void CombinedFadePlay::OnBehaviourPause(const engine::PlayableFrame&) { Withdraw(); }

void CombinedFadePlay::OnGraphStop(const engine::PlayableFrame&) { Withdraw(); }

void CombinedFadePlay::Withdraw() {
  if (fade) CombinedFade::RemoveFade(fade);
}

void CombinedFadePlayable::Describe(engine::TypeBuilder<CombinedFadePlayable>& t) {
  t.Field("color", &CombinedFadePlayable::color);
  t.Field("curve", &CombinedFadePlayable::curve);
  t.Field("fadeGC", &CombinedFadePlayable::fadeGC);
  t.Field("fadeUnloadAssets", &CombinedFadePlayable::fadeUnloadAssets);
}

std::unique_ptr<engine::PlayableBehaviour> CombinedFadePlayable::CreateBehaviour(engine::GameObject*) const {
  return std::make_unique<CombinedFadePlay>(color, curve, fadeGC, fadeUnloadAssets);
}

}  // namespace game
