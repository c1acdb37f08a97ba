#pragma once
// LightTimedFader: fades a group of lights in when enabled and out when disabled. Each light
// goes from 0 to its full intensity along a smoothstep; at 0 the lights' objects are switched
// off. The fade runs on the dispatcher's late list and leaves it when it ends; a fade started
// while another runs simply turns it round from the current level.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/render/light.h"
#include "game/core/updater/updater.h"

namespace game {

class LightTimedFader : public engine::Behaviour {
  AERIE_COMPONENT(LightTimedFader, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<LightTimedFader>& t);

  void StartFadeIn(float duration);
  void StartFadeOut(float duration);

  std::vector<engine::Ref<engine::Light>> _lights;
  std::vector<float> _initialIntensities;  // one full intensity per light
  float _fadeInDuration = 1.0f;
  float _fadeOutDuration = 1.0f;
  bool _fadingIn = false;
  float _fadeFrac = 0.0f;
  float _fadeSpeed = 0.0f;  // per second
  Updater::UpdateHandle _updateHandle;

 protected:
  void OnEnable() override { StartFadeIn(_fadeInDuration); }
  void OnDisable() override { StartFadeOut(_fadeOutDuration); }
  void OnDestroy() override;

 private:
  void StartFade(bool fadeIn, float duration);
  void FadeStep();
  bool reportedShortList_ = false;
};

}  // namespace game
