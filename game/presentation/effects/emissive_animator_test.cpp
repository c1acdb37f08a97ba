// Emissive animations: playing by name and index, looping, finishing on the last colour, the
// random start, and animations with no duration.
#include "game/presentation/effects/emissive_animator.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/events/scene_event.h"
#include "engine/object/game_object.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/content_library.h"
#include "game/presentation/effects/effects_types.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Color;

const Color kOff{0, 0, 0, 1};
// Equals the last colour of the authored `glow` gradient further down as well, so both fixtures
// can compare with it.
const Color kOn{1, 0.5f, 0, 1};

// Every animation built here runs from kOff to kOn at a constant alpha of 1, so the expected end
// colour is the same whichever one is played.
EmissiveAnimator::EmissiveAnimation Animation(const char* name, float duration, bool loop, bool randomStart = false) {
  EmissiveAnimator::EmissiveAnimation a;
  a.name = name;
  a.gradient.SetKeys({{kOff, 0.0f}, {kOn, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
  a.duration = duration;
  a.loop = loop;
  a.randomStart = randomStart;
  return a;
}

// The order of the list matters, since some tests play by index: 0 runs once, 1 loops, 2 runs once
// from a random start and 3 has no duration.
class EmissiveAnimatorTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    engine::GameObject* go = MakeInactiveObject("turret");
    light = go->AddComponent<engine::SpriteRenderer>();
    animator = go->AddComponent<EmissiveAnimator>();
    animator->renderers = {light};
    animator->animations = {Animation("charge", 0.5f, false), Animation("idle", 0.5f, true),
                            Animation("flicker", 0.5f, false, true), Animation("snap", 0.0f, false)};
    // Off before the object goes active, so that the first Play in a test takes the path through
    // OnEnable.
    animator->SetEnabled(false);
    go->SetActive(true);
  }
  Color Emission() const {
    return light->propertyBlockValues().GetColor(engine::Shader::PropertyToID("_EmissionColor"));
  }

  engine::SpriteRenderer* light = nullptr;
  EmissiveAnimator* animator = nullptr;
};

TEST_F(EmissiveAnimatorTest, AFinishedAnimationShowsItsLastColourAndSwitchesOff) {
  animator->Play("charge");
  ASSERT_TRUE(animator->enabled());
  // One and a half times the 0.5 s duration, which leaves room for the frame that notices the time
  // has passed 1.
  StepSeconds(0.75f);
  EXPECT_FALSE(animator->enabled());
  EXPECT_EQ(Emission(), kOn);
  // Cleared by OnDisable, not by the end of the animation itself.
  EXPECT_EQ(animator->currentAnimIndex, -1);
}

TEST_F(EmissiveAnimatorTest, ALoopingAnimationNeverSwitchesOff) {
  animator->Play("idle");
  // Six full rounds of the 0.5 s animation.
  StepSeconds(3.0f);
  EXPECT_TRUE(animator->enabled());
  EXPECT_GE(animator->currentTime, 0.0f);
  // Strictly below 1, because a looping time keeps its fraction alone.
  EXPECT_LT(animator->currentTime, 1.0f);
}

TEST_F(EmissiveAnimatorTest, PlayingTheCurrentIndexAgainKeepsItsTime) {
  animator->Play(1);
  StepFrames(5);
  const float t = animator->currentTime;
  ASSERT_GT(t, 0.0f);
  animator->Play(1);
  // An exact comparison is right here: no frame runs between the two calls, so the time must be
  // untouched.
  EXPECT_EQ(animator->currentTime, t);
}

TEST_F(EmissiveAnimatorTest, ARandomStartIsKeptOnlyWhenTheAnimatorWasAlreadyOn) {
  // Enabling a disabled animator sets the time back to 0, so its random start is lost.
  animator->Play("flicker");
  // Play draws the random start first, then enabling runs OnEnable, which overwrites it with 0.
  EXPECT_EQ(animator->currentTime, 0.0f);
  // Switching from a running animation keeps the random start: a value in [0, 1].
  bool sawNonZero = false;
  // A draw may come out as 0, hence the repeats. Going through "idle" makes the index change each
  // time; a second "flicker" in a row would keep its old time and draw nothing.
  for (int i = 0; i < 20 && !sawNonZero; ++i) {
    animator->Play("idle");
    animator->Play("flicker");
    sawNonZero = animator->currentTime > 0.0f;
    EXPECT_LE(animator->currentTime, 1.0f);
  }
  EXPECT_TRUE(sawNonZero);
}

TEST_F(EmissiveAnimatorTest, UnknownNamesAndIndicesSwitchItOff) {
  struct Case {
    const char* name;
    int index;  // -2: play by name
  };
  // An unknown name, the index one past the four animations, and the index below the first. "idle"
  // is started before each, so that being off is the result of the bad call.
  for (const Case& c : {Case{"missing", -2}, Case{"", 4}, Case{"", -1}}) {
    animator->Play("idle");
    ASSERT_TRUE(animator->enabled());
    if (c.index == -2) {
      animator->Play(c.name);
    } else {
      animator->Play(c.index);
    }
    EXPECT_FALSE(animator->enabled()) << c.name << c.index;
  }
}

TEST_F(EmissiveAnimatorTest, AnAnimationWithNoDurationIsLoggedAndShowsItsLastColour) {
  animator->Play("snap");
  // The first frame logs, writes the colour and switches the animator off; the other two show that
  // the colour stays.
  StepFrames(3);
  EXPECT_TRUE(LoggedError("'snap' has duration 0"));
  EXPECT_EQ(Emission(), kOn);
  EXPECT_FALSE(animator->enabled());
}

TEST_F(EmissiveAnimatorTest, WithoutRenderersItSwitchesItselfOff) {
  animator->renderers.clear();
  animator->Play("idle");
  // No frame is needed: OnEnable finds the empty list while Play is still running.
  EXPECT_FALSE(animator->enabled());
}

// Has no turret of its own, as the object under test comes from the content text.
class EmissiveAnimatorContentTest : public aerie::testing::WorldTest {};

// Content authors the animations and starts one by name from a scene event.
TEST_F(EmissiveAnimatorContentTest, AuthoredAnimationsPlayFromASceneEvent) {
  // Must come before the template is loaded, since the content refers to EmissiveAnimator by name.
  RegisterEffectsTypes();
  // `glow` is second in the list, so finding index 1 later proves a lookup by name. The renderer
  // is referred to by its base type, Renderer, although the object holds a SpriteRenderer.
  engine::ContentLibrary::SetSource("templates/lamp.yaml", R"(objects:
  - id: 1
    name: Lamp
    components:
      - type: SpriteRenderer
      - type: EmissiveAnimator
        fields:
          renderers: [{ref: 1, component: Renderer}]
          animations:
            - {name: dim, duration: 1}
            - name: glow
              gradient:
                colorKeys: [{color: [0, 0, 0], time: 0}, {color: [1, 0.5, 0], time: 1}]
                alphaKeys: [{alpha: 1, time: 0}]
              duration: 0.5
              loop: true
              randomStart: true
)");
  engine::GameObject* lamp = engine::ContentLibrary::GetTemplate("lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
  auto* animator = lamp->GetComponent<EmissiveAnimator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_EQ(animator->animations.size(), 2u);
  const EmissiveAnimator::EmissiveAnimation& glow = animator->animations[1];
  EXPECT_EQ(glow.name, "glow");
  EXPECT_FLOAT_EQ(glow.duration, 0.5f);
  EXPECT_TRUE(glow.loop);
  EXPECT_TRUE(glow.randomStart);
  EXPECT_EQ(glow.gradient.Evaluate(1.0f), kOn);

  engine::SceneEvent event;
  // Reaches the overload that takes a name, the one Describe exposes as "Play".
  event.Add(animator, "Play", engine::Argument(std::string("glow")));
  event.Invoke();
  EXPECT_EQ(animator->currentAnimIndex, 1);
}

}  // namespace
}  // namespace game
