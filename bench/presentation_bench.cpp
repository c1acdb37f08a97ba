// The presentation's per-frame work in steady frames. Each case reports "allocs per iteration",
// which stays at none, beside its cost.
//
// Screen fade: the late step choosing among 32 listed requests (some with audio and memory
// flags, their opacities moving every step), and for reference a whole frame with the fade on
// the main camera, whose render draws its triangle, against the same frame without a request.
//
// Lighting: a frame of a blend between two lighting areas (fog ramp, sky, sun, ambient light
// and post-processing), after a first blend has made the materials and targets blends reuse.
//
// Headset roll: a frame of the roll correction turning 1,000 live particles while the head
// rolls.
//
// Shader globals: a frame of the global writers (blue noise and frame number, the camera values,
// the sun's shadow map, a five-finger hand) and the fog ramp's publication.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/texture_2d.h"
#include "game/core/options/options_test_support.h"
#include "game/presentation/effects/combined_fade.h"
#include "game/presentation/effects/shader_globals.h"
#include "game/presentation/environment/environment_lighting_manager.h"
#include "game/presentation/post_process/hmd_roll_tracker.h"
#include "tests/support/allocation_counter.h"

namespace {

using game::CombinedFade;

// The count covers everything since the counter was constructed, so callers construct it right
// before the timed loop and report right after it, ahead of World::Reset. The figure is divided by
// the iterations: one stray allocation in 1,000 iterations reads 0.001, not 0.
void ReportAllocations(benchmark::State& state, const aerie::testing::AllocationCounter& timed) {
  state.counters["allocs per iteration"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
}

void Frame() { engine::World::Current().RunFrame(); }

// ---------------------------------------------------------------------------------------------
// Screen fade
// ---------------------------------------------------------------------------------------------

constexpr int kFadeRequests = 32;

// The object is active from the start, so the camera and the main camera tag go on before
// CombinedFade, which then finds both in place.
CombinedFade* MakeFadeCamera() {
  engine::GameObject* go = engine::GameObject::Create("rig camera");
  go->AddComponent<engine::Camera>();
  go->SetTag(engine::Camera::kMainCameraTag);
  return go->AddComponent<CombinedFade>();
}

// Request i gets opacity i/32, from 0 up to 31/32 = 0.96875. The three flags fall on every 8th,
// 5th and 7th request (4, 7 and 5 of the 32), so they mostly land on different ones; request 0 has
// all three and request 31, the most opaque, has none. The returned references keep the requests
// alive while the caller holds them, and let it change a request already listed.
std::vector<CombinedFade::FadeRef> ListRequests() {
  std::vector<CombinedFade::FadeRef> held;
  for (int i = 0; i < kFadeRequests; ++i) {
    // The cast comes before the division: in integers i / 32 would be 0 for all 32 requests.
    const float opacity = static_cast<float>(i) / kFadeRequests;
    held.push_back(std::make_shared<CombinedFade::FadeInstanceData>(1e9f, opacity, engine::Color(0, 0, 0, 1),
                                                                    i % 8 == 0, i % 5 == 0, i % 7 == 0));
    CombinedFade::AddFade(held.back());
  }
  return held;
}

void BM_FadeLateStep32Requests(benchmark::State& state) {
  engine::World::Reset();
  CombinedFade* fade = MakeFadeCamera();
  std::vector<CombinedFade::FadeRef> held = ListRequests();
  // One whole frame runs before the count starts, which keeps first-frame work out of the figures.
  Frame();
  int step = 0;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    // One request changes per step, and the opacity climbs from 0 to 0.99 and starts over: step 99
    // gives request 3 the value 0.99, step 100 gives request 4 the value 0. The pattern repeats
    // after 800 steps, so the choice is made over changing values.
    held[static_cast<size_t>(step % kFadeRequests)]->opacity = static_cast<float>(step % 100) * 0.01f;
    ++step;
    // Called directly instead of through Frame(), so that only the late step is timed, without the
    // rest of the frame or its render.
    fade->UpdateFade();
    benchmark::DoNotOptimize(CombinedFade::FadeOpacity);
  }
  ReportAllocations(state, timed);
  // Evidence that the load was the intended one: a figure below 32 would mean requests had left
  // the list during the run.
  state.counters["requests listed"] = static_cast<double>(CombinedFade::fades.size());
  engine::World::Reset();
}
BENCHMARK(BM_FadeLateStep32Requests);

// Shared by the two whole-frame cases, which differ only in the listed requests. The opacities
// stay as ListRequests set them, unlike in the late step case.
void FadeFrame(benchmark::State& state, bool withRequests) {
  engine::World::Reset();
  MakeFadeCamera();
  // Declared outside the condition so that the references last through the timed loop.
  std::vector<CombinedFade::FadeRef> held;
  if (withRequests) held = ListRequests();
  for (int i = 0; i < 10; ++i) Frame();
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) Frame();
  ReportAllocations(state, timed);
  engine::World::Reset();
}

