/*
 * Drives the lighting manager through a real engine world, frame by frame, and checks what reaches
 * the render settings, the global shader values and the lights themselves. Enabling or disabling a
 * volume makes the manager choose the settings to apply and hold them as a pending request; the
 * next frame turns that request into a running blend, and later frames carry it to its end. The
 * tests therefore read `nextSettings` and `nextFadeTime` before a frame has run, and
 * `currentSettings` and `fadeTime` after it. A negative fade time means idle, while zero still
 * means a blend that has to end. The manager is reached through static calls, so each test begins
 * and finishes with a world reset.
 */
#include "game/presentation/environment/environment_lighting_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/render/texture_2d.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/updater/expensive_operation_manager.h"

namespace game {
namespace {

using Manager = EnvironmentLightingManager;
using Settings = EnvironmentLightingManager::EnvironmentLightingSettings;

// Shared set-up and builders for the tests. The world and `LoadingScreen::startFrame` are global
// state, so both are put back before and after each test; otherwise volumes or a showing loading
// screen would leak from one test into the next.
class EnvironmentLightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Reset();
    // INT_MAX is a frame number the tests never reach, so no loading screen counts as showing and
    // blends run for their full time.
    LoadingScreen::startFrame = INT_MAX;
  }
  void TearDown() override {
    LoadingScreen::startFrame = INT_MAX;
    engine::World::Reset();
  }

