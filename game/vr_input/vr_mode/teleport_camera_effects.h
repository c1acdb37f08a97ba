#pragma once
// TeleportCameraEffects: the dark overlay that fades the view back in after a teleport or a
// level load. It lists one never-expiring request with the combined fade while enabled and
// drives its opacity from (almost) opaque to clear over game time; a fade-in during paused game
// time does not progress. Each fade-in is a routine of its own: one started while another runs
// runs alongside it, and both write the one opacity.
//
//   - type: TeleportCameraEffects
//     fields: {_fadeColor: [0.01, 0.01, 0.01, 1], _levelLoadFadeInDuration: 1}

#include "engine/math/color.h"
#include "engine/object/behaviour.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene_manager.h"
#include "game/presentation/effects/combined_fade.h"

namespace game {

class TeleportCameraEffects : public engine::Behaviour {
  AERIE_COMPONENT(TeleportCameraEffects, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<TeleportCameraEffects>& t);

  // The enabled one, or none.
  static TeleportCameraEffects* instance();

  // Fades the overlay to clear over `fadeDuration` seconds of game time; the first opacity,
  // 1 - step / duration, is set at the end of the frame.
  void DoFadeIn(float fadeDuration);
  // A level has loaded: fade in again over the level-load duration.
  void OnLevelFinishedLoading(engine::Scene* level, engine::LoadSceneMode mode);
  void UpdateColor();

  const CombinedFade::FadeRef& fade() const { return fade_; }

  engine::Color _fadeColor = engine::Color(0.01f, 0.01f, 0.01f, 1.0f);
  float _levelLoadFadeInDuration = 1.0f;
  float currentDuration = 0.0f;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine FadeIn();
  CombinedFade::FadeRef fade_;
};

}  // namespace game
