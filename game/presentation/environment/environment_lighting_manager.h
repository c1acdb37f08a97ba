#pragma once
// Environment lighting: the world is divided into lighting areas, each an
// EnvironmentLightingVolume carrying a whole lighting set-up (sun, sky, ambient intensity and
// probe, fog colour ramp, post-processing volume, priority, transition time). Whenever a
// volume is enabled or disabled, the one EnvironmentLightingManager takes the enabled volume
// of highest priority and blends the scene-wide lighting towards it over real time (time since
// start-up, so a blend runs through a pause): fog ramp, sky, sun, ambient light and
// post-processing each blend on their own.
//
// Changes are asked for at any time and start from the manager's per-frame callback: one at a
// time; a change asked for during a blend waits for it to end, and of several such requests
// only the last counts. A transition time below 0 is logged and taken as 0; a time of 0 ends
// the blend one frame after it starts.
//
// Two set-ups count as the same when their sun, sky and fog ramp are the same objects and
// their ambient intensities are exactly equal; the post-processing volume and the ambient
// probe take no part, so an area that differs only in those does not start a blend.

#include <climits>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/gradient.h"
#include "engine/math/quaternion.h"
#include "engine/object/behaviour.h"
#include "engine/object/object.h"
#include "engine/render/cubemap.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/render_texture.h"
#include "engine/render/spherical_harmonics_l2.h"
#include "engine/render/texture_2d.h"
#include "game/core/updater/updater.h"

namespace game {

class EnvironmentLightingVolume;

class EnvironmentLightingManager : public engine::Behaviour {
  AERIE_COMPONENT(EnvironmentLightingManager, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<EnvironmentLightingManager>& t);

  // One complete lighting set-up (a value; the references are not owned).
  struct EnvironmentLightingSettings {
    float priority = 0.0f;
    engine::Ref<engine::Light> mainLight;
    engine::Ref<engine::Material> skybox;
    float ambientIntensity = 1.0f;
    engine::Ref<engine::Texture> fogRamp;
    engine::Ref<engine::PostProcessVolume> post;
    float transitionTime = 0.0f;
    engine::SphericalHarmonicsL2 ambientProbe;

    // False only when there is no sun, no sky and no fog ramp.
    bool IsValid() const;
    // Same sun, sky and fog ramp objects and exactly the same ambient intensity; priority,
    // post-processing, transition time and ambient probe take no part.
    bool IsEqual(const EnvironmentLightingSettings& other) const;
  };

  // A sun's colour, intensity and world rotation.
  struct DirectionalLightSettings {
    engine::Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    engine::Quaternion rotation = engine::Quaternion::identity;

    DirectionalLightSettings() = default;
    DirectionalLightSettings(engine::Color c, float i, engine::Quaternion r) : color(c), intensity(i), rotation(r) {}
    explicit DirectionalLightSettings(const engine::Light& light);
    // Colour and intensity linearly, rotation spherically.
    static DirectionalLightSettings Lerp(const DirectionalLightSettings& x, const DirectionalLightSettings& y, float a);
    void Apply(engine::Light& light) const;
  };

  // Null once the application is quitting; otherwise the manager, found among the loaded
  // objects or made on a new object "SingletonEnvironmentLightingManager" at (0, -10000, 0)
  // that survives scene loads.
  static EnvironmentLightingManager* instance();
  // Empty start-up hook.
  void Init() {}

  static void Register(EnvironmentLightingVolume* volume);
  static void Unregister(EnvironmentLightingVolume* volume);
  // Stable insertion sort by ascending priority: the volume registered last wins a tie.
  static void SortByPriority(std::vector<EnvironmentLightingVolume*>& list);
  static void SetNewEnvironmentLighting(const EnvironmentLightingSettings& settings, float fadeTime);
  void Internal_EnvironmentLightingSettings(const EnvironmentLightingSettings& settings, float fadeTime);
  // "_FogRamp" = ramp, "_UseFogRamp" = 1 with a ramp, 0 without.
  static void SetFogTexture(engine::Texture* ramp);

  // State, readable by tests and the report.
  static const std::vector<EnvironmentLightingVolume*>& volumes() { return _volumes; }
  static float fadeTime() { return _fadeTime; }
  static float nextFadeTime() { return _nextFadeTime; }
  static const EnvironmentLightingSettings& currentSettings() { return _currentSettings; }
  static const EnvironmentLightingSettings& previousSettings() { return _prevSettings; }
  static const EnvironmentLightingSettings& nextSettings() { return _nextSettings; }
  static bool isQuitting() { return _isQuitting; }
  // Blends started and finished so far in this World (the main job reports them).
  static int blendsStarted() { return _blendsStarted; }
  static int blendsFinished() { return _blendsFinished; }
  engine::Light* blendMainLight() const { return _blendMainLight.Get(); }
  engine::Material* blendMaterial() const { return _blendMaterial.Get(); }
  engine::PostProcessVolume* blendInPost() const { return _blendInPost.Get(); }
  engine::PostProcessVolume* blendOutPost() const { return _blendOutPost.Get(); }
  engine::ReflectionProbe* reflectionProbe() const { return _reflectionProbe.Get(); }
  engine::Cubemap* reflectionCubemap() const { return _cubeMap.Get(); }
  int probeID() const { return _probeID; }
  bool reflectionProbeUpdateWanted() const { return _updateReflectionProbe; }