  void Frame() { engine::World::Current().RunFrame(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until no blend runs and nothing is pending (at most `limit`); the count.
  int FramesUntilSettled(int limit = 1000) {
    int n = 0;
    // Both times have to be negative: a blend can be running while another request waits, and a
    // time of 0 is still a blend to finish. `limit` keeps a blend that never ends from hanging the
    // test run.
    while ((Manager::fadeTime() >= 0.0f || Manager::nextFadeTime() >= 0.0f) && n < limit) {
      Frame();
      ++n;
    }
    return n;
  }

  engine::Light* MakeLight(const std::string& name, engine::Color color, float intensity, float yaw) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    auto* light = go->AddComponent<engine::Light>();
    light->SetType(engine::LightType::Directional);
    light->SetColor(color);
    light->SetIntensity(intensity);
    return light;
  }

  // A volume, enabled unless asked otherwise; sun only by default (no sky, no fog colours).
  EnvironmentLightingVolume* MakeVolume(const std::string& name, float priority, engine::Light* sun,
                                        float transition = 1.0f, bool enable = true) {
    // The object is created inactive so that the fields are filled in before the volume is
    // enabled. On an active object the volume would be enabled with its default values, and the
    // manager would choose by those.
    engine::GameObject* go = engine::GameObject::CreateInactive(name);
    auto* v = go->AddComponent<EnvironmentLightingVolume>();
    v->_priority = priority;
    v->_mainLight = sun;
    // With the ramp off, a volume with a null `sun` has nothing to apply and is not valid; tests
    // that pass nullptr and enable the volume give it a sky or a ramp first, unless they want it
    // refused.
    v->_hasFogRamp = false;
    v->_transitionTime = transition;
    if (enable) go->SetActive(true);
    return v;
  }

  // The manager hands the fog ramp to shaders through global properties, so this and `FogRamp`
  // read what a shader would see: 1 or 0 for the switch, and the texture or null.
  static float UseFogRamp() { return engine::Shader::GetGlobalFloat(Manager::kUseFogRampName); }
  static engine::Texture* FogRamp() { return engine::Shader::GetGlobalTexture(Manager::kFogRampName); }
};

// ---------------------------------------------------------------------------------------------
// The settings' own operations

TEST_F(EnvironmentLightingTest, SettingsValidityAndEqualityCompareOnlySunSkyRampAndIntensity) {
  engine::Light* sun = MakeLight("sun", {1, 1, 1, 1}, 1, 0);
  engine::Light* otherSun = MakeLight("other sun", {1, 1, 1, 1}, 1, 0);
  auto* sky = new engine::Material();
  auto* otherSky = new engine::Material();
  auto* ramp = new engine::Texture2D(64, 1);
  auto* otherRamp = new engine::Texture2D(64, 1);
  engine::GameObject* postGo = engine::GameObject::Create("post");
  auto* post = postGo->AddComponent<engine::PostProcessVolume>();

  Settings base;
  base.mainLight = sun;
  base.skybox = sky;
  base.fogRamp = ramp;
  base.ambientIntensity = 1.0f;

  // One field change and whether the settings still count as equal afterwards. The lambdas capture
  // nothing, so they convert to the plain function pointer, and the objects they need come in as
  // arguments.
  struct Case {
    const char* what;
    void (*change)(Settings&, engine::Light*, engine::Material*, engine::Texture*, engine::PostProcessVolume*);
    bool equal;
  };
  // The intensity is compared exactly: 1.0001 against 1.0 already differs. A field added to the
  // comparison needs a row here, and one left out of it cannot trigger a blend by itself.
  const Case cases[] = {
      {"another sun", [](Settings& s, engine::Light* l, auto*, auto*, auto*) { s.mainLight = l; }, false},
      {"another sky", [](Settings& s, auto*, engine::Material* m, auto*, auto*) { s.skybox = m; }, false},
      {"another ramp", [](Settings& s, auto*, auto*, engine::Texture* t, auto*) { s.fogRamp = t; }, false},
      {"no ramp", [](Settings& s, auto*, auto*, auto*, auto*) { s.fogRamp = nullptr; }, false},
      {"intensity off by a little", [](Settings& s, auto*, auto*, auto*, auto*) { s.ambientIntensity = 1.0001f; },
       false},
      // Taken as equal as the comparison is defined: these never start a blend on their own.
      {"another priority", [](Settings& s, auto*, auto*, auto*, auto*) { s.priority = 9; }, true},
      {"another post volume", [](Settings& s, auto*, auto*, auto*, engine::PostProcessVolume* p) { s.post = p; }, true},
      {"another transition time", [](Settings& s, auto*, auto*, auto*, auto*) { s.transitionTime = 7; }, true},
      {"another ambient probe", [](Settings& s, auto*, auto*, auto*, auto*) { s.ambientProbe(1, 4) = 0.5f; }, true},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one change does not carry over into the next.
    Settings changed = base;
    c.change(changed, otherSun, otherSky, otherRamp, post);
    EXPECT_EQ(base.IsEqual(changed), c.equal) << c.what;
    // Compared in both directions, because a comparison that only looked at the parts set on one
    // side could pass the first check, for instance with a missing ramp.
    EXPECT_EQ(changed.IsEqual(base), c.equal) << c.what;
  }

  struct Validity {
    bool sun, sky, ramp, valid;
  };
  // Any one of sun, sky and ramp is enough; only settings with none of them are not valid.
  const Validity validity[] = {{false, false, false, false},
                               {true, false, false, true},
                               {false, true, false, true},
                               {false, false, true, true},
                               {true, true, true, true}};
  for (const Validity& v : validity) {
    Settings s;
    if (v.sun) s.mainLight = sun;
    if (v.sky) s.skybox = sky;
    if (v.ramp) s.fogRamp = ramp;
    EXPECT_EQ(s.IsValid(), v.valid) << v.sun << v.sky << v.ramp;
  }
  // A destroyed sun no longer counts.
  Settings onlySun;
  onlySun.mainLight = sun;
  // Done last, because `base` and the cases above use the same sun. The settings refer to the
  // light without keeping it alive, so validity can change with no write to the settings.
  engine::Object::DestroyImmediate(sun->gameObject());
  EXPECT_FALSE(onlySun.IsValid());
}

// Checks the interpolation at both ends and in the middle, then writes the middle value to a light
// and reads it back through the constructor that takes a light.
TEST_F(EnvironmentLightingTest, DirectionalLightSettingsLerpAndApply) {
  using D = Manager::DirectionalLightSettings;
  const D x({0, 0, 0, 1}, 0.0f, engine::Quaternion::Euler(0, 0, 0));
  const D y({1, 0.5f, 0, 1}, 2.0f, engine::Quaternion::Euler(0, 90, 0));
  struct Case {
    float a;
    float red, intensity, yaw;
  };
  // Halfway, red goes from 0 to 1 and gives 0.5, intensity from 0 to 2 gives 1, and yaw from 0 to
  // 90 degrees gives 45.
  const Case cases[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 45.0f}, {1.0f, 1.0f, 2.0f, 90.0f}};
  for (const Case& c : cases) {
    const D d = D::Lerp(x, y, c.a);
    EXPECT_NEAR(d.color.r, c.red, 1e-5f) << c.a;
    EXPECT_NEAR(d.intensity, c.intensity, 1e-5f) << c.a;
    // Angles get a wider tolerance than the other values because they come back from a quaternion
    // through a conversion to Euler angles.
    EXPECT_NEAR(d.rotation.eulerAngles().y, c.yaw, 1e-2f) << c.a;
  }
  engine::Light* light = MakeLight("target", {1, 1, 1, 1}, 1, 0);
  D::Lerp(x, y, 0.5f).Apply(*light);
  const D read(*light);
  EXPECT_NEAR(read.intensity, 1.0f, 1e-5f);
  // Green runs from 0 to 0.5, so halfway it is 0.25.
  EXPECT_NEAR(read.color.g, 0.25f, 1e-5f);
  EXPECT_NEAR(light->transform()->eulerAngles().y, 45.0f, 1e-2f);
}

