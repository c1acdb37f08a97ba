#pragma once
// The timeline's fade clip: while the clip plays it lists one fade request whose opacity is the
// clip's effective weight times its curve at the clip's progress (local time over duration).
// The request is made the first time the clip plays, with no expiry, and leaves the list when
// the clip pauses (at its end, or with its director) or the graph stops.
//
//   - type: CombinedFadePlayable
//     start: 0
//     duration: 2
//     fields: {color: [0, 0, 0, 1], fadeGC: false, fadeUnloadAssets: false}
//     # curve: constant 1 from 0 to 1 unless authored

#include <memory>

#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/timeline/playable.h"
#include "game/presentation/effects/combined_fade.h"

namespace game {

class CombinedFadePlay : public engine::PlayableBehaviour {
 public:
  CombinedFadePlay(engine::Color color, engine::AnimationCurve curve, bool fadeGC, bool fadeUnloadAssets);

  void OnBehaviourPlay(const engine::PlayableFrame& frame) override;
  void ProcessFrame(const engine::PlayableFrame& frame) override;
  void OnBehaviourPause(const engine::PlayableFrame& frame) override;
  void OnGraphStop(const engine::PlayableFrame& frame) override;

  engine::Color color;
  engine::AnimationCurve curve;
  bool fadeGC = false;
  bool fadeUnloadAssets = false;
  // Made on first play; none before.
  CombinedFade::FadeRef fade;

 private:
  void Withdraw();
};

class CombinedFadePlayable : public engine::PlayableAsset {
  AERIE_STRUCT(CombinedFadePlayable)

 public:
  static void Describe(engine::TypeBuilder<CombinedFadePlayable>& t);

  std::unique_ptr<engine::PlayableBehaviour> CreateBehaviour(engine::GameObject* owner) const override;

  engine::Color color{0.0f, 0.0f, 0.0f, 1.0f};
  engine::AnimationCurve curve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
  bool fadeGC = false;
  bool fadeUnloadAssets = false;
};

}  // namespace game