void BM_FrameWithFade32Requests(benchmark::State& state) { FadeFrame(state, true); }
BENCHMARK(BM_FrameWithFade32Requests);

// The camera still carries its CombinedFade here, so the difference between the two cases is the
// cost of the requests, not of having the component.
void BM_FrameWithFadeAndNoRequest(benchmark::State& state) { FadeFrame(state, false); }
BENCHMARK(BM_FrameWithFadeAndNoRequest);

// ---------------------------------------------------------------------------------------------
// Lighting blend
// ---------------------------------------------------------------------------------------------

using game::EnvironmentLightingManager;
using game::EnvironmentLightingVolume;

engine::Light* MakeSun(const std::string& name, float intensity, float yaw) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
  auto* light = go->AddComponent<engine::Light>();
  light->SetIntensity(intensity);
  return light;
}

// The area is returned inactive so that its fields are complete before the caller activates it;
// its sun and post-processing volume are separate, active objects. Intensity sets the sun, the
// sky's exposure and the ambient light alike, and priority also turns the sun (0 gives 0 degrees,
// 1 gives 30), so two areas with different arguments differ in all that is blended. Both ramp keys
// have the same colour, which makes the fog uniform.
EnvironmentLightingVolume* MakeArea(const std::string& name, float priority, float intensity, engine::Color fog) {
  engine::GameObject* go = engine::GameObject::CreateInactive(name);
  auto* v = go->AddComponent<EnvironmentLightingVolume>();
  v->_priority = priority;
  v->_mainLight = MakeSun(name + " sun", intensity, priority * 30.0f);
  auto* sky = new engine::Material();
  sky->SetFloat("_Exposure", intensity);
  v->_skybox = sky;
  v->_fogRamp.SetKeys({{fog, 0.0f}, {fog, 1.0f}}, {});
  v->_ambientIntensity = intensity;
  v->_post = engine::GameObject::Create(name + " post")->AddComponent<engine::PostProcessVolume>();
  v->_transitionTime = 1.0f;
  return v;
}

void BM_LightingBlendFrameAfterTheFirstBlend(benchmark::State& state) {
  engine::World::Reset();
  // Runs frames until both fade times are negative, the state without a current or a waiting
  // blend. The limit of 400 frames keeps a blend that does not end from hanging the benchmark.
  auto settle = [] {
    for (int i = 0; i < 400 && (EnvironmentLightingManager::fadeTime() >= 0.0f ||
                                EnvironmentLightingManager::nextFadeTime() >= 0.0f);
         ++i) {
      Frame();
    }
  };
  EnvironmentLightingVolume* day = MakeArea("day", 0, 1.0f, {1, 0, 0, 1});
  EnvironmentLightingVolume* grove = MakeArea("grove", 1, 0.5f, {0, 0, 1, 1});
  day->gameObject()->SetActive(true);
  settle();
  grove->gameObject()->SetActive(true);  // the first blend makes what later blends reuse
  settle();
  grove->gameObject()->SetActive(false);  // and back to the day
  settle();
  // The measured blend, into the grove again, lasts for the whole run.
  grove->_transitionTime = 1e6f;
  // The long transition time was set while the grove was inactive, so the blend has it from its
  // first frame.
  grove->gameObject()->SetActive(true);
  for (int i = 0; i < 10; ++i) Frame();
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) Frame();
  ReportAllocations(state, timed);
  // Read before the World is reset. A 0 here means the blend ended within the run, and the average
  // then includes frames without one.
  state.counters["still blending"] = EnvironmentLightingManager::fadeTime() >= 0.0f ? 1.0 : 0.0;
  engine::World::Reset();
}
BENCHMARK(BM_LightingBlendFrameAfterTheFirstBlend);