// The order must be stable because the volume enabled later wins among equal priorities, which
// only works if equal volumes keep their order of registration.
TEST_F(EnvironmentLightingTest, SortByPriorityIsStableAscending) {
  struct Case {
    std::vector<float> priorities;
    std::vector<int> order;  // indices into the registration order
  };
  // For priorities 5, 1, 5, 1 the two ones come first in their original order, indices 1 and 3,
  // and then the two fives, indices 0 and 2. Negative and fractional priorities are ordinary
  // values.
  const Case cases[] = {
      {{}, {}},
      {{3}, {0}},
      {{2, 1, 0}, {2, 1, 0}},
      {{1, 1, 1}, {0, 1, 2}},
      {{5, 1, 5, 1}, {1, 3, 0, 2}},
      {{0, -1, 0.5f, -1}, {1, 3, 0, 2}},
  };
  for (const Case& c : cases) {
    std::vector<EnvironmentLightingVolume*> made;
    // Left disabled, so the manager never takes these volumes in and the missing sun does not
    // matter; only the sort itself is tested.
    for (float p : c.priorities) made.push_back(MakeVolume("v", p, nullptr, 1, false));
    std::vector<EnvironmentLightingVolume*> list = made;
    Manager::SortByPriority(list);
    std::vector<int> got;
    for (EnvironmentLightingVolume* v : list) {
      // The volumes all share one name, so each is traced back to its place in the registration
      // order by its address.
      for (size_t i = 0; i < made.size(); ++i) {
        if (made[i] == v) got.push_back(static_cast<int>(i));
      }
    }
    EXPECT_EQ(got, c.order) << ::testing::PrintToString(c.priorities);
  }
}

// ---------------------------------------------------------------------------------------------
// Choosing the area and the duration

TEST_F(EnvironmentLightingTest, WhichVolumeAppliesAndHowLongTheChangeTakes) {
  engine::Light* a = MakeLight("a", {1, 0, 0, 1}, 1, 0);
  engine::Light* b = MakeLight("b", {0, 1, 0, 1}, 1, 0);

  // Equal priorities: the volume enabled later applies.
  MakeVolume("first", 1, a, 2.0f);
  MakeVolume("second", 1, b, 2.0f);
  // Read before any frame has run: the choice is made while the volume is being enabled, and only
  // the blend waits for a frame.
  EXPECT_EQ(Manager::nextSettings().mainLight.Get(), b);
  FramesUntilSettled();
  EXPECT_EQ(Manager::currentSettings().mainLight.Get(), b);

  // A higher volume brings its own time; disabling it hands over with the outgoing one's.
  engine::Light* c = MakeLight("c", {0, 0, 1, 1}, 1, 0);
  EnvironmentLightingVolume* high = MakeVolume("high", 5, c, 4.0f);
  EXPECT_EQ(Manager::nextFadeTime(), 4.0f) << "a higher area blends with its own time";
  FramesUntilSettled();
  // The volume left on top asks for 2 seconds itself, so the 4 expected below can only come from
  // the volume being switched off.
  high->gameObject()->SetActive(false);
  EXPECT_EQ(Manager::nextSettings().mainLight.Get(), b);
  EXPECT_EQ(Manager::nextFadeTime(), 4.0f) << "a lower area takes the outgoing area's time";
}

