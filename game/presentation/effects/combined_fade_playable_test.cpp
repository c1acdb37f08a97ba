// The timeline's fade clip: its defaults, its content fields, and the request it lists while the
// clip plays (opacity from weight and curve), withdrawn at the clip's end, on pause and on stop.
#include "game/presentation/effects/combined_fade_playable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_asset.h"
#include "engine/timeline/timeline_types.h"
#include "game/presentation/effects/combined_fade.h"
#include "game/presentation/effects/effects_types.h"

namespace game {
namespace {

// The fade sits on a camera tagged main, so stepping a frame turns the listed requests into
// CombinedFade::FadeOpacity. Tests call MakeTimeline before MakeDirector, because the director is
// given whatever the timeline member holds at that moment.
class CombinedFadePlayableTest : public engine::SceneTestFixture {
 protected:
  void SetUp() override {
    engine::SceneTestFixture::SetUp();
    engine::RegisterTimelineTypes();
    RegisterEffectsTypes();
    engine::GameObject* cam = MakeObject("rig camera");
    cam->AddComponent<engine::Camera>();
    cam->SetTag(engine::Camera::kMainCameraTag);
    fade = cam->AddComponent<CombinedFade>();
  }
  // A timeline with one fade clip over [start, start + duration).
  engine::TimelineClip& MakeTimeline(double start, double duration) {
    timeline = new engine::TimelineAsset();
    timeline->SetName("intro");
    return timeline->CreateTrack("Fade")->CreateClip<CombinedFadePlayable>(start, duration, "from black");
  }
  engine::PlayableDirector* MakeDirector(engine::DirectorUpdateMode mode) {
    // Built inactive so that play-on-awake is already off and the asset is set when the object
    // activates; playback then starts at the test's own Play.
    engine::GameObject* go = MakeInactiveObject("director");
    auto* d = go->AddComponent<engine::PlayableDirector>();
    d->SetPlayOnAwake(false);
    d->SetPlayableAsset(timeline);
    d->SetExtrapolationMode(engine::DirectorWrapMode::None);
    d->SetTimeUpdateMode(mode);
    go->SetActive(true);
    return d;
  }

  CombinedFade* fade = nullptr;
  engine::TimelineAsset* timeline = nullptr;
};

TEST_F(CombinedFadePlayableTest, TheKindIsRegisteredWithABlackConstantDefault) {
  const engine::TimelineTypes::ClipKind* kind = engine::TimelineTypes::FindClip("CombinedFadePlayable");
  ASSERT_NE(kind, nullptr);
  const CombinedFadePlayable clip;
  EXPECT_EQ(clip.color, engine::Color(0, 0, 0, 1));
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) EXPECT_FLOAT_EQ(clip.curve.Evaluate(t), 1.0f) << t;
  EXPECT_FALSE(clip.fadeGC);
  EXPECT_FALSE(clip.fadeUnloadAssets);
}

TEST_F(CombinedFadePlayableTest, TheDefaultClipCoversFullyForItsLengthAndVanishesAtItsEnd) {
  MakeTimeline(0.5, 1.0);
  engine::PlayableDirector* d = MakeDirector(engine::DirectorUpdateMode::GameTime);
  d->Play();
  int covered = 0;
  for (int i = 0; i < 180; ++i) {
    StepFrame();
    // After playback ends the director's time is not read; 10.0 stands in as a moment well past
    // the clip's end at 1.5, where the opacity must be 0.
    const double t = d->state() == engine::PlayState::Playing ? d->time() : 10.0;
    // Within a millisecond of 0.5 or 1.5, rounding could put the frame on either side of the edge,
    // so neither opacity is demanded there.
    if (std::abs(t - 0.5) < 1e-3 || std::abs(t - 1.5) < 1e-3) continue;  // the frames at the edges
    const bool inClip = t > 0.5 && t < 1.5;
    EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, inClip ? 1.0f : 0.0f) << "at " << t;
    covered += inClip ? 1 : 0;
  }
  EXPECT_GE(covered, 70) << "the whole second";
  EXPECT_TRUE(CombinedFade::fades.empty()) << "the request leaves with the clip";
  EXPECT_FALSE(fade->wasFullyOpaque);
}

