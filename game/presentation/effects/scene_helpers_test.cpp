// Tracking a transform, switching an object after a delay, shader values set once, and the
// particle helpers.
#include "game/presentation/effects/scene_helpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/camera.h"
#include "engine/render/material_property_block.h"
#include "engine/render/sprite_renderer.h"
#include "game/presentation/effects/particle_helpers.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class SceneHelpersTest : public aerie::testing::WorldTest {};

TEST_F(SceneHelpersTest, TrackingFollowsUntilTheTargetGoesInactiveAndResumesOnlyWhenAskedAgain) {
  engine::GameObject* target = MakeObject("target");
  target->transform()->SetPosition({10, 0, 0});
  auto* track = MakeComponent<TrackTransform>("tracker");
  // A null target must change nothing: no target is stored, and the offset (1, 1, 1) is dropped
  // with it.
  track->SetTarget(nullptr, {1, 1, 1});
  EXPECT_EQ(track->currentTarget(), nullptr);

  track->SetTarget(target->transform(), {0, 2, 0});
  // No frame has been stepped yet, so this position can only come from the placement inside
  // SetTarget.
  EXPECT_EQ(track->transform()->position(), engine::Vector3(10, 2, 0)) << "placed at once";
  target->transform()->SetPosition({-4, 0, 3});
  StepFrame();
  EXPECT_EQ(track->transform()->position(), engine::Vector3(-4, 2, 3));

  target->SetActive(false);
  // The late update of this frame notices the inactive target, clears it and disables the
  // component.
  StepFrame();
  EXPECT_FALSE(track->enabled());
  EXPECT_EQ(track->currentTarget(), nullptr);
  target->SetActive(true);
  // The target is active again and has moved to (7, 0, 0). A tracker that resumed by itself would
  // leave (-4, 2, 3) within the two frames.
  target->transform()->SetPosition({7, 0, 0});
  StepFrames(2);
  EXPECT_EQ(track->transform()->position(), engine::Vector3(-4, 2, 3)) << "stopped for good";

  // A re-enable with a scene-set target starts again with the scene-set offset.
  track->trackedTarget = target->transform();
  // Both scene fields must be set before the enable, because OnEnable copies them once. The target
  // at (7, 0, 0) plus this offset gives (7, 0, 1).
  track->localOffset = {0, 0, 1};
  track->SetEnabled(true);
  StepFrame();
  EXPECT_EQ(track->transform()->position(), engine::Vector3(7, 0, 1));
  track->SetEnabled(false);
  EXPECT_EQ(track->currentTarget(), nullptr) << "disabling clears the target";
}

struct DelayCase {
  const char* what;
  bool invert;
  bool cancelOnDisable;
  bool disableEarly;
  bool targetActiveAfter;
};

TEST_F(SceneHelpersTest, DelayedEnablerSwitchesItsTargetAfterTheDuration) {
  const DelayCase cases[] = {
      {"activates", false, false, false, true},
      {"deactivates with invert", true, false, false, false},
      {"disabled early still fires", false, false, true, true},
      {"disabled early with cancel: nothing", false, true, true, false},
  };
  for (const DelayCase& c : cases) {
    engine::GameObject* target = MakeObject("target");
    // The target starts in the state opposite to the one the timer sets, so a timer that never
    // fires shows up as no change.
    target->SetActive(c.invert);
    // Built on an inactive object so that the fields are in place before OnEnable reads the
    // duration and starts the timer.
    auto* enabler = MakeInactiveObject("enabler")->AddComponent<DelayedEnabler>();
    enabler->target = target;
    enabler->duration = 0.5f;
    enabler->invert = c.invert;
    enabler->cancelOnDisable = c.cancelOnDisable;
    enabler->gameObject()->SetActive(true);
    // Two steps of 0.3 seconds fall on either side of the 0.5 second duration: the first check
    // comes before the timer is due, the second after it.
    StepSeconds(0.3f);
    EXPECT_EQ(target->activeSelf(), c.invert) << c.what << ": not yet";
    if (c.disableEarly) enabler->SetEnabled(false);
    StepSeconds(0.3f);
    EXPECT_EQ(target->activeSelf(), c.targetActiveAfter) << c.what;
  }
}