// Enabling the higher volume files a request, and disabling it leads back to the settings already
// applied. The request then has to be dropped, or the next frame would blend from the base area to
// itself.
TEST_F(EnvironmentLightingTest, EnablingAndDisablingBeforeTheNextFrameChangesNothing) {
  engine::Light* a = MakeLight("a", {1, 0, 0, 1}, 1, 0);
  engine::Light* b = MakeLight("b", {0, 1, 0, 1}, 1, 0);
  MakeVolume("base", 0, a);
  FramesUntilSettled();
  const int started = Manager::blendsStarted();

  EnvironmentLightingVolume* high = MakeVolume("high", 3, b);
  high->gameObject()->SetActive(false);
  EXPECT_EQ(Manager::nextFadeTime(), -1.0f);
  Frames(3);
  EXPECT_EQ(Manager::blendsStarted(), started);
  EXPECT_EQ(Manager::currentSettings().mainLight.Get(), a);
}

// ---------------------------------------------------------------------------------------------
// Blend timing

TEST_F(EnvironmentLightingTest, TransitionTimesOfZeroOrBelowEndOneFrameAfterTheStart) {
  struct Case {
    float transition;
    bool warns;
  };
  // Zero is a legal way to ask for an instant change and gives no warning. Anything below it,
  // however small, is raised to 0 with a warning.
  const Case cases[] = {{0.0f, false}, {-2.0f, true}, {-0.001f, true}};
  for (const Case& c : cases) {
    // Each case gets an empty world, so that volumes of the previous case cannot compete with the
    // new ones.
    engine::World::Reset();
    engine::Light* a = MakeLight("a", {1, 0, 0, 1}, 1, 0);
    engine::Light* b = MakeLight("b", {0, 1, 0, 2}, 3, 90);
    MakeVolume("base", 0, a, c.transition);
    FramesUntilSettled();
    // The capture is made only after the base volume, which has the same transition time, so the
    // warning looked for is the one of the second volume.
    engine::LogCapture log;
    MakeVolume("next", 1, b, c.transition);
    EXPECT_EQ(Manager::nextFadeTime(), 0.0f) << c.transition;
    EXPECT_EQ(log.Contains(engine::LogType::Warning, "transition time"), c.warns) << c.transition;

    Frame();  // the blend starts
    // A zero-length blend still takes a frame to start and a frame to end, and between them
    // `fadeTime` is 0 rather than -1. Code that tests for a running blend has to use `>= 0`, not
    // `> 0`.
    EXPECT_EQ(Manager::fadeTime(), 0.0f) << c.transition;
    Frame();  // and ends
    EXPECT_EQ(Manager::fadeTime(), -1.0f) << c.transition;
    ASSERT_NE(engine::RenderSettings::sun(), nullptr);
    EXPECT_FLOAT_EQ(engine::RenderSettings::sun()->intensity(), 3.0f) << c.transition;
  }
}

