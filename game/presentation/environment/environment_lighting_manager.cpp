/*
 * Keeps a priority-sorted list of the enabled lighting volumes and moves the scene-wide render
 * settings towards the set-up of the last one in it. A volume registers itself when enabled, which
 * leaves a request in two statics, _nextSettings and _nextFadeTime. The manager's per-frame Tick
 * picks that request up once no blend is running. StartBlend then lets five set-up steps decide
 * which parts differ, BlendStep writes the in-between values, and FinishBlend writes the exact end
 * values and frees the slot. The reflection probe is re-rendered alongside, whenever sky or sun
 * have changed.
 */
#include "game/presentation/environment/environment_lighting_manager.h"

#include <array>
#include <cmath>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/instantiate.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/updater/expensive_operation_manager.h"

namespace game {

using Manager = EnvironmentLightingManager;
using Settings = EnvironmentLightingManager::EnvironmentLightingSettings;

namespace {

// The ramp sampling divides by this width minus one, so it has to stay above 1.
constexpr int kRampWidth = 64;
// Frames a showing loading screen leaves a blend before it finishes it at once.
constexpr int kLoadingScreenFrames = 9;

// The colours of a ramp are written through one shared array.
std::array<engine::Color, kRampWidth>& RampColors() {
  // One array serves every volume and is overwritten by each ramp built, so its contents are good
  // only until the next build.
  static std::array<engine::Color, kRampWidth> colors;
  return colors;
}

// The constant exists for its initialiser, which adds the hook during static initialisation,
// before any World is reset through it.
const int resetHook = engine::World::AddResetHook([] { Manager::ResetStatics(); });

}  // namespace

// _currentSettings is the target of the running blend from the moment it starts, not what is on
// screen. _prevSettings is what that blend leaves, and _nextSettings means something only while
// _nextFadeTime is 0 or more.
Settings Manager::_prevSettings;
Settings Manager::_currentSettings;
Settings Manager::_nextSettings;

// ---------------------------------------------------------------------------------------------
// Settings

bool Settings::IsValid() const { return mainLight.Get() || skybox.Get() || fogRamp.Get(); }

bool Settings::IsEqual(const EnvironmentLightingSettings& other) const {
  return mainLight == other.mainLight && skybox == other.skybox && fogRamp == other.fogRamp &&
         ambientIntensity == other.ambientIntensity;
}

// Takes a snapshot of the light; later changes to the light do not reach it.
Manager::DirectionalLightSettings::DirectionalLightSettings(const engine::Light& light)
    : color(light.color()), intensity(light.intensity()), rotation(light.transform()->rotation()) {}

Manager::DirectionalLightSettings Manager::DirectionalLightSettings::Lerp(const DirectionalLightSettings& x,
                                                                          const DirectionalLightSettings& y, float a) {
  // With intensities 1 and 0.5, a = 0.5 gives 0.75.
  return DirectionalLightSettings(engine::Color::Lerp(x.color, y.color, a),
                                  engine::Mathf::Lerp(x.intensity, y.intensity, a),
                                  engine::Quaternion::Slerp(x.rotation, y.rotation, a));
}

void Manager::DirectionalLightSettings::Apply(engine::Light& light) const {
  light.SetColor(color);
  light.SetIntensity(intensity);
  light.transform()->SetRotation(rotation);
}

// ---------------------------------------------------------------------------------------------
// Manager: the statics

void Manager::Describe(engine::TypeBuilder<EnvironmentLightingManager>&) {}

// Both fade times go back to -1 rather than 0, because 0 is a valid duration and would read as a
// blend in progress or a request waiting. Scene lighting and the fields of a living manager are
// left as they are.
void Manager::ResetStatics() {
  _volumes.clear();
  _prevSettings = Settings();
  _currentSettings = Settings();
  _nextSettings = Settings();
  _fadeTime = -1.0f;
  _nextFadeTime = -1.0f;
  _isQuitting = false;
  _blendsStarted = 0;
  _blendsFinished = 0;
  _instance.Reset();
}

Manager* Manager::instance() {
  // Checked first, so that a call made during shutdown cannot create a new manager object.
  if (_isQuitting || engine::World::Current().isQuitting()) return nullptr;
  if (Manager* live = _instance.Get()) return live;
  if (Manager* found = engine::Object::FindObjectOfType<Manager>()) {
    _instance = found;
    return found;
  }
  engine::GameObject* go = engine::GameObject::Create("SingletonEnvironmentLightingManager");
  go->transform()->SetPosition({0.0f, -10000.0f, 0.0f});
  engine::Object::DontDestroyOnLoad(go);
  // _instance is not set here; the new component's Awake records it.
  return go->AddComponent<Manager>();
}

// Sorting puts the highest priority at the back, and that volume's set-up is requested even when
// it is not the one just added. If day (priority 0) is enabled while grove (priority 1) is
// current, the back is still grove, the set-ups compare equal and no blend starts. The -1 asks for
// the areas' own transition times.
void Manager::Register(EnvironmentLightingVolume* volume) {
  if (volume == nullptr || _isQuitting) return;
  _volumes.push_back(volume);
  SortByPriority(_volumes);
  SetNewEnvironmentLighting(_volumes.back()->settings(), -1.0f);
}

// The list holds raw pointers, so a volume has to be taken out before it goes away. This happens
// even while quitting; only the lighting change is skipped then.
void Manager::Unregister(EnvironmentLightingVolume* volume) {
  for (size_t i = 0; i < _volumes.size(); ++i) {
    if (_volumes[i] != volume) continue;
    _volumes.erase(_volumes.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  if (_isQuitting) return;
  // With no area left there is nothing to blend to, so sun and fog ramp are cleared at once.
  if (_volumes.empty()) {
    engine::RenderSettings::SetSun(nullptr);
    SetFogTexture(nullptr);
    return;
  }
  SetNewEnvironmentLighting(_volumes.back()->settings(), -1.0f);
}

// Works in place by shifting larger entries up: for priorities 0, 2, 1 the 2 moves one slot up and
// the 1 drops into the gap. The strict comparison keeps entries of equal priority in their order.
void Manager::SortByPriority(std::vector<EnvironmentLightingVolume*>& list) {
  for (size_t i = 1; i < list.size(); ++i) {
    EnvironmentLightingVolume* moving = list[i];
    size_t j = i;
    while (j > 0 && list[j - 1]->priority() > moving->priority()) {
      list[j] = list[j - 1];
      --j;
    }
    list[j] = moving;
  }
}

// Compares with the target of the running blend, not with a waiting request. Going back to that
// target therefore withdraws the request and lets the blend run on.
void Manager::SetNewEnvironmentLighting(const EnvironmentLightingSettings& settings, float fadeTime) {
  if (!settings.IsValid()) return;
  if (settings.IsEqual(_currentSettings)) {
    // Cancels a pending change that has not started yet.
    _nextFadeTime = -1.0f;
    return;
  }
  if (Manager* manager = instance()) manager->Internal_EnvironmentLightingSettings(settings, fadeTime);
}

void Manager::Internal_EnvironmentLightingSettings(const EnvironmentLightingSettings& settings, float fadeTime) {
  float time = fadeTime;
  // Zero counts as unset here, just like a negative value. Moving down in priority uses the time
  // of the area being left: from priority 1 with 5 s to priority 0 with 3 s takes 5 s, and the way
  // back up takes 3 s. Equal priorities use the new area's time.
  if (time <= 0.0f) {
    time = settings.priority < _currentSettings.priority ? _currentSettings.transitionTime : settings.transitionTime;
  }
  // A negative or unset duration would leave the change waiting for ever: it blends at once.
  if (time < 0.0f || !std::isfinite(time)) {
    engine::Debug::LogWarningFormat(
        "Environment lighting: transition time {} is not a duration; the change blends at once", time);
    time = 0.0f;
  }
  // Overwrites whatever was waiting. The settings are copied, so the caller's object may change
  // afterwards.
  _nextFadeTime = time;
  _nextSettings = settings;
}

void Manager::SetFogTexture(engine::Texture* ramp) {
  engine::Shader::SetGlobalTexture(kFogRampName, ramp);
  engine::Shader::SetGlobalFloat(kUseFogRampName, ramp != nullptr ? 1.0f : 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Manager: the component

void Manager::Awake() {
  // A second manager destroys its whole object and returns before subscribing to updates, so it
  // never ticks.
  if (Manager* known = _instance.Get(); known != nullptr && known != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  _instance = this;
  // The callback captures this, which is why OnDestroy has to remove it again.
  if (!_updateHandle.IsValid()) {
    if (Updater* updater = Updater::instance()) _updateHandle = updater->AddUpdate([this] { Tick(); });
  }
  SetupReflectionProbe();
}

void Manager::SetupReflectionProbe() {
  if (!engine::QualitySettings::realtimeReflectionProbes() || _reflectionProbe.Get()) return;
  auto* probe = gameObject()->AddComponent<engine::ReflectionProbe>();
  // Stays disabled until UpdateReflectionProbe asks for the first render.
  probe->SetEnabled(false);
  probe->SetResolution(64);
  probe->SetSize({0.0f, 0.0f, 0.0f});
  probe->SetCullingMask(0);  // the sky only
  probe->SetFarClipPlane(1.0f);
  probe->SetImportance(0);
  probe->SetShadowDistance(0.0f);
  probe->SetHdr(true);
  probe->SetClearFlags(engine::ReflectionProbeClearFlags::Skybox);
  probe->SetMode(engine::ReflectionProbeMode::Realtime);
  probe->SetRefreshMode(engine::ReflectionProbeRefreshMode::ViaScripting);
  probe->SetTimeSlicingMode(engine::ReflectionProbeTimeSlicingMode::IndividualFaces);
  _reflectionProbe = probe;
  // Size and format are taken from the probe because rendered results are copied straight into
  // this cube map. The scene reflects the copy, so it is not tied to the texture the probe is
  // rendering into.
  _cubeMap = new engine::Cubemap(probe->resolution(),
                                 probe->hdr() ? engine::TextureFormat::RGBAHalf : engine::TextureFormat::RGBA32, true);
  _cubeMap->SetName("EnvironmentLightingReflection");
  _updateReflectionProbe = true;
}

// Alternates between two states. While _probeID is 0 or more a render is under way, and its result
// is published once finished; otherwise a wanted update is started. A render finished in frame 100
// allows the next one from frame 105.
void Manager::UpdateReflectionProbe() {
  engine::ReflectionProbe* probe = _reflectionProbe.Get();
  if (probe == nullptr) return;
  const int frame = engine::Time::frameCount();
  if (_probeID >= 0) {
    if (!probe->IsFinishedRendering(_probeID)) return;
    if (engine::Texture* rendered = probe->texture()) engine::Graphics::CopyTexture(rendered, _cubeMap.Get());
    engine::RenderSettings::SetCustomReflection(_cubeMap.Get());
    engine::RenderSettings::SetDefaultReflectionMode(engine::DefaultReflectionMode::Custom);
    _probeID = -1;
    _nextProbeFrame = frame + kProbeFrameGap;
    return;
  }
  if (_updateReflectionProbe && frame >= _nextProbeFrame) {
    probe->SetEnabled(true);
    _probeID = probe->RenderProbe();
    // Cleared when the render starts, not when it ends, so a blend step that sets it meanwhile
    // leads to another render with the newer lighting.
    _updateReflectionProbe = false;
  }
}

void Manager::OnDestroy() {
  if (_updateHandle.IsValid()) {
    if (Updater* updater = Updater::instance()) updater->RemoveUpdate(_updateHandle);
    _updateHandle.Invalidate();
  }
  if (_rampRT.Get()) engine::RenderTexture::ReleaseTemporary(_rampRT.Get());
  _rampRT.Reset();
  ExpensiveOperationManager::RemoveExpensiveOperation(this);
  // A duplicate destroyed by Awake also gets here, and must not clear the reference to the real
  // manager.
  if (_instance.Unchecked() == this) _instance.Reset();
}

void Manager::OnApplicationQuit() {
  // Set before the object is destroyed, so that volumes disabled afterwards neither request a
  // change nor bring the manager back.
  _isQuitting = true;
  engine::Object::Destroy(gameObject());
}

void Manager::Tick() {
  UpdateReflectionProbe();
  // A frame either steps a blend or starts one. The first step of a blend thus comes a frame after
  // its start, and a waiting change starts at the earliest a frame after the previous blend ended.
  if (_blending) {
    BlendStep();
    return;
  }
  if (_fadeTime < 0.0f && _nextFadeTime >= 0.0f) StartBlend();
}

// Moves the waiting request into the current slot, then lets each set-up step compare previous
// with current. A step that returns false has nothing to blend, though it may have applied its new
// value directly or filled a gap in _currentSettings.
void Manager::StartBlend() {
  _fadeTime = _nextFadeTime;
  _nextFadeTime = -1.0f;
  // The order matters: the old target has to be saved before the new one replaces it.
  _prevSettings = _currentSettings;
  _currentSettings = _nextSettings;
  _debug_currentSettings = _currentSettings;
  ++_blendsStarted;

  _fogBlends = SetupFogRampBlend();
  _skyBlends = SetupSkyBlend();
  _sunBlends = SetupLightBlend();
  _postBlends = SetupPostProcessBlend();
  _ambientBlends = SetupAmbientLightBlend();
  // Nothing needs time, so the change ends here and counts as both started and finished.
  if (!_fogBlends && !_skyBlends && !_sunBlends && !_postBlends && !_ambientBlends) {
    _fadeTime = -1.0f;
    ++_blendsFinished;
    return;
  }
  // Charged under the same condition that FinishBlend uses to remove it; the two have to stay in
  // step.
  if (_skyBlends || _sunBlends) ExpensiveOperationManager::AddExpensiveOperation(this, kExpense);
  _startTime = engine::Time::realtimeSinceStartup();
  _blending = true;
}

// Blends from whatever ramp the shaders have now to the new one, through a pooled one-row target
// that becomes the global fog texture. An area without a ramp takes over the previous area's, and
// if no ramp is set yet the new one is used at once.
bool Manager::SetupFogRampBlend() {
  if (!_currentSettings.fogRamp.Get()) {
    _currentSettings.fogRamp = _prevSettings.fogRamp;
    return false;
  }
  _newFogRamp = _currentSettings.fogRamp;
  // Read before SetFogTexture below replaces the global texture; afterwards the old ramp could not
  // be fetched this way.
  _lastFogRamp = engine::Shader::GetGlobalTexture(kFogRampName);
  if (!_lastFogRamp.Get()) {
    SetFogTexture(_newFogRamp.Get());
    return false;
  }
  if (_lastFogRamp == _newFogRamp) return false;
  const int width = _newFogRamp->width();
  if (_rampRT.Get() && _rampRT->width() != width) {
    engine::RenderTexture::ReleaseTemporary(_rampRT.Get());
    _rampRT.Reset();
  }
  if (!_rampRT.Get()) {
    engine::RenderTextureDescriptor desc(width, 1, engine::RenderTextureFormat::ARGB32, 0);
    desc.sRGB = true;
    _rampRT = engine::RenderTexture::GetTemporary(desc);
  }
  // Fills the target with the old colours before the shaders see it, so the fog does not jump in
  // the frame the blend starts.
  engine::Graphics::Blit(_lastFogRamp.Get(), _rampRT.Get());
  SetFogTexture(_rampRT.Get());
  if (!_rampBlendMat.Get()) {
    engine::Shader* shader = engine::Shader::Find(kFogBlendShader);
    if (shader == nullptr) shader = engine::Shader::Create(kFogBlendShader);
    _rampBlendMat = new engine::Material(shader);
  }
  _rampBlendMat->SetTexture("_LastTex", _lastFogRamp.Get());
  return true;
}

// Prepares two end-point copies and a third material that is shown while blending, so the areas'
// own materials are not altered. The copies are made on the first blend and refilled on later
// ones.
bool Manager::SetupSkyBlend() {
  engine::Material* previous = _prevSettings.skybox.Get();
  engine::Material* current = _currentSettings.skybox.Get();
  if (previous == nullptr) {
    if (current == nullptr) {
      _currentSettings.skybox = engine::RenderSettings::skybox();
    } else {
      engine::RenderSettings::SetSkybox(current);
    }
    return false;
  }
  if (current == nullptr || current == previous) return false;
  if (!_blendMaterial.Get()) {
    _startMaterial = engine::Material::CreateCopy(*previous);
    _blendMaterial = engine::Material::CreateCopy(*previous);
    _blendMaterial->EnableKeyword("PS_BLEND_CUBE");
    _endMaterial = engine::Material::CreateCopy(*current);
  } else {
    _startMaterial->CopyPropertiesFromMaterial(*previous);
    _endMaterial->CopyPropertiesFromMaterial(*current);
  }
  // Both end points get the same pair of cubes, the old one in _Tex and the new one in _TexB. Only
  // _TexBlend, running from 0 to 1, moves from one cube to the other.
  engine::Texture* previousCube = previous->GetTexture("_Tex");
  engine::Texture* currentCube = current->GetTexture("_Tex");
  _startMaterial->EnableKeyword("PS_BLEND_CUBE");
  _startMaterial->SetTexture("_TexB", currentCube);
  _startMaterial->SetFloat("_TexBlend", 0.0f);
  _endMaterial->EnableKeyword("PS_BLEND_CUBE");
  _endMaterial->SetTexture("_TexB", currentCube);
  _endMaterial->SetTexture("_Tex", previousCube);
  _endMaterial->SetFloat("_TexBlend", 1.0f);
  _blendMaterial->CopyPropertiesFromMaterial(*_startMaterial);
  engine::RenderSettings::SetSkybox(_blendMaterial.Get());
  return true;
}

// Blends a single clone of the sun instead of the areas' own lights. The clone is made on the
// first real blend, remains the scene's sun afterwards and is reused by later blends.
bool Manager::SetupLightBlend() {
  engine::Light* previous = _prevSettings.mainLight.Get();
  engine::Light* current = _currentSettings.mainLight.Get();
  if (previous == nullptr) {
    if (current == nullptr) {
      _currentSettings.mainLight = engine::RenderSettings::sun();
    } else {
      engine::RenderSettings::SetSun(current);
    }
    return false;
  }
  if (current == nullptr || current == previous) return false;
  if (!_blendMainLight.Get()) {
    engine::Light* source = engine::RenderSettings::sun();
    if (source == nullptr) source = previous;
    engine::GameObject* clone = engine::Instantiate(source->gameObject());
    clone->SetActive(true);
    // Keeps the blended sun alive when the scene holding the original light is unloaded.
    engine::Object::DontDestroyOnLoad(clone);
    // Otherwise the original and its clone would light the scene together.
    source->gameObject()->SetActive(false);
    _blendMainLight = clone->GetComponent<engine::Light>();
    engine::RenderSettings::SetSun(_blendMainLight.Get());
  }
  // Starts from the clone's present values, so the sun does not jump even if they differ from the
  // previous area's light.
  _startMainLight = DirectionalLightSettings(*_blendMainLight);
  _endMainLight = DirectionalLightSettings(*current);
  return true;
}

bool Manager::SetupPostProcessBlend() {
  _blendInPost.Reset();
  _blendOutPost.Reset();
  engine::PostProcessVolume* previous = _prevSettings.post.Get();
  engine::PostProcessVolume* current = _currentSettings.post.Get();
  // Also covers both being null, so current is not null in the branch below where previous is.
  if (previous == current) return false;
  if (previous != nullptr) {
    _blendOutPost = previous;
    if (current != nullptr) {
      current->gameObject()->SetActive(true);
      // Only the volume of higher priority changes its weight during the blend. If the old one
      // ranks higher, the new one is put at full weight under it and the old one fades out.
      // Otherwise the new one fades in over the old one, which keeps its weight until FinishBlend.
      if (previous->priority() > current->priority()) {
        current->SetWeight(1.0f);
      } else {
        _blendInPost = current;
        current->SetWeight(0.0f);
      }
    }
  } else {
    current->gameObject()->SetActive(true);
    _blendInPost = current;
    current->SetWeight(0.0f);
  }
  return true;
}

// Only a difference in intensity counts as an ambient blend. The probes are stored regardless,
// because the sky and sun blends use them.
bool Manager::SetupAmbientLightBlend() {
  _startAmbientProbe = _prevSettings.ambientProbe;
  _endAmbientProbe = _currentSettings.ambientProbe;
  _startAmbientIntensity = _prevSettings.ambientIntensity;
  _endAmbientIntensity = _currentSettings.ambientIntensity;
  return _startAmbientIntensity != _endAmbientIntensity;
}

void Manager::BlendStep() {
  // A duration of 0 is reached at once: no division by it.
  const float elapsed = engine::Time::realtimeSinceStartup() - _startTime;
  // With a fade time of 3 s, 0.75 s gives t = 0.25, which the smoothing below turns into a =
  // 0.156: slow at both ends and fastest in the middle.
  const float t = _fadeTime > 0.0f ? engine::Mathf::Clamp01(elapsed / _fadeTime) : 1.0f;
  const float a = engine::Mathf::SmoothStep(0.0f, 1.0f, t);
  // With startFrame at 100, frame 90 leaves 10 frames and the blend goes on; frame 91 leaves 9 and
  // it is finished at once. The 64-bit subtraction cannot overflow for large frame numbers.
  const bool loadingScreenAllows =
      static_cast<int64_t>(LoadingScreen::startFrame) - engine::Time::frameCount() > kLoadingScreenFrames;
  if (a >= 1.0f || !loadingScreenAllows) {
    FinishBlend();
    return;
  }
  if (_ambientBlends) {
    engine::RenderSettings::SetAmbientIntensity(engine::Mathf::Lerp(_startAmbientIntensity, _endAmbientIntensity, a));
  }
  if (_fogBlends && _rampBlendMat.Get() && _rampRT.Get()) {
    _rampBlendMat->SetFloat("_Blend", a);
    engine::Graphics::Blit(_newFogRamp.Get(), _rampRT.Get(), _rampBlendMat.Get());
  }
  if (_skyBlends && _blendMaterial.Get()) _blendMaterial->Lerp(*_startMaterial, *_endMaterial, a);
  if (_sunBlends && _blendMainLight.Get())
    DirectionalLightSettings::Lerp(_startMainLight, _endMainLight, a).Apply(*_blendMainLight);
  if (_skyBlends || _sunBlends) {
    // A weighted sum of the two probes: a = 0.25 takes three quarters of the start and one quarter
    // of the end. It follows the sky and sun blends, not the ambient intensity.
    engine::RenderSettings::SetAmbientProbe(_startAmbientProbe * (1.0f - a) + _endAmbientProbe * a);
    _updateReflectionProbe = true;
  }
  if (_postBlends) {
    if (_blendInPost.Get()) {
      _blendInPost->SetWeight(a);
    } else if (_blendOutPost.Get()) {
      _blendOutPost->SetWeight(1.0f - a);
    }
  }
}

// Writes end values instead of relying on the last step, since a blend can be cut short by a
// loading screen or have a duration of 0.
void Manager::FinishBlend() {
  if (_ambientBlends) engine::RenderSettings::SetAmbientIntensity(_endAmbientIntensity);
  if (_fogBlends) {
    // The real ramp has to become the global texture before the pooled target is released, or
    // shaders would still point at a target that went back to the pool.
    SetFogTexture(_newFogRamp.Get());
    if (_rampRT.Get()) engine::RenderTexture::ReleaseTemporary(_rampRT.Get());
    _rampRT.Reset();
    if (auto* rt = dynamic_cast<engine::RenderTexture*>(_lastFogRamp.Get())) {
      engine::RenderTexture::ReleaseTemporary(rt);
      _lastFogRamp.Reset();
    }
  }
  // The scene returns to the area's own sky material, which leaves the blend material free for the
  // next blend. The sun differs: the clone stays in use and just receives its final values.
  if (_skyBlends) engine::RenderSettings::SetSkybox(_currentSettings.skybox.Get());
  if (_sunBlends && _blendMainLight.Get()) _endMainLight.Apply(*_blendMainLight);
  if (_skyBlends || _sunBlends) {
    engine::RenderSettings::SetAmbientProbe(_endAmbientProbe);
    _updateReflectionProbe = true;
    // Replaces the charge that lasted for the whole blend with one for a single frame.
    ExpensiveOperationManager::RemoveExpensiveOperation(this);
    ExpensiveOperationManager::AddExpensiveOperationSingleFrame(this, kExpense);
  }
  if (_postBlends) {
    if (_blendInPost.Get()) _blendInPost->SetWeight(1.0f);
    if (_blendOutPost.Get()) {
      _blendOutPost->SetWeight(0.0f);
      _blendOutPost->gameObject()->SetActive(false);
    }
  }
  _blending = false;
  // Back to -1, the idle mark Tick looks for before it starts a waiting change.
  _fadeTime = -1.0f;
  ++_blendsFinished;
}

// ---------------------------------------------------------------------------------------------
// Volume

void EnvironmentLightingVolume::Describe(engine::TypeBuilder<EnvironmentLightingVolume>& t) {
  // Lists the fields that are set per area; the built texture, the cached settings and the two
  // flags are left out.
  t.Field("_priority", &EnvironmentLightingVolume::_priority);
  t.Field("_mainLight", &EnvironmentLightingVolume::_mainLight);
  t.Field("_skybox", &EnvironmentLightingVolume::_skybox);
  t.Field("_ambientIntensity", &EnvironmentLightingVolume::_ambientIntensity);
  t.Field("_fogRamp", &EnvironmentLightingVolume::_fogRamp);
  t.Field("_hasFogRamp", &EnvironmentLightingVolume::_hasFogRamp);
  t.Field("_post", &EnvironmentLightingVolume::_post);
  t.Field("_transitionTime", &EnvironmentLightingVolume::_transitionTime);
  t.Field("_ambientProbe", &EnvironmentLightingVolume::_ambientProbe);
}

engine::Texture2D* EnvironmentLightingVolume::UpdateFogRampTexture() {
  if (!_hasFogRamp) return nullptr;
  // Later edits of the gradient do not reach a texture already built. Returning the same object
  // each time also matters to IsEqual, which compares ramps by reference.
  if (engine::Texture2D* built = _fogRampTexture.Get()) return built;
  auto* texture = new engine::Texture2D(kRampWidth, 1, engine::TextureFormat::RGBA32, false);
  texture->SetName(name() + " fog ramp");
  auto& colors = RampColors();
  for (int i = 0; i < kRampWidth; ++i) {
    // Dividing by 63 puts the first texel exactly at 0 and the last at 1; texel 21 samples at one
    // third.
    colors[static_cast<size_t>(i)] = _fogRamp.Evaluate(static_cast<float>(i) / (kRampWidth - 1));
  }
  for (int i = 0; i < kRampWidth; ++i) texture->SetPixel(i, 0, colors[static_cast<size_t>(i)]);
  texture->Apply();
  _fogRampTexture = texture;
  return texture;
}

// Refreshes the cached set-up from the fields on each call and returns a reference to it, so the
// next call overwrites what an earlier caller still refers to.
const Settings& EnvironmentLightingVolume::settings() {
  _settings.priority = _priority;
  _settings.mainLight = _mainLight;
  _settings.skybox = _skybox;
  _settings.ambientIntensity = _ambientIntensity;
  _settings.fogRamp = UpdateFogRampTexture();
  _settings.post = _post;
  _settings.transitionTime = _transitionTime;
  _settings.ambientProbe = engine::SphericalHarmonicsL2(_ambientProbe);
  return _settings;
}

// With _hasFogRamp left at true, the ramp texture alone makes a volume valid. The warning is given
// once per volume, however often it is enabled.
void EnvironmentLightingVolume::OnEnable() {
  if (!settings().IsValid()) {
    if (!_warned) {
      engine::Debug::LogWarningFormat(
          "Environment lighting volume '{}' has no sun light, sky material or fog colours; it is ignored", name());
      _warned = true;
    }
    return;
  }
  _registered = true;
  EnvironmentLightingManager::Register(this);
}

// A volume that was ignored when enabled has nothing to take back. Clearing the flag keeps
// OnDestroy from unregistering a second time.
void EnvironmentLightingVolume::OnDisable() {
  if (!_registered) return;
  _registered = false;
  EnvironmentLightingManager::Unregister(this);
}

// The volume made its ramp texture and destroys it here, after leaving the manager's list.
void EnvironmentLightingVolume::OnDestroy() {
  if (_registered) OnDisable();
  if (_fogRampTexture.Get()) engine::Object::Destroy(_fogRampTexture.Get());
}

}  // namespace game
