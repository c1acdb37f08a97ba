#pragma once
// The global shader values the game's own shaders read, each kept up to date by one component:
//
//   DkqShaderEffectsHelper      "_BlueNoise64Tex" (the next texture of its list, each frame in
//                               the late stage; the first frame shows the second texture),
//                               "_FrameNum" (frame count mod 2^24), and before each camera
//                               renders "_CameraPos" (position, 1), "_MSAAQuality" m (the
//                               anti-aliasing sample count, at least 1, when the camera allows
//                               multisampling, else 1) and "_DitherParams" (e*e - e, e - 1, e, 0)
//                               with e = 2^m.
//   SetShadowMapAsGlobalTexture "_SunCascadedShadowMap" (the sun's shadow map, bound by a
//                               command buffer right after the light renders it) and the
//                               keyword "USE_GLOBAL_SHADOWS", while shadows are on: the quality
//                               settings allow them, the light casts them and FX_QUALITY is 2.
//   ShaderHandPos               "_HandPos" (palm point, palm scale * radius) and
//                               "_FingerCapsules" (four points per finger, five fingers).
//   DkqFog::SetFogTexture       "_FogRamp" and "_UseFogRamp" (1 with a ramp, else 0), as the
//                               lighting manager writes them.
//
//   - type: ShaderHandPos
//     fields: {radius: 0.05, palmTransform: ..., offset: [0, 0.02, 0.04], fingers: [...]}

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/texture_2d.h"

namespace game {

class DkqShaderEffectsHelper : public engine::Behaviour {
  AERIE_COMPONENT(DkqShaderEffectsHelper, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<DkqShaderEffectsHelper>& t);
  DkqShaderEffectsHelper();

  // The camera values for `camera` (the before-render notification calls it).
  void OnCameraPreRender(engine::Camera* camera);

  std::vector<engine::Ref<engine::Texture>> blueNoise64;
  int32_t _NoiseTextureIndex = 0;

  int blueNoiseId = 0;
  int frameNumId = 0;
  int cameraPosId = 0;
  int msaaQualityId = 0;
  int ditherParamsId = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
};

class DkqFog : public engine::Behaviour {
  AERIE_COMPONENT(DkqFog, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<DkqFog>& t);

  // "_FogRamp" = ramp, "_UseFogRamp" = 1 with a ramp, 0 without.
  static void SetFogTexture(engine::Texture* ramp);
  engine::Texture2D* texture() const { return _fogTexture.Get(); }

  // What enabling gathers: the sun, the sky and the ramp, as a lighting area names them. Nothing
  // is applied; the lighting manager owns the fog ramp at run time.
  struct GatheredSettings {
    engine::Ref<engine::Light> mainLight;
    engine::Ref<engine::Material> skybox;
    engine::Ref<engine::Texture> fogRamp;
  };
  GatheredSettings settings;

  engine::Ref<engine::Texture2D> _fogTexture;
  engine::Ref<engine::Material> skybox;
  engine::Ref<engine::Light> mainLight;

  static int fogRampId();
  static int useFogRampId();

 protected:
  void OnEnable() override;
};

class SetShadowMapAsGlobalTexture : public engine::Behaviour {
  AERIE_COMPONENT(SetShadowMapAsGlobalTexture, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<SetShadowMapAsGlobalTexture>& t);
  SetShadowMapAsGlobalTexture();

  static constexpr const char* kKeyword = "USE_GLOBAL_SHADOWS";
  static constexpr int kShadowsOnFxQuality = 2;

  // Whether the shadow map can be published now; stores the answer in `shadowsOn`.
  bool CheckShadows();
  void PublishShadowMap();
  void WithdrawShadowMap();

  engine::Ref<engine::Light> lightComponent;
  std::shared_ptr<engine::CommandBuffer> commandBuffer;
  int textureSemanticID = 0;
  bool shadowsOn = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

class ShaderHandPos : public engine::Behaviour {
  AERIE_COMPONENT(ShaderHandPos, engine::Behaviour)

 public:
  struct FingerCapsule {
    AERIE_STRUCT(FingerCapsule)
    static void Describe(engine::TypeBuilder<FingerCapsule>& t) {
      t.Field("radius", &FingerCapsule::radius);
      t.Field("firstKnuckleSocketName", &FingerCapsule::firstKnuckleSocketName);
      t.Field("fingerTipOffset", &FingerCapsule::fingerTipOffset);
      t.Field("k0", &FingerCapsule::k0);
      t.Field("k1", &FingerCapsule::k1);
      t.Field("k2", &FingerCapsule::k2);
    }

    float radius = 0.0f;
    std::string firstKnuckleSocketName;
    engine::Vector3 fingerTipOffset;
    engine::Ref<engine::Transform> k0;
    engine::Ref<engine::Transform> k1;
    engine::Ref<engine::Transform> k2;
  };

  static void Describe(engine::TypeBuilder<ShaderHandPos>& t);

  static constexpr int kFingers = 5;
  static constexpr int kSlots = kFingers * 4;

  // One frame's "_HandPos" and "_FingerCapsules".
  void WriteGlobals();

  engine::Ref<engine::Transform> rootObject;
  float radius = 0.05f;
  std::string palmSocketName;
  engine::Ref<engine::Transform> palmTransform;
  engine::Vector3 offset;
  // Five entries; fewer is a set-up fault (logged once, the missing fingers' slots stay zero),
  // and entries past the fifth are not read.
  std::vector<FingerCapsule> fingers;
  std::array<engine::Vector4, kSlots> _capsules{};

  static int handPosId();
  static int fingerCapsulesId();

 protected:
  void LateUpdate() override;

 private:
  bool loggedFingerCount_ = false;
};

}  // namespace game