// Follows one sun blend from its start to its clean-up. The manager moves a clone of the old sun
// towards the values of the new one, so neither area's own light is altered by the blend.
TEST_F(EnvironmentLightingTest, ASunBlendRunsOnItsTimeThroughAClone) {
  engine::Light* a = MakeLight("a", {1, 0, 0, 1}, 1, 0);
  engine::Light* b = MakeLight("b", {0, 1, 0, 1}, 3, 90);
  a->gameObject()->AddComponent<MainLight>();
  ASSERT_EQ(MainLight::instance.Get(), a->gameObject()->GetComponent<MainLight>());
  MakeVolume("base", 0, a);
  FramesUntilSettled();
  // With no earlier sun to blend from, the area's own light becomes the scene's sun directly; a
  // clone appears only with the second area.
  EXPECT_EQ(engine::RenderSettings::sun(), a);

  MakeVolume("next", 1, b, 1.0f);
  Frame();
  Manager* manager = Manager::instance();
  engine::Light* clone = manager->blendMainLight();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(engine::RenderSettings::sun(), clone);
  EXPECT_FALSE(a->gameObject()->activeSelf()) << "the light it was cloned from is switched off";
  ASSERT_NE(MainLight::instance.Get(), nullptr);
  EXPECT_EQ(MainLight::instance->gameObject(), clone->gameObject()) << "the sun direction follows the blending clone";
  EXPECT_EQ(ExpensiveOperationManager::TotalExpense(), Manager::kExpense);

  const float start = engine::Time::realtimeSinceStartup();
  // 36 frames at 72 a second are 0.5 s of a 1 s blend, so the intensity on its way from 1 to 3
  // should be near 2. The bounds leave room for the exact frame on which the blend started.
  Frames(36);  // half of the time at 72 frames a second
  EXPECT_GE(Manager::fadeTime(), 0.0f);
  EXPECT_GT(clone->intensity(), 1.5f);
  EXPECT_LT(clone->intensity(), 2.5f);
  const int rest = FramesUntilSettled();
  // The allowed error is two and a half frames, about 0.035 s, since a blend can only start and
  // end on whole frames.
  EXPECT_NEAR(engine::Time::realtimeSinceStartup() - start, 1.0f, 2.5f / 72.0f) << rest;
  EXPECT_FLOAT_EQ(clone->intensity(), 3.0f);
  EXPECT_NEAR(clone->transform()->eulerAngles().y, 90.0f, 1e-2f);
  EXPECT_EQ(ExpensiveOperationManager::TotalExpense(), Manager::kExpense) << "a last single-frame expense";
  Frames(2);
  EXPECT_EQ(ExpensiveOperationManager::TotalExpense(), 0.0f) << "the long-running expense ends with the blend";
  EXPECT_TRUE(b->gameObject()->activeSelf()) << "the area's own light only supplies values";
}

// There is a single pending slot: a newer request replaces the waiting one, and the running blend
// is left to finish first.
TEST_F(EnvironmentLightingTest, RequestsDuringABlendWaitAndOnlyTheLastCounts) {
  engine::Light* a = MakeLight("a", {1, 0, 0, 1}, 1, 0);
  engine::Light* b = MakeLight("b", {0, 1, 0, 1}, 2, 0);
  engine::Light* c = MakeLight("c", {0, 0, 1, 1}, 3, 0);
  engine::Light* d = MakeLight("d", {0, 0, 1, 1}, 4, 0);
  MakeVolume("base", 0, a);
  FramesUntilSettled();
  MakeVolume("b", 1, b, 1.0f);
  Frame();
  ASSERT_GE(Manager::fadeTime(), 0.0f);
  MakeVolume("c", 2, c, 0.5f);
  MakeVolume("d", 3, d, 0.25f);
  // Ten frames are about 0.14 s, far less than the 1 s of the running blend, so it must still be
  // under way.
  Frames(10);
  EXPECT_EQ(Manager::currentSettings().mainLight.Get(), b) << "the running blend is not cut short";
  while (Manager::fadeTime() >= 0.0f) Frame();
  // The request for `c` was overwritten by `d` and never starts.
  EXPECT_EQ(Manager::nextSettings().mainLight.Get(), d);
  Frame();
  EXPECT_EQ(Manager::currentSettings().mainLight.Get(), d) << "the frame after the blend, the last request starts";
  // `fadeTime` holds the length of the running blend, here the 0.25 s of `d`, and not the time
  // that has passed.
  EXPECT_EQ(Manager::fadeTime(), 0.25f);
}

// Behind a loading screen the change cannot be seen, so the blend jumps to its final values
// instead of using up its time.
TEST_F(EnvironmentLightingTest, AShowingLoadingScreenFinishesTheBlendAtOnce) {
  engine::Light* a = MakeLight("a", {1, 0, 0, 1}, 1, 0);
  engine::Light* b = MakeLight("b", {0, 1, 0, 1}, 3, 0);
  MakeVolume("base", 0, a);
  FramesUntilSettled();
  MakeVolume("next", 1, b, 10.0f);
  // Five frames are about 0.07 s of a 10 s blend, so an intensity of 3 after the next frame can
  // only come from the early finish.
  Frames(5);
  ASSERT_GE(Manager::fadeTime(), 0.0f);
  LoadingScreen::startFrame = engine::Time::frameCount();
  Frame();
  EXPECT_EQ(Manager::fadeTime(), -1.0f);
  EXPECT_FLOAT_EQ(engine::RenderSettings::sun()->intensity(), 3.0f);
}

// ---------------------------------------------------------------------------------------------
// Fog, sky and what a new area without them keeps