TEST_F(SceneHelpersTest, ShaderValuesAreSetOnceAtCreationAndOnEachEnable) {
  struct IndexCase {
    int overrideIndex;
    float expected;
  };
  // A negative override falls back to slice 3, while 0 and 5 replace it. The 0 row guards against
  // treating zero as unset.
  for (const IndexCase c : {IndexCase{-1, 3.0f}, IndexCase{0, 0.0f}, IndexCase{5, 5.0f}}) {
    auto* renderer = MakeComponent<engine::SpriteRenderer>("buried");
    // The helper writes its values in Awake, so its object stays inactive until the fields are
    // filled in.
    auto* helper = MakeInactiveObject("helper")->AddComponent<BuriedObjectHelper>();
    helper->buriedObjectRenderer = renderer;
    helper->groundNormal = {0, 1, 0, 0.5f};
    helper->texArrayIndex = 3;
    helper->textureIndexOverride = c.overrideIndex;
    helper->gameObject()->SetActive(true);
    engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    EXPECT_EQ(block.GetFloat("_TexArrayIndex"), c.expected) << "override " << c.overrideIndex;
    EXPECT_EQ(block.GetVector("_GroundNormal"), engine::Vector4(0, 1, 0, 0.5f));
  }

  engine::GameObject* go = MakeInactiveObject("flash");
  auto* renderer = go->AddComponent<engine::SpriteRenderer>();
  // `rend` is left unset, so the component has to find the renderer on its own object.
  auto* starter = go->AddComponent<RendererSetStartTimeOnEnable>();
  // Lets time pass before activation, so a start time left at zero would not match the level time.
  StepSeconds(0.5f);
  go->SetActive(true);
  engine::MaterialPropertyBlock block;
  renderer->GetPropertyBlock(block);
  const float first = block.GetFloat("_StartTime");
  EXPECT_NEAR(first, engine::Time::timeSinceLevelLoad(), 1e-5f);
  StepSeconds(0.5f);
  // Toggles only the component; the object stays active. The start time must still move on, and
  // the 0.4 margin under the 0.5 seconds stepped leaves room for frame rounding.
  starter->SetEnabled(false);
  starter->SetEnabled(true);
  renderer->GetPropertyBlock(block);
  EXPECT_GT(block.GetFloat("_StartTime"), first + 0.4f);
}

// A system that emits nothing by itself, holding the given particles.
engine::ParticleSystem* MakeParticles(engine::GameObject* go, std::vector<engine::Vector3> positions,
                                      float age = 0.0f) {
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->rateOverTime = 0.0f;
  // Matches the buffer of 8 in Positions, so a read can hold the system's full content.
  ps->maxParticles = 8;
  std::vector<engine::ParticleSystem::Particle> particles(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    particles[i].position = positions[i];
    particles[i].startLifetime = 100.0f;
    // `age` is a fraction of the lifetime: 0.5 leaves 50 of 100 seconds. The long lifetime keeps
    // the age nearly constant over the few frames a test steps.
    particles[i].remainingLifetime = 100.0f * (1.0f - age);
  }
  ps->SetParticles(particles);
  return ps;
}

std::vector<engine::Vector3> Positions(const engine::ParticleSystem& ps) {
  std::vector<engine::ParticleSystem::Particle> buffer(8);
  // Only the first n entries of the buffer were filled; the rest are default particles and must
  // not be returned.
  const int n = ps.GetParticles(buffer);
  std::vector<engine::Vector3> out;
  for (int i = 0; i < n; ++i) out.push_back(buffer[static_cast<size_t>(i)].position);
  return out;
}

