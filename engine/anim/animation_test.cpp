// Legacy animation: clips by name, one playing at a time, a clip that does not loop ends once
// its length has played.
#include "engine/anim/animation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/scene_test_fixture.h"

namespace engine {
namespace {

// `go` holds the object made last, so a test can destroy it between cases.
class AnimationTest : public SceneTestFixture {
 protected:
  // The object stays inactive until its clips and flags are set, because activation is what runs
  // OnEnable and may start the default clip. "flush" lasts a second and ends; "ripple" loops every
  // half second and is the default.
  Animation* MakeToilet(bool playAutomatically = false) {
    go = MakeInactiveObject("toilet");
    Animation* a = go->AddComponent<Animation>();
    a->SetPlayAutomatically(playAutomatically);
    a->AddClip(AnimationClip{"flush", 1.0f, false, {}});
    a->AddClip(AnimationClip{"ripple", 0.5f, true, {}});
    a->SetClip("ripple");
    go->SetActive(true);
    return a;
  }
  GameObject* go = nullptr;
};

// Each row runs on a fresh object and then states which clips should play and how far "flush" has
// come. Ripple's own time isn't checked, so rows that end with it playing expect 0.
TEST_F(AnimationTest, PlayStopAndTheEndOfAClip) {
  struct Case {
    const char* what;
    std::function<void(Animation*)> run;
    bool flush;
    bool ripple;
    float flushTime;
  };
  const Case cases[] = {
      {"a clip plays", [](Animation* a) { EXPECT_TRUE(a->Play("flush")); }, true, false, 0.0f},
      {"it plays on for less than its length",
       [](Animation* a) {
         a->Play("flush");
         a->Advance(0.6f);
         // 0.6 + 0.39 = 0.99, just short of the length of 1.
         a->Advance(0.39f);
       },
       true, false, 0.99f},
      {"its length played, it ends and its time goes back to 0",
       [](Animation* a) {
         a->Play("flush");
         a->Advance(0.6f);
         a->Advance(0.4f);
       },
       false, false, 0.0f},
      {"a looping clip plays on past its length",
       [](Animation* a) {
         a->Play("ripple");
         // Twenty times ripple's length, which would have ended a clip that doesn't loop.
         a->Advance(10.0f);
       },
       false, true, 0.0f},
      {"playing another stops the first",
       [](Animation* a) {
         a->Play("flush");
         a->Advance(0.5f);
         // Without a name this plays the default, "ripple", and stopping "flush" also rewinds it
         // from 0.5 to 0.
         a->Play();
       },
       false, true, 0.0f},
      {"playing the one playing goes on from where it is",
       [](Animation* a) {
         a->Play("flush");
         a->Advance(0.5f);
         a->Play("flush");
       },
       true, false, 0.5f},
      {"an ended clip plays again from the start",
       [](Animation* a) {
         a->Play("flush");
         a->Advance(2.0f);
         a->Play("flush");
         // The 2 seconds before ended the clip and rewound it, so only this quarter second counts.
         a->Advance(0.25f);
       },
       true, false, 0.25f},
      {"Stop by name",
       [](Animation* a) {
         a->Play("flush");
         a->Advance(0.5f);
         a->Stop("flush");
       },
       false, false, 0.0f},
      {"Stop",
       [](Animation* a) {
         a->Play("ripple");
         a->Stop();
       },
       false, false, 0.0f},
      {"an unknown clip is refused and changes nothing",
       [](Animation* a) {
         a->Play("flush");
         // The name is refused before the other clips are stopped, so "flush" keeps playing.
         EXPECT_FALSE(a->Play("gurgle"));
       },
       true, false, 0.0f},
  };
  for (const Case& c : cases) {
    Animation* a = MakeToilet();
    c.run(a);
    EXPECT_EQ(a->IsPlaying("flush"), c.flush) << c.what;
    EXPECT_EQ(a->IsPlaying("ripple"), c.ripple) << c.what;
    EXPECT_EQ(a->isPlaying(), c.flush || c.ripple) << c.what;
    EXPECT_NEAR((*a)["flush"]->time, c.flushTime, 1e-5f) << c.what;
    Object::DestroyImmediate(go);
  }
  EXPECT_TRUE(log.Contains(LogType::Warning, "Animation on 'toilet': Play(\"gurgle\"): no clip of that name"));
  // The log covers all the rows, so this also shows that no row but the "gurgle" one warns.
  EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

TEST_F(AnimationTest, ClipsEndOnGameTimeAndTheDefaultClipPlaysWhenEnabled) {
  Animation* a = MakeToilet(true);
  EXPECT_TRUE(a->IsPlaying("ripple")) << "plays automatically";
  a->Play("flush");
  StepSeconds(0.5f);
  EXPECT_TRUE(a->IsPlaying("flush"));
  // 0.5 + 0.6 = 1.1 seconds, past flush's length of 1.
  StepSeconds(0.6f);
  EXPECT_FALSE(a->isPlaying()) << "its second of game time ended the flush";

  a->SetEnabled(false);
  EXPECT_FALSE(a->isPlaying());
  // The clip exists, so the refusal comes from the disabled state and not from the name.
  EXPECT_FALSE(a->Play("flush")) << "a disabled animation plays nothing";
  a->SetEnabled(true);
  // Enabling starts the default clip again, not "flush", which was played last.
  EXPECT_TRUE(a->IsPlaying("ripple"));
  a->SetEnabled(false);
  EXPECT_FALSE(a->IsPlaying("ripple")) << "disabling stops it";
}

// Clips that come from scene data, without AddClip, get their states when the component wakes; the
// one with length -1 gets an error and no state.
TEST_F(AnimationTest, AuthoredClipsAndBadOnes) {
  AddScene("bathroom", R"(
objects:
  - id: 1
    name: Toilet
    components:
      - type: Animation
        fields:
          clip: flush
          playAutomatically: false
          clips:
            - {name: flush, length: 2}
            - {name: broken, length: -1}
)");
  Scene* scene = Load("bathroom");
  ASSERT_NE(scene, nullptr);
  auto* a = Find(scene, "Toilet")->GetComponent<Animation>();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(LoggedError("Animation on 'Toilet': clip \"broken\" has a negative length (-1); the clip is skipped"));
  EXPECT_EQ(a->GetClipCount(), 1);
  // A default clip is set, but `playAutomatically` is false, so it waits for Play().
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(a->Play());
  EXPECT_FLOAT_EQ((*a)["flush"]->length, 2.0f);
  EXPECT_EQ((*a)["broken"], nullptr);
}

}  // namespace
}  // namespace engine