TEST_F(EnvironmentLightingTest, FogRampBlendsThroughATemporaryAndEndsOnTheNewRamp) {
  engine::World::Reset();
  // Builds a volume whose only part is a fog ramp, which is enough to make it valid. The gradient
  // and the flag are set while the object is inactive, and both keys have the same colour, so each
  // ramp is uniform.
  auto makeFog = [&](const std::string& name, float priority, engine::Color color) {
    EnvironmentLightingVolume* v = MakeVolume(name, priority, nullptr, 0.5f, false);
    v->_hasFogRamp = true;
    v->_fogRamp.SetKeys({{color, 0.0f}, {color, 1.0f}}, {});
    v->gameObject()->SetActive(true);
    return v;
  };
  EnvironmentLightingVolume* day = makeFog("day", 0, {1, 0, 0, 1});
  FramesUntilSettled();
  ASSERT_NE(day->fogRampTexture(), nullptr);
  EXPECT_EQ(day->fogRampTexture()->width(), 64);
  EXPECT_EQ(day->fogRampTexture()->height(), 1);
  EXPECT_FALSE(day->fogRampTexture()->mipChain());
  EXPECT_EQ(FogRamp(), day->fogRampTexture()) << "with no ramp set yet the first one is set at once";
  EXPECT_EQ(UseFogRamp(), 1.0f);

  EnvironmentLightingVolume* grove = makeFog("grove", 1, {0, 0, 1, 1});
  // The first frame starts the blend and the second advances it. The whole blend takes 0.5 s, or
  // 36 frames, so the temporary texture must still be in use at the checks below.
  Frame();
  Frame();
  EXPECT_NE(FogRamp(), grove->fogRampTexture());
  EXPECT_NE(dynamic_cast<engine::RenderTexture*>(FogRamp()), nullptr) << "the blend target is the ramp meanwhile";
  EXPECT_EQ(engine::RenderTexture::outstandingTemporaryCount(), 1);
  FramesUntilSettled();
  EXPECT_EQ(FogRamp(), grove->fogRampTexture());
  EXPECT_EQ(UseFogRamp(), 1.0f);
  // The temporary texture has to be released when the blend ends; a count that stays at 1 would
  // mean one leaked texture for every change of area.
  EXPECT_EQ(engine::RenderTexture::outstandingTemporaryCount(), 0);

  // The last volume gone: no sun, no ramp; the kept settings make re-enabling it a no-op.
  day->gameObject()->SetActive(false);
  // No frame runs before the checks below: the ramp and the sun are cleared by the disabling
  // itself, not by a blend.
  grove->gameObject()->SetActive(false);
  EXPECT_EQ(FogRamp(), nullptr);
  EXPECT_EQ(UseFogRamp(), 0.0f);
  EXPECT_EQ(engine::RenderSettings::sun(), nullptr);
  const int started = Manager::blendsStarted();
  grove->gameObject()->SetActive(true);
  Frames(3);
  EXPECT_EQ(Manager::blendsStarted(), started);
  EXPECT_EQ(UseFogRamp(), 0.0f);
}