// ---------------------------------------------------------------------------------------------
// Headset roll
// ---------------------------------------------------------------------------------------------

void BM_RollCorrectionFrame1000Particles(benchmark::State& state) {
  engine::World::Reset();
  engine::GameObject* head = engine::GameObject::Create("head");
  head->SetTag(engine::Camera::kMainCameraTag);
  head->AddComponent<engine::Camera>();
  // Inactive until the particle settings and the correction's flag are set, so that neither
  // component wakes with defaults.
  engine::GameObject* go = engine::GameObject::CreateInactive("sparks");
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  // With this lifetime and an emission rate of 0, particles neither expire nor arrive during the
  // run: the 1,000 emitted below, exactly the maximum, remain the load.
  ps->startLifetime = 1e9f;
  ps->maxParticles = 1000;
  ps->rateOverTime = 0.0f;
  go->AddComponent<game::ParticleSystemHMDRollCorrection>()->correctInitialRotation = true;
  go->SetActive(true);
  ps->Emit(1000);
  game::HMDRollTracker::Init();
  float roll = 0.0f;
  // The head turns before each frame, so the correction has a new roll to work on every time.
  // Steps of 1.5 degrees make a full turn in 240 frames; 358.5 + 1.5 reaches 360 and wraps to 0,
  // keeping the angle below 360 however long the run is.
  auto frame = [&] {
    roll += 1.5f;
    if (roll >= 360.0f) roll -= 360.0f;
    head->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, roll));
    Frame();
  };
  for (int i = 0; i < 20; ++i) frame();
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) frame();
  ReportAllocations(state, timed);
  // Shows that the cost belongs to 1,000 particles; a lower figure would mean some were lost on
  // the way.
  state.counters["particles"] = static_cast<double>(ps->particleCount());
  engine::World::Reset();
}
BENCHMARK(BM_RollCorrectionFrame1000Particles);

// ---------------------------------------------------------------------------------------------
// Shader globals
// ---------------------------------------------------------------------------------------------

void BM_GlobalWritersFrame(benchmark::State& state) {
  engine::World::Reset();
  // The options are defined before any component exists, so one that reads the quality on waking
  // finds this case's value.
  auto defs = game::testing::PlainDefinitions();
  defs[game::Options::FX_QUALITY] = game::testing::Slider(0, 3, 2);
  game::Options::SetDefinitions(game::testing::MakeDefinitions(defs));

  engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
  // Inactive while the noise textures are added, so the helper wakes with all four.
  engine::GameObject* rig = engine::GameObject::CreateInactive("rig");
  auto* helper = rig->AddComponent<game::DkqShaderEffectsHelper>();
  for (int i = 0; i < 4; ++i) helper->blueNoise64.emplace_back(new engine::Texture2D(64, 64));
  rig->SetActive(true);

  engine::GameObject* sun = engine::GameObject::CreateInactive("sun");
  sun->AddComponent<engine::Light>()->SetShadows(engine::LightShadows::Soft);
  sun->AddComponent<game::SetShadowMapAsGlobalTexture>();
  sun->SetActive(true);

  // Unlike the rig and the sun, the hand is active at once and gets its fingers afterwards; they
  // are complete before the first frame runs.
  auto* hand = engine::GameObject::Create("hand")->AddComponent<game::ShaderHandPos>();
  for (int f = 0; f < game::ShaderHandPos::kFingers; ++f) {
    game::ShaderHandPos::FingerCapsule finger;
    finger.radius = 0.01f;
    finger.k0 = engine::GameObject::Create("k0")->transform();
    finger.k1 = engine::GameObject::Create("k1")->transform();
    finger.k2 = engine::GameObject::Create("k2")->transform();
    hand->fingers.push_back(finger);
  }
  auto* ramp = new engine::Texture2D(64, 1);

  for (int i = 0; i < 20; ++i) Frame();
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    // No lighting area exists in this case, so the ramp is published by hand, once ahead of each
    // frame.
    game::DkqFog::SetFogTexture(ramp);
    Frame();
  }
  ReportAllocations(state, timed);
  engine::World::Reset();
}
BENCHMARK(BM_GlobalWritersFrame);

}  // namespace
