/*
 * Publishes values to global shader properties and keeps them current. Property names are turned
 * into ids once, in constructors or function-local statics, and later writes use the ids.
 * Per-frame values go out in the late stage, while camera values are written in a callback before
 * each camera renders, since they differ between cameras. The shadow map is bound through a
 * command buffer on the light, attached or removed only when the shadow conditions change. The fog
 * component just gathers its references on enable; its static setter does the writing.
 */
#include "game/presentation/effects/shader_globals.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/render/quality_settings.h"
#include "engine/render/shader.h"
#include "game/core/options/options.h"

namespace game {

// ---- DkqShaderEffectsHelper ----

void DkqShaderEffectsHelper::Describe(engine::TypeBuilder<DkqShaderEffectsHelper>& t) {
  t.Field("blueNoise64", &DkqShaderEffectsHelper::blueNoise64);
}

DkqShaderEffectsHelper::DkqShaderEffectsHelper()
    : blueNoiseId(engine::Shader::PropertyToID("_BlueNoise64Tex")),
      frameNumId(engine::Shader::PropertyToID("_FrameNum")),
      cameraPosId(engine::Shader::PropertyToID("_CameraPos")),
      msaaQualityId(engine::Shader::PropertyToID("_MSAAQuality")),
      ditherParamsId(engine::Shader::PropertyToID("_DitherParams")) {}

void DkqShaderEffectsHelper::OnEnable() {
  // The callback list is shared by all cameras, so one registration serves each of them. OnDisable
  // must build a delegate with the same object and method for the removal to match.
  engine::Camera::onPreRender().Add(
      engine::Delegate<void(engine::Camera*)>(this, &DkqShaderEffectsHelper::OnCameraPreRender));
}

void DkqShaderEffectsHelper::OnDisable() {
  engine::Camera::onPreRender().Remove(
      engine::Delegate<void(engine::Camera*)>(this, &DkqShaderEffectsHelper::OnCameraPreRender));
}

void DkqShaderEffectsHelper::LateUpdate() {
  if (!blueNoise64.empty()) {
    // The index advances before use and wraps at the end: from 0, a list of three gives 1, 2, 0,
    // and a list of one gives 0 each time. Negative values, or ones left too large by a shortened
    // list, also return to 0.
    if (_NoiseTextureIndex < 0 || ++_NoiseTextureIndex >= static_cast<int32_t>(blueNoise64.size())) {
      _NoiseTextureIndex = 0;
    }
    engine::Shader::SetGlobalTexture(blueNoiseId, blueNoise64[static_cast<size_t>(_NoiseTextureIndex)].Get());
  }
  // A 32-bit float holds whole numbers exactly up to 16777216 (2^24), so the wrapped count stays
  // exact even if a shader converts it to float.
  engine::Shader::SetGlobalInt(frameNumId, engine::Time::frameCount() % 16777216);
}

void DkqShaderEffectsHelper::OnCameraPreRender(engine::Camera* camera) {
  if (camera == nullptr) return;
  const engine::Vector3 p = camera->transform()->position();
  engine::Shader::SetGlobalVector(cameraPosId, engine::Vector4(p.x, p.y, p.z, 1.0f));
  // The setting can be 0 when anti-aliasing is off; max raises it to 1, so e below is at least 2.
  const int m = camera->allowMSAA() ? std::max(1, engine::QualitySettings::antiAliasing()) : 1;
  const int e = static_cast<int>(std::pow(2.0f, static_cast<float>(m)));
  engine::Shader::SetGlobalInt(msaaQualityId, m);
  // With 4 samples e is 16 and the vector is (240, 15, 16, 0); with 1 sample e is 2 and it is (2,
  // 1, 2, 0).
  engine::Shader::SetGlobalVector(ditherParamsId, engine::Vector4(static_cast<float>(e * e - e),
                                                                  static_cast<float>(e - 1), static_cast<float>(e), 0));
}

// ---- DkqFog ----

void DkqFog::Describe(engine::TypeBuilder<DkqFog>& t) {
  t.Field("_fogTexture", &DkqFog::_fogTexture);
  t.Field("skybox", &DkqFog::skybox);
  t.Field("mainLight", &DkqFog::mainLight);
}

int DkqFog::fogRampId() {
  static const int id = engine::Shader::PropertyToID("_FogRamp");
  return id;
}

int DkqFog::useFogRampId() {
  static const int id = engine::Shader::PropertyToID("_UseFogRamp");
  return id;
}

// Texture and flag are written together, so the flag matches whether a ramp is bound. Null is a
// valid argument and turns the ramp off.
void DkqFog::SetFogTexture(engine::Texture* ramp) {
  engine::Shader::SetGlobalTexture(fogRampId(), ramp);
  engine::Shader::SetGlobalFloat(useFogRampId(), ramp != nullptr ? 1.0f : 0.0f);
}

void DkqFog::OnEnable() {
  settings.mainLight = mainLight.Get();
  settings.skybox = skybox.Get();
  settings.fogRamp = _fogTexture.Get();
}

// ---- SetShadowMapAsGlobalTexture ----

void SetShadowMapAsGlobalTexture::Describe(engine::TypeBuilder<SetShadowMapAsGlobalTexture>& t) { (void)t; }

SetShadowMapAsGlobalTexture::SetShadowMapAsGlobalTexture()
    : textureSemanticID(engine::Shader::PropertyToID("_SunCascadedShadowMap")) {}

bool SetShadowMapAsGlobalTexture::CheckShadows() {
  // The light is tested before its shadow mode is read, so an object without a light gives false.
  // FX_QUALITY must equal the constant exactly; a higher value also counts as off.
  shadowsOn = engine::QualitySettings::shadows() != engine::ShadowQuality::Disable && lightComponent &&
              lightComponent->shadows() != engine::LightShadows::None &&
              Options::GetOption(Options::FX_QUALITY) == kShadowsOnFxQuality;
  return shadowsOn;
}

void SetShadowMapAsGlobalTexture::PublishShadowMap() {
  if (!lightComponent) return;
  // The buffer is built once and reused by later publishes. CurrentActive is resolved when the
  // buffer runs, right after the light's shadow map is rendered, so it stands for that map.
  if (!commandBuffer) {
    commandBuffer = std::make_shared<engine::CommandBuffer>();
    commandBuffer->SetGlobalTexture(textureSemanticID, engine::BuiltinRenderTextureType::CurrentActive);
  }
  // Attached once: a second attachment would run twice.
  lightComponent->RemoveCommandBuffer(engine::LightEvent::AfterShadowMap, commandBuffer.get());
  lightComponent->AddCommandBuffer(engine::LightEvent::AfterShadowMap, commandBuffer);
  engine::Shader::EnableKeyword(kKeyword);
}

// May run without an earlier publish, as OnDisable calls it in either case. The keyword is
// switched off even when the light is gone; the global texture itself is not cleared.
void SetShadowMapAsGlobalTexture::WithdrawShadowMap() {
  if (lightComponent && commandBuffer) {
    lightComponent->RemoveCommandBuffer(engine::LightEvent::AfterShadowMap, commandBuffer.get());
  }
  engine::Shader::DisableKeyword(kKeyword);
}

void SetShadowMapAsGlobalTexture::OnEnable() {
  lightComponent = gameObject()->GetComponent<engine::Light>();
  // CheckShadows also stores the state that Update compares against, so an unchanged state is not
  // published again in the next frame.
  if (CheckShadows()) PublishShadowMap();
}

void SetShadowMapAsGlobalTexture::OnDisable() { WithdrawShadowMap(); }

void SetShadowMapAsGlobalTexture::Update() {
  // The old state must be read first, because CheckShadows overwrites it. Work is done only on a
  // change from on to off or back.
  const bool was = shadowsOn;
  if (CheckShadows() == was) return;
  if (shadowsOn) {
    PublishShadowMap();
  } else {
    WithdrawShadowMap();
  }
}

// ---- ShaderHandPos ----

void ShaderHandPos::Describe(engine::TypeBuilder<ShaderHandPos>& t) {
  t.Field("rootObject", &ShaderHandPos::rootObject);
  t.Field("radius", &ShaderHandPos::radius);
  t.Field("palmSocketName", &ShaderHandPos::palmSocketName);
  t.Field("palmTransform", &ShaderHandPos::palmTransform);
  t.Field("offset", &ShaderHandPos::offset);
  t.Field("fingers", &ShaderHandPos::fingers);
}

int ShaderHandPos::handPosId() {
  static const int id = engine::Shader::PropertyToID("_HandPos");
  return id;
}

int ShaderHandPos::fingerCapsulesId() {
  static const int id = engine::Shader::PropertyToID("_FingerCapsules");
  return id;
}

void ShaderHandPos::LateUpdate() { WriteGlobals(); }

void ShaderHandPos::WriteGlobals() {
  engine::Transform* palm = palmTransform ? palmTransform.Get() : transform();
  const engine::Vector3 scale = palm->lossyScale();
  // The largest axis scales the palm radius and the finger radii alike: a scale of (1, 2, 1) turns
  // a radius of 0.05 into 0.1.
  const float s = std::max({scale.x, scale.y, scale.z});
  const engine::Vector3 palmPoint = palm->TransformPoint(offset);
  engine::Shader::SetGlobalVector(handPosId(), engine::Vector4(palmPoint.x, palmPoint.y, palmPoint.z, s * radius));

  if (static_cast<int>(fingers.size()) < kFingers && !loggedFingerCount_) {
    loggedFingerCount_ = true;
    engine::Debug::LogErrorFormat(
        "ShaderHandPos on '{}': {} finger entries, the hand needs {}; the missing "
        "fingers' capsules stay at zero",
        gameObject()->name(), fingers.size(), kFingers);
  }
  const int count = std::min(kFingers, static_cast<int>(fingers.size()));
  for (int f = 0; f < count; ++f) {
    const FingerCapsule& finger = fingers[static_cast<size_t>(f)];
    // A finger without its first joint is skipped, and its four slots keep their earlier values,
    // or zero if they were never written.
    if (!finger.k0) continue;
    // Four slots per finger: finger 2 fills slots 8 to 11. The scaled radius is stored only in the
    // w of the first slot.
    const auto slot = static_cast<size_t>(4 * f);
    const engine::Vector3 p0 = finger.k0->position();
    _capsules[slot] = engine::Vector4(p0.x, p0.y, p0.z, s * finger.radius);
    // A missing joint takes the position of the one before it, so the chain shrinks to a point
    // there and stays defined. Without k2 the tip offset is unused, as it is given in k2's space.
    const engine::Vector3 p1 = finger.k1 ? finger.k1->position() : p0;
    _capsules[slot + 1] = engine::Vector4(p1.x, p1.y, p1.z, 0.0f);
    const engine::Vector3 p2 = finger.k2 ? finger.k2->position() : p1;
    _capsules[slot + 2] = engine::Vector4(p2.x, p2.y, p2.z, 0.0f);
    const engine::Vector3 tip = finger.k2 ? finger.k2->TransformPoint(finger.fingerTipOffset) : p2;
    _capsules[slot + 3] = engine::Vector4(tip.x, tip.y, tip.z, 0.0f);
  }
  // Sends all 20 slots every time, however many fingers are set up, so the array length does not
  // vary.
  engine::Shader::SetGlobalVectorArray(fingerCapsulesId(), _capsules);
}

}  // namespace game