TEST_F(CombinedFadePlayableTest, StoppingOrPausingTheTimelineWithdrawsTheRequestAndResumingRelistsIt) {
  MakeTimeline(0.0, 3.0);
  engine::PlayableDirector* d = MakeDirector(engine::DirectorUpdateMode::GameTime);
  d->Play();
  StepFrames(20);
  EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 1.0f);
  ASSERT_EQ(CombinedFade::fades.size(), 1u);
  // The raw pointer stays valid through the pause because the clip's behaviour still owns the
  // request after it leaves the list. Its address therefore cannot be reused, and the later
  // comparison really shows that the same object came back.
  const CombinedFade::FadeInstanceData* request = CombinedFade::fades[0].get();
  EXPECT_EQ(request->expireTime, std::numeric_limits<float>::infinity());
  EXPECT_FALSE(request->fadeAudio);

  d->Pause();
  // The list empties inside Pause itself, but the applied opacity is recomputed during a frame,
  // hence the step before it is checked.
  EXPECT_TRUE(CombinedFade::fades.empty());
  StepFrame();
  EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 0.0f);
  d->Resume();
  StepFrame();
  ASSERT_EQ(CombinedFade::fades.size(), 1u);
  EXPECT_EQ(CombinedFade::fades[0].get(), request) << "the clip's one request, listed again";
  EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 1.0f);

  d->Stop();
  EXPECT_TRUE(CombinedFade::fades.empty());
  StepFrame();
  EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 0.0f) << "gone when the timeline stops";
}

// The director is advanced by hand, so the clip is sampled at exact times. In the last case 0.5 s
// into the 2 s clip is progress 0.25, which the linear curve returns unchanged; the 1 s ease-in
// gives weight 0.5, and 0.5 * 0.25 = 0.125.
TEST_F(CombinedFadePlayableTest, OpacityIsTheWeightTimesTheCurveAtTheClipsProgress) {
  struct Case {
    const char* name;
    bool linearCurve;  // 0 to 1 over the clip's progress; else the default constant 1
    double easeIn;
    double at;  // seconds into the 2 s clip
    float opacity;
  };
  const std::vector<Case> cases = {
      {"default curve, full weight", false, 0.0, 1.0, 1.0f},
      {"the curve reads progress, not seconds", true, 0.0, 1.0, 0.5f},
      {"the curve reads progress, not seconds (later)", true, 0.0, 1.5, 0.75f},
      {"half way through the ease-in", false, 1.0, 0.5, 0.5f},
      {"weight and curve multiply", true, 1.0, 0.5, 0.125f},
  };
  for (const Case& c : cases) {
    // Empties the shared list so that entry 0 below belongs to this case.
    CombinedFade::ResetForTests();
    engine::TimelineClip& clip = MakeTimeline(0.0, 2.0);
    clip.easeInDuration = c.easeIn;
    if (c.linearCurve) clip.GetAsset<CombinedFadePlayable>()->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::PlayableDirector* d = MakeDirector(engine::DirectorUpdateMode::Manual);
    d->Play();
    // Starts the clip at time 0, so the next advance lands on the case's time whatever the
    // previous case did.
    d->Advance(0.0);
    d->Advance(c.at);
    ASSERT_EQ(CombinedFade::fades.size(), 1u) << c.name;
    EXPECT_NEAR(CombinedFade::fades[0]->opacity, c.opacity, 1e-5f) << c.name;
    d->Stop();
  }
}

// Follows authored values the whole way: content fields into the asset, the asset into its
// behaviour, and the behaviour into the request made on first play. With the default constant
// curve and full weight the request's opacity is 1, so the colour's alpha of 0.5 alone sets the
// result.
TEST_F(CombinedFadePlayableTest, AnAuthoredClipCarriesItsColourAndMemoryFlagsIntoItsRequest) {
  AddAsset("intro", R"(
type: TimelineAsset
tracks:
  - name: Fade
    clips:
      - {type: CombinedFadePlayable, start: 0, duration: 2,
         fields: {color: [1, 0, 0, 0.5], fadeGC: true, fadeUnloadAssets: true}}
)");
  // The cast gives null if the library holds no such asset or one of another type, and the
  // assertion below stops the test there.
  timeline = dynamic_cast<engine::TimelineAsset*>(engine::ContentLibrary::GetAsset("intro"));
  ASSERT_NE(timeline, nullptr);
  engine::PlayableDirector* d = MakeDirector(engine::DirectorUpdateMode::GameTime);
  d->Play();
  StepFrames(3);
  ASSERT_EQ(CombinedFade::fades.size(), 1u);
  const CombinedFade::FadeInstanceData& request = *CombinedFade::fades[0];
  EXPECT_EQ(request.color, engine::Color(1, 0, 0, 0.5f));
  EXPECT_TRUE(request.fadeGC);
  EXPECT_TRUE(request.fadeUnloadAssets);
  EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 0.5f) << "the colour's alpha scales the clip";
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

}  // namespace
}  // namespace game