// Parts that the new area lacks are filled in from the settings applied before. The base area sets
// sun, sky and ramp, and the second one brings only a sky and an ambient intensity.
TEST_F(EnvironmentLightingTest, ANewAreaWithoutSomePartKeepsThePreviousOne) {
  engine::Light* sun = MakeLight("sun", {1, 0, 0, 1}, 1, 0);
  auto* sky = new engine::Material();
  sky->SetTexture("_Tex", nullptr);
  // 0.1 s is about seven frames at 72 a second: long enough to look into the middle of the blend
  // and short enough to settle quickly.
  EnvironmentLightingVolume* base = MakeVolume("base", 0, sun, 0.1f, false);
  base->_skybox = sky;
  base->_hasFogRamp = true;
  base->gameObject()->SetActive(true);
  FramesUntilSettled();
  engine::Texture* ramp = FogRamp();
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(engine::RenderSettings::skybox(), sky);

  // An area with only a sky of its own: the sun and the ramp stay.
  auto* duskSky = new engine::Material();
  duskSky->SetFloat("_Exposure", 2.0f);
  EnvironmentLightingVolume* dusk = MakeVolume("dusk", 1, nullptr, 0.1f, false);
  dusk->_skybox = duskSky;
  dusk->_ambientIntensity = 0.25f;
  dusk->gameObject()->SetActive(true);
  Frame();
  Frame();
  Manager* manager = Manager::instance();
  ASSERT_NE(manager->blendMaterial(), nullptr);
  EXPECT_EQ(engine::RenderSettings::skybox(), manager->blendMaterial()) << "the sky blends through its own copy";
  EXPECT_TRUE(manager->blendMaterial()->IsKeywordEnabled("PS_BLEND_CUBE"));
  // Four frames after the request, about three of the seven frames of the blend have passed, so
  // `_TexBlend` has to lie strictly between 0 and 1.
  Frames(2);
  const float texBlend = manager->blendMaterial()->GetFloat("_TexBlend");
  EXPECT_GT(texBlend, 0.0f) << "the sky runs from the previous cube towards the new one";
  EXPECT_LT(texBlend, 1.0f);
  FramesUntilSettled();
  EXPECT_EQ(Manager::currentSettings().fogRamp.Get(), ramp) << "no ramp: the previous one stays";
  EXPECT_EQ(FogRamp(), ramp);
  EXPECT_EQ(engine::RenderSettings::sun(), sun) << "no sun: the previous one stays the scene's";
  // Once the blend is over, the area's own material replaces the manager's copy as the scene's
  // sky.
  EXPECT_EQ(engine::RenderSettings::skybox(), duskSky);
  EXPECT_FLOAT_EQ(engine::RenderSettings::ambientIntensity(), 0.25f);
}

// The post volumes fade along with the lighting blend: the incoming weight rises to 1 and the
// outgoing one falls to 0, after which its object is switched off.
TEST_F(EnvironmentLightingTest, PostProcessVolumesBlendInAndOut) {
  engine::Light* sun = MakeLight("sun", {1, 1, 1, 1}, 1, 0);
  auto makePost = [](const char* name, float priority) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* p = go->AddComponent<engine::PostProcessVolume>();
    p->SetPriority(priority);
    return p;
  };
  engine::PostProcessVolume* dayPost = makePost("day post", 0);
  engine::PostProcessVolume* grovePost = makePost("grove post", 1);
  EnvironmentLightingVolume* day = MakeVolume("day", 0, sun, 1.0f, false);
  day->_post = dayPost;
  day->gameObject()->SetActive(true);
  FramesUntilSettled();
  EXPECT_EQ(dayPost->weight(), 1.0f);

  // Both areas share the sun, and a different post volume does not make settings unequal. Without
  // the changed ambient intensity no blend would start and the new post volume would never fade
  // in.
  EnvironmentLightingVolume* grove = MakeVolume("grove", 1, sun, 1.0f, false);
  grove->_post = grovePost;
  grove->_ambientIntensity = 0.5f;  // otherwise equal to the day's settings
  grove->gameObject()->SetActive(true);
  // One frame starts the blend and 36 more are half of its 1 s, so the weight should be near 0.5.
  Frames(37);
  EXPECT_GT(grovePost->weight(), 0.2f);
  EXPECT_LT(grovePost->weight(), 0.8f);
  FramesUntilSettled();
  EXPECT_EQ(grovePost->weight(), 1.0f);
  EXPECT_EQ(dayPost->weight(), 0.0f);
  EXPECT_FALSE(dayPost->gameObject()->activeSelf());
}

// ---------------------------------------------------------------------------------------------
// Bad input and the manager's life

TEST_F(EnvironmentLightingTest, AVolumeThatIsNotValidIsIgnoredWithOneWarningNamingIt) {
  engine::LogCapture log;
  EnvironmentLightingVolume* empty = MakeVolume("Empty Area", 4, nullptr, 1.0f, false);
  // Enabled three times over to show that the warning comes once for the volume and not once for
  // each enabling.
  for (int i = 0; i < 3; ++i) {
    empty->gameObject()->SetActive(true);
    empty->gameObject()->SetActive(false);
  }
  EXPECT_TRUE(Manager::volumes().empty());
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Empty Area"));
}

