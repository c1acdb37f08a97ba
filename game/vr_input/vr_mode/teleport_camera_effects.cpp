/*
 * Runs an overlay's fade from covered to clear through one shared CombinedFade request. Awake
 * builds the request, OnEnable lists it and starts a fade, and OnDisable takes it and the scene
 * listener off again. Explicit calls and level loads both go through DoFadeIn, which hands its
 * length to the FadeIn routine in currentDuration.
 */
#include "game/vr_input/vr_mode/teleport_camera_effects.h"

#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/object/world.h"

namespace game {

namespace {

engine::Ref<TeleportCameraEffects> current;

const int kResetHook = engine::World::AddResetHook([] { current.Reset(); });

using LevelLoaded = engine::Delegate<void(engine::Scene*, engine::LoadSceneMode)>;

}  // namespace

void TeleportCameraEffects::Describe(engine::TypeBuilder<TeleportCameraEffects>& t) {
  t.Field("_fadeColor", &TeleportCameraEffects::_fadeColor);
  t.Field("_levelLoadFadeInDuration", &TeleportCameraEffects::_levelLoadFadeInDuration);
}

TeleportCameraEffects* TeleportCameraEffects::instance() { return current.Get(); }

void TeleportCameraEffects::Awake() {
  fade_ = std::make_shared<CombinedFade::FadeInstanceData>(true);
  fade_->color = _fadeColor;
  fade_->opacity = 0.0f;
}

void TeleportCameraEffects::OnEnable() {
  current = this;
  CombinedFade::AddFade(fade_);
  engine::SceneManager::sceneLoaded().Add(LevelLoaded(this, &TeleportCameraEffects::OnLevelFinishedLoading));
  DoFadeIn(_levelLoadFadeInDuration);
}

void TeleportCameraEffects::OnDisable() {
  engine::SceneManager::sceneLoaded().Remove(LevelLoaded(this, &TeleportCameraEffects::OnLevelFinishedLoading));
  CombinedFade::RemoveFade(fade_);
  // A component enabled later may have taken over as current, so only its own entry is cleared.
  if (current.Get() == this) current.Reset();
}

void TeleportCameraEffects::DoFadeIn(float fadeDuration) {
  currentDuration = fadeDuration;
  StartCoroutine(FadeIn());
}

void TeleportCameraEffects::OnLevelFinishedLoading(engine::Scene*, engine::LoadSceneMode) {
  DoFadeIn(_levelLoadFadeInDuration);
}

void TeleportCameraEffects::UpdateColor() { fade_->color = _fadeColor; }

engine::Routine TeleportCameraEffects::FadeIn() {
  float elapsed = 0.0f;
  // Copied into the routine, so a later DoFadeIn that overwrites currentDuration does not change
  // the length of a fade already running.
  const float duration = currentDuration;
  // A zero or negative duration skips the loop, so there is no division by it and the overlay goes
  // straight to clear.
  while (elapsed < duration) {
    co_yield engine::WaitForEndOfFrame();
    elapsed += engine::Time::deltaTime();
    fade_->opacity = 1.0f - engine::Mathf::Clamp01(elapsed / duration);
  }
  fade_->opacity = 0.0f;
}

}  // namespace game