  // Forgets every static (the World's reset runs it).
  static void ResetStatics();

  static constexpr const char* kFogRampName = "_FogRamp";
  static constexpr const char* kUseFogRampName = "_UseFogRamp";
  static constexpr const char* kFogBlendShader = "Hidden/Dkq/FogRampBlend";
  static constexpr float kExpense = 2.0f;
  // Frames between the end of one probe render and the start of the next.
  static constexpr int kProbeFrameGap = 5;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  // The per-frame callback: starts a pending change when no blend runs, else steps the blend.
  void Tick();
  void StartBlend();
  void BlendStep();
  void FinishBlend();

  // The sky-only probe whose cube map is the scene's reflection; re-rendered on request.
  void SetupReflectionProbe();
  void UpdateReflectionProbe();

  bool SetupFogRampBlend();
  bool SetupSkyBlend();
  bool SetupLightBlend();
  bool SetupPostProcessBlend();
  bool SetupAmbientLightBlend();

  static inline std::vector<EnvironmentLightingVolume*> _volumes;
  static EnvironmentLightingSettings _prevSettings;
  static EnvironmentLightingSettings _currentSettings;
  static EnvironmentLightingSettings _nextSettings;
  static inline float _fadeTime = -1.0f;
  static inline float _nextFadeTime = -1.0f;
  static inline bool _isQuitting = false;
  static inline int _blendsStarted = 0;
  static inline int _blendsFinished = 0;
  static inline engine::Ref<EnvironmentLightingManager> _instance;

  Updater::UpdateHandle _updateHandle;
  engine::Ref<engine::ReflectionProbe> _reflectionProbe;
  engine::Ref<engine::Cubemap> _cubeMap;
  int _probeID = -1;
  bool _updateReflectionProbe = false;
  int _nextProbeFrame = 0;
  bool _blending = false;
  float _startTime = 0.0f;
  bool _fogBlends = false, _skyBlends = false, _sunBlends = false, _postBlends = false, _ambientBlends = false;

  engine::Ref<engine::RenderTexture> _rampRT;
  engine::Ref<engine::Texture> _lastFogRamp;
  engine::Ref<engine::Texture> _newFogRamp;
  engine::Ref<engine::Material> _rampBlendMat;
  engine::Ref<engine::Material> _startMaterial;
  engine::Ref<engine::Material> _endMaterial;
  engine::Ref<engine::Material> _blendMaterial;
  DirectionalLightSettings _startMainLight;
  DirectionalLightSettings _endMainLight;
  engine::Ref<engine::Light> _blendMainLight;
  engine::Ref<engine::PostProcessVolume> _blendInPost;
  engine::Ref<engine::PostProcessVolume> _blendOutPost;
  float _startAmbientIntensity = 1.0f;
  float _endAmbientIntensity = 1.0f;
  engine::SphericalHarmonicsL2 _startAmbientProbe;
  engine::SphericalHarmonicsL2 _endAmbientProbe;
  EnvironmentLightingSettings _debug_currentSettings;
};

// One lighting area, set in the scene; registers with the manager while enabled. A volume
// with no sun, no sky and no fog colours is not valid: it is ignored, with one warning.
class EnvironmentLightingVolume : public engine::Behaviour {
  AERIE_COMPONENT(EnvironmentLightingVolume, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<EnvironmentLightingVolume>& t);

  float _priority = 0.0f;
  engine::Ref<engine::Light> _mainLight;
  engine::Ref<engine::Material> _skybox;
  float _ambientIntensity = 1.0f;
  engine::Gradient _fogRamp;
  // False when the area carries no fog colours.
  bool _hasFogRamp = true;
  engine::Ref<engine::PostProcessVolume> _post;
  float _transitionTime = 3.0f;
  // Nine red coefficients, then nine green, then nine blue.
  std::vector<float> _ambientProbe = std::vector<float>(27, 0.0f);

  // The volume's set-up (its fog ramp texture built on first use).
  const EnvironmentLightingManager::EnvironmentLightingSettings& settings();
  float priority() const { return _priority; }
  // Builds the 64 × 1 ramp texture once and reuses it.
  engine::Texture2D* UpdateFogRampTexture();
  engine::Texture2D* fogRampTexture() const { return _fogRampTexture.Get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  EnvironmentLightingManager::EnvironmentLightingSettings _settings;
  engine::Ref<engine::Texture2D> _fogRampTexture;
  bool _registered = false;
  bool _warned = false;
};

// Marks the scene's sun light: its object's forward is the sun direction gameplay reads.
class MainLight : public engine::Behaviour {
  AERIE_COMPONENT(MainLight, engine::Behaviour)
 public:
  static inline engine::Ref<MainLight> instance;

 protected:
  void Awake() override { instance = this; }
};

}  // namespace game