TEST_F(SceneHelpersTest, CameraWrapKeepsParticlesInABoxAroundTheCamera) {
  engine::GameObject* cam = MakeObject("camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  cam->transform()->SetPosition({100, 0, 0});
  // The box is [90, 110) × [-10, 10) × [-10, 10).
  struct WrapCase {
    engine::Vector3 particle;
    engine::Vector3 wrapped;
  };
  // Coordinates shift by whole box widths of 20, each axis on its own: x 135 - 40 = 95, y -25 + 20
  // = -5, z 50 - 60 = -10. The upper edge is outside, so 110 becomes 90, while the lower edge 90
  // stays.
  const WrapCase cases[] = {
      {{95, 0, 0}, {95, 0, 0}},        {{110, 0, 0}, {90, 0, 0}},        {{89, 0, 0}, {109, 0, 0}},
      {{135, -25, 50}, {95, -5, -10}}, {{90, -10, -10}, {90, -10, -10}},
  };
  std::vector<engine::Vector3> start;
  for (const WrapCase& c : cases) start.push_back(c.particle);
  engine::GameObject* go = MakeInactiveObject("snow");
  engine::ParticleSystem* ps = MakeParticles(go, start);
  go->AddComponent<ParticleCameraWrap>()->range = 10.0f;
  go->SetActive(true);
  StepFrame();
  // The system's object moves to the camera, yet the particle at x 95 is expected to stay at 95,
  // so the positions compared are world positions.
  EXPECT_EQ(go->transform()->position(), engine::Vector3(100, 0, 0));
  const std::vector<engine::Vector3> after = Positions(*ps);
  ASSERT_EQ(after.size(), std::size(cases));
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_NEAR(after[i].x, cases[i].wrapped.x, 1e-4f) << i;
    EXPECT_NEAR(after[i].y, cases[i].wrapped.y, 1e-4f) << i;
    EXPECT_NEAR(after[i].z, cases[i].wrapped.z, 1e-4f) << i;
  }
}

TEST_F(SceneHelpersTest, FollowingParticlesMoveWithTheTargetByTheirAgesStrength) {
  struct FollowCase {
    float age;
    float expectedX;  // the target moves 10 along x
  };
  const FollowCase cases[] = {{0.0f, 0.0f}, {0.5f, 5.0f}, {0.99f, 9.9f}};
  for (const FollowCase& c : cases) {
    engine::GameObject* target = MakeObject("target");
    engine::GameObject* go = MakeInactiveObject("sparks");
    engine::ParticleSystem* ps = MakeParticles(go, {{0, 0, 0}}, c.age);
    auto* follow = go->AddComponent<ParticleSystemFollow>();
    // With this line strength equals age, so a target movement of 10 shifts a particle by 10 *
    // age: 5 at half its life.
    follow->strength = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    follow->target = target->transform();
    go->SetActive(true);
    // Moves the target only after activation, so the follower has already taken the origin as its
    // starting point.
    target->transform()->SetPosition({10, 0, 0});
    StepFrame();
    ASSERT_EQ(Positions(*ps).size(), 1u);
    // The tolerance covers ageing during the frames: 0.05 in x is 0.005 in age, or half a second
    // of the 100 second lifetime.
    EXPECT_NEAR(Positions(*ps)[0].x, c.expectedX, 0.05f) << "age " << c.age;
    StepFrame();
    // The target rests in the second frame. Applying its total movement again, instead of the
    // change since the last frame, would double the shift.
    EXPECT_NEAR(Positions(*ps)[0].x, c.expectedX, 0.05f) << "no movement, no change";
  }
  auto* lone = MakeComponent<ParticleSystemFollow>("no system");
  EXPECT_FALSE(lone->enabled());
}

TEST_F(SceneHelpersTest, EffectsPlayAndStopByIndex) {
  engine::GameObject* effect = MakeInactiveObject("dust");
  engine::ParticleSystem* ps = MakeParticles(effect, {});
  auto* effects = MakeComponent<AnimatorPlayEffects>("animated");
  // Index 0 has a particle system on an inactive object; index 1 has no particle system.
  effects->effects = {effect, MakeObject("plain")};
  // Three calls that must do nothing: past the end, negative, and an object without a system.
  effects->PlayParticleEffect(3);
  effects->PlayParticleEffect(-1);
  effects->PlayParticleEffect(1);
  EXPECT_FALSE(effect->activeSelf());
  effects->PlayParticleEffect(0);
  // Playing also activates the effect's object, which was inactive until now.
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_TRUE(ps->isPlaying());
  effects->StopParticleEffect(0);
  EXPECT_FALSE(ps->isEmitting());
}

}  // namespace
}  // namespace game
