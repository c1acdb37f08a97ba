/*
 * Moves a single fraction between 0 and 1 at a steady speed and gives each light the smoothstepped
 * share of its full intensity. StartFade sets direction and speed and puts FadeStep on the
 * Updater's late list, and FadeStep takes itself off when the end is reached. Because the Updater
 * drives the steps, a fade-out goes on after the component has been disabled.
 */
#include "game/presentation/effects/light_timed_fader.h"

#include <algorithm>
#include <limits>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"

namespace game {

void LightTimedFader::Describe(engine::TypeBuilder<LightTimedFader>& t) {
  t.Field("_lights", &LightTimedFader::_lights);
  t.Field("_initialIntensities", &LightTimedFader::_initialIntensities);
  t.Field("_fadeInDuration", &LightTimedFader::_fadeInDuration);
  t.Field("_fadeOutDuration", &LightTimedFader::_fadeOutDuration);
}

void LightTimedFader::StartFadeIn(float duration) { StartFade(true, duration); }
void LightTimedFader::StartFadeOut(float duration) { StartFade(false, duration); }

void LightTimedFader::StartFade(bool fadeIn, float duration) {
  _fadingIn = fadeIn;
  // A fade of no length jumps to its end on its first step.
  _fadeSpeed = duration > 0.0f ? 1.0f / duration : std::numeric_limits<float>::infinity();
  // The step already on the list picks up the new direction and speed; a second entry would run
  // the fade twice per frame.
  if (_updateHandle.IsValid()) return;
  if (Updater* updater = Updater::instance()) _updateHandle = updater->AddLateUpdate([this] { FadeStep(); });
}

void LightTimedFader::FadeStep() {
  const float step = _fadeSpeed * engine::Time::deltaTime();
  // Tested apart from the product, since infinity times a frame time of 0 is not a number.
  if (_fadeSpeed == std::numeric_limits<float>::infinity()) {
    _fadeFrac = _fadingIn ? 1.0f : 0.0f;
  } else {
    _fadeFrac = engine::Mathf::Clamp01(_fadeFrac + (_fadingIn ? step : -step));
  }
  const float f = engine::Mathf::SmoothStep(0.0f, 1.0f, _fadeFrac);
  const size_t count = std::min(_lights.size(), _initialIntensities.size());
  if (count < _lights.size() && !reportedShortList_) {
    engine::Debug::LogErrorFormat(
        "LightTimedFader on '{}': {} lights but {} intensities; the lights without one are left alone",
        gameObject()->name(), _lights.size(), _initialIntensities.size());
    reportedShortList_ = true;
  }
  for (size_t i = 0; i < count; ++i) {
    engine::Light* light = _lights[i].Get();
    if (light == nullptr) continue;
    if (f > 0.0f) {
      // Set before the object is switched on, so it does not come on with an old intensity. At a
      // fraction of 0.25 the smoothstep gives 0.15625, so a full intensity of 2 becomes 0.3125.
      light->SetIntensity(f * _initialIntensities[i]);
      light->gameObject()->SetActive(true);
    } else {
      light->gameObject()->SetActive(false);
    }
  }
  if ((_fadingIn && _fadeFrac >= 1.0f) || (!_fadingIn && _fadeFrac <= 0.0f)) {
    if (Updater* updater = Updater::instance()) updater->RemoveLateUpdate(_updateHandle);
    // An invalid handle is what lets the next StartFade register again.
    _updateHandle.Invalidate();
  }
}

// The callback holds `this`, so a fade still running must leave the list before the object is
// gone.
void LightTimedFader::OnDestroy() {
  if (!_updateHandle.IsValid()) return;
  if (Updater* updater = Updater::instance()) updater->RemoveLateUpdate(_updateHandle);
  _updateHandle.Invalidate();
}

}  // namespace game
