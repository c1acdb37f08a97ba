/*
 * Reduces a shared list of fade requests to one colour and opacity per late frame, then draws it
 * over the rendered view. UpdateFade drops expired requests, picks the strongest, drives the
 * listener volume and does memory work on black frames; OnPostRender only draws what UpdateFade
 * stored, so it depends on that having run first. The list, FadeOpacity and fadingAudio are
 * static, while the material, timers and black-frame flags belong to the instance.
 */
#include "game/presentation/effects/combined_fade.h"

#include <utility>

#include "engine/audio/audio_listener.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/shader.h"
#include "game/core/scenes/gc_manager.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/timers/game_clock.h"
#include "game/core/updater/perf_watch/perf_watch.h"

namespace game {

namespace {
// The list and the applied fade go with the World: a run or a test that ends leaves no request
// behind to cover the next one.
const int resetHook = engine::World::AddResetHook([] { CombinedFade::ResetForTests(); });

// Room for this many requests is kept from the first one on.
constexpr std::size_t kReservedFades = 32;
}  // namespace

// The time runs from construction, not from AddFade: a 2 s request listed 1.5 s later has 0.5 s
// left. Opacity stays 0, so nothing shows until the owner raises it.
CombinedFade::FadeInstanceData::FadeInstanceData(float duration) : expireTime(clock::LevelTime() + duration) {}

CombinedFade::FadeInstanceData::FadeInstanceData(float duration, float opacity, engine::Color color, bool fadeAudio,
                                                 bool fadeGC, bool fadeUnloadAssets)
    : color(color),
      opacity(opacity),
      expireTime(clock::LevelTime() + duration),
      fadeAudio(fadeAudio),
      fadeGC(fadeGC),
      fadeUnloadAssets(fadeUnloadAssets) {}

void CombinedFade::Describe(engine::TypeBuilder<CombinedFade>& t) {
  t.Field("_fadeMat", &CombinedFade::_fadeMat);
  t.Method("OnPostRender", &CombinedFade::OnPostRender);
}

void CombinedFade::AddFade(FadeRef fade) {
  if (!fade) {
    engine::Debug::LogError("CombinedFade::AddFade: no request given; nothing was listed");
    return;
  }
  if (fades.capacity() < kReservedFades) fades.reserve(kReservedFades);
  // Duplicates are not filtered: a request added twice takes two entries and needs two RemoveFade
  // calls.
  fades.push_back(std::move(fade));
}

void CombinedFade::RemoveFade(const FadeInstanceData* fade) {
  if (fade == nullptr) return;
  for (auto it = fades.begin(); it != fades.end(); ++it) {
    if (it->get() != fade) continue;
    // Erasing keeps the order of the rest, which decides ties in UpdateFade.
    fades.erase(it);
    return;
  }
}

bool CombinedFade::IsListed(const FadeInstanceData* fade) {
  for (const FadeRef& f : fades) {
    if (f.get() == fade) return true;
  }
  return false;
}

void CombinedFade::ResetForTests() {
  fades.clear();
  FadeOpacity = 0.0f;
  fadingAudio = false;
}

void CombinedFade::Awake() {
  _colorID = engine::Shader::PropertyToID(engine::Material::kColorName);
  // Either way the instance owns its material, so tinting it leaves the _fadeMat asset unchanged
  // and OnDestroy can destroy it.
  if (_fadeMat) {
    _matInstance = engine::Material::CreateCopy(*_fadeMat);
  } else {
    engine::Shader* shader = engine::Shader::Find(kShaderName);
    if (shader == nullptr) shader = engine::Shader::Create(kShaderName);
    _matInstance = new engine::Material(shader);
    _matInstance->EnableKeyword(kAlphaTestKeyword);
  }
}

void CombinedFade::OnDestroy() {
  if (_matInstance) engine::Object::Destroy(_matInstance.Get());
  _matInstance.Reset();
}

void CombinedFade::UpdateFade() {
  const float now = clock::LevelTime();
  _fadeOpacity = 0.0f;
  FadeOpacity = 0.0f;

  bool anyAudio = false;
  bool anyGC = false;
  bool anyUnload = false;
  // From the last request to the first: an expired one is replaced by the last, which has been
  // looked at already; a later request keeps a tie.
  for (std::size_t i = fades.size(); i-- > 0;) {
    FadeInstanceData& fade = *fades[i];
    // A request whose expiry equals the current time still counts for this frame, and an infinite
    // expiry never passes this test.
    if (fade.expireTime < now) {
      // This may free the request if the list held the last reference, so `fade` must not be used
      // afterwards. In [A, B, C] with B expired, C moves into B's slot and the loop goes on to A.
      fades[i] = std::move(fades.back());
      fades.pop_back();
      continue;
    }
    const float value = fade.opacity * fade.color.a;
    // Opacity 0.5 with alpha 1 beats opacity 1 with alpha 0.4. A zero value never wins, so
    // _fadeColor may then hold an older fade's colour.
    if (value > _fadeOpacity) {
      _fadeOpacity = value;
      _fadeColor = fade.color;
    }
    // The flags are gathered from every live request, not just the strongest. An audio request at
    // 0.2 beside a silent one at 0.9 brings the volume to 0.1.
    anyAudio = anyAudio || fade.fadeAudio;
    anyGC = anyGC || fade.fadeGC;
    anyUnload = anyUnload || fade.fadeUnloadAssets;
  }

  if (anyAudio) {
    fadingAudio = true;
    engine::AudioListener::SetVolume(1.0f - _fadeOpacity);
  } else if (fadingAudio) {
    // Full volume is restored once, when the last audio request goes; in other frames without one,
    // the volume is left alone.
    fadingAudio = false;
    engine::AudioListener::SetVolume(1.0f);
  }

  // These latches reopen only when no live request asks for the work, not when the view clears.
  if (!anyGC) thisFadeGC = false;
  if (!anyUnload) thisFadeUnload = false;

  engine::Camera* mainCamera = engine::Camera::main();
  // Only the instance on the main camera does this work; elsewhere wasFullyOpaque stays false.
  if (_fadeOpacity >= 1.0f && mainCamera != nullptr && mainCamera->gameObject() == gameObject()) {
    PerfWatch::IgnoreNextFrame();
    if (wasFullyOpaque) {
      if (anyGC && !thisFadeGC) {
        // Latched before the timer is checked, so a request period that begins within 5 s of the
        // last collection gets none, even if the timer runs out during it.
        thisFadeGC = true;
        if (GCTimer.UnsetOrFinished()) {
          GCManager::GCNow();
          GCTimer.Set(kGCInterval);
        }
      }
      if (anyUnload && !thisFadeUnload) {
        thisFadeUnload = true;
        if (unloadTimer.UnsetOrFinished()) {
          GCManager::UnloadUnusedAssets();
          unloadTimer.Set(kUnloadInterval);
        }
      }
    }
    wasFullyOpaque = true;
  } else {
    wasFullyOpaque = false;
  }

  FadeOpacity = _fadeOpacity;
}

void CombinedFade::OnPostRender() {
  if (!(_fadeOpacity > 0.0f)) return;
  // The loading screen covers the view once it has been up for a frame.
  if (LoadingScreen::IsShowing() && LoadingScreen::screenOnLastFrame()) return;
  if (!_matInstance) return;

  // _fadeOpacity already includes the colour's alpha, so it replaces that alpha: opacity 0.5 with
  // alpha 0.8 is drawn at 0.4, not 0.32.
  _matInstance->SetColor(_colorID, engine::Color(_fadeColor.r, _fadeColor.g, _fadeColor.b, _fadeOpacity));
  _matInstance->SetPass(0);
  engine::GL::PushMatrix();
  // The view becomes the unit square. The triangle's long edge runs from (0, 2) to (2, 0) through
  // (1, 1), so it just reaches the far corner.
  engine::GL::LoadOrtho();
  engine::GL::Begin(engine::GL::TRIANGLES);
  // One triangle over twice the unit square covers the whole view.
  engine::GL::TexCoord2(0.0f, 2.0f);
  engine::GL::Vertex3(0.0f, 2.0f, 1.0f);
  engine::GL::TexCoord2(2.0f, 0.0f);
  engine::GL::Vertex3(2.0f, 0.0f, 1.0f);
  engine::GL::TexCoord2(0.0f, 0.0f);
  engine::GL::Vertex3(0.0f, 0.0f, 1.0f);
  engine::GL::End();
  engine::GL::PopMatrix();
}

}  // namespace game