// The first call to `instance` creates the manager on an object of its own, and later calls return
// the same one.
TEST_F(EnvironmentLightingTest, TheManagerIsMadeOnceAndKeptUntilTheQuit) {
  Manager* made = Manager::instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "SingletonEnvironmentLightingManager");
  EXPECT_EQ(made->transform()->position().y, -10000.0f);
  EXPECT_TRUE(made->gameObject()->keepAcrossLoads());
  EXPECT_EQ(Manager::instance(), made);

  // Held through a Ref, which reads as null once the object is destroyed; a raw pointer could not
  // be checked after that.
  engine::Ref<engine::GameObject> second = engine::GameObject::Create("second");
  second->AddComponent<Manager>();
  // The duplicate's object is looked at only after a frame, which gives its removal time to take
  // effect.
  Frame();
  EXPECT_EQ(second.Get(), nullptr) << "a second manager removes its own object";
  EXPECT_EQ(Manager::instance(), made);
}

// Quitting destroys the volumes while they are enabled. Their going away must not create a new
// manager or log an error, and the static calls must still answer, with -1 for the pending time.
TEST_F(EnvironmentLightingTest, AfterTheQuitThereIsNoManagerAndVolumeChangesAreIgnored) {
  engine::Light* a = MakeLight("a", {1, 0, 0, 1}, 1, 0);
  engine::Ref<EnvironmentLightingVolume> area = MakeVolume("area", 0, a);
  FramesUntilSettled();
  ASSERT_NE(Manager::instance(), nullptr);
  engine::LogCapture log;
  engine::World::Current().Quit();
  EXPECT_EQ(Manager::instance(), nullptr);
  EXPECT_EQ(area.Get(), nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0u);
  EXPECT_EQ(Manager::nextFadeTime(), -1.0f);
}

// Checks the set-up of the sky probe, its first render, and then the spacing of renders while a
// blend keeps asking for more.
TEST_F(EnvironmentLightingTest, TheSkyProbeRendersOnRequestAtLeastFiveFramesApart) {
  Manager* manager = Manager::instance();
  engine::ReflectionProbe* probe = manager->reflectionProbe();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->resolution(), 64);
  // An empty culling mask leaves all scene objects out, so that only the sky is captured.
  EXPECT_EQ(probe->cullingMask(), 0);
  EXPECT_EQ(probe->refreshMode(), engine::ReflectionProbeRefreshMode::ViaScripting);
  EXPECT_EQ(probe->timeSlicingMode(), engine::ReflectionProbeTimeSlicingMode::IndividualFaces);
  ASSERT_NE(manager->reflectionCubemap(), nullptr);
  EXPECT_EQ(manager->reflectionCubemap()->format(), engine::TextureFormat::RGBAHalf);

  // The first render, wanted from the start, ends with the cube map as the scene's reflection.
  int frames = 0;
  // The render is spread over several frames, so its result is awaited here; the limit of 30 ends
  // the loop if it never comes.
  while (engine::RenderSettings::customReflection() == nullptr && frames < 30) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(engine::RenderSettings::customReflection(), manager->reflectionCubemap());
  EXPECT_EQ(engine::RenderSettings::defaultReflectionMode(), engine::DefaultReflectionMode::Custom);
  EXPECT_EQ(probe->renderCount(), 1);
  const int finished = engine::Time::frameCount();

  // A sun blend asks for renders every frame; they still come one at a time, five frames apart.
  engine::Light* a = MakeLight("a", {1, 0, 0, 1}, 1, 0);
  engine::Light* b = MakeLight("b", {0, 1, 0, 1}, 3, 0);
  MakeVolume("base", 0, a);
  FramesUntilSettled();
  MakeVolume("next", 1, b, 1.0f);
  std::vector<int> starts;
  // Renders made while the base area settled are already counted here, so only new ones are
  // recorded below.
  int seen = probe->renderCount();
  // 80 frames cover the whole 1 s blend of 72 frames and a little more.
  for (int i = 0; i < 80; ++i) {
    Frame();
    if (probe->renderCount() != seen) {
      seen = probe->renderCount();
      starts.push_back(engine::Time::frameCount());
    }
  }
  ASSERT_GE(starts.size(), 2u);
  EXPECT_GE(starts[0] - finished, Manager::kProbeFrameGap);
  // A render does one cube face at a time, six in all, and the gap counts from its end, so two
  // starts are at least six frames plus the gap apart.
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 6 + Manager::kProbeFrameGap);
}

}  // namespace
}  // namespace game
