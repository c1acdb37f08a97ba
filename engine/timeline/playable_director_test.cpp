// The director: its graph and what the clips' behaviours are told as time passes, pauses and
// stops; weights and local times; wrap modes; bindings by track.
#include "engine/timeline/playable_director.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object/transform.h"
#include "engine/timeline/timeline_asset.h"
#include "engine/timeline/timeline_test_types.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

using timeline_test::Calls;
using timeline_test::Last;
using timeline_test::RecordClip;
using Strings = std::vector<std::string>;

// A clip whose behaviour fails as it starts playing.
class ThrowingClip : public PlayableAsset {
  AERIE_STRUCT(ThrowingClip)
 public:
  std::unique_ptr<PlayableBehaviour> CreateBehaviour(GameObject*) const override {
    struct Play : PlayableBehaviour {
      // Only the play call fails, so the graph starts normally and the exception arises in the
      // middle of the director's Process loop.
      void OnBehaviourPlay(const PlayableFrame&) override { throw std::runtime_error("the clip broke"); }
    };
    return std::make_unique<Play>();
  }
};

// The calls without their times.
Strings Names(const Strings& calls) {
  Strings out;
  for (const std::string& c : calls) out.push_back(c.substr(0, c.find('@')));
  return out;
}

// Builds the timeline and director most tests share. The director's own events go into the same
// call list as the clips' callbacks, so one comparison checks the order between the two.
class PlayableDirectorTest : public aerie::testing::WorldTest {
 protected:
  // The call list and the records are shared between tests, so each test starts by emptying them.
  void SetUp() override { timeline_test::ResetRecords(); }

  // Two tracks: "A" with clip a over [0.5, 1), "B" with clip b over [1, 2).
  TimelineAsset* MakeTimeline() {
    auto* t = new TimelineAsset();
    t->SetName("cutscene");
    AddClip(t->CreateTrack("A"), "a", 0.5, 0.5);
    AddClip(t->CreateTrack("B"), "b", 1.0, 1.0);
    return t;
  }
  static TimelineClip& AddClip(TrackAsset* track, const char* label, double start, double duration) {
    TimelineClip& c = track->CreateClip<RecordClip>(start, duration, label);
    // The label goes to the behaviour's settings as well, since the recorded calls are told apart
    // by it.
    c.GetAsset<RecordClip>()->label = label;
    return c;
  }
  // A director that only moves when the test says (Manual), not yet playing.
  PlayableDirector* MakeDirector(TimelineAsset* t, DirectorWrapMode wrap = DirectorWrapMode::None) {
    // Created inactive so that the fields are set before Awake and OnEnable run; on an active
    // object OnEnable would come first, with the default settings.
    go = MakeInactiveObject("director");
    auto* d = go->AddComponent<PlayableDirector>();
    // Needed because the default is true: activating the object below would otherwise start the
    // timeline at once.
    d->SetPlayOnAwake(false);
    d->SetPlayableAsset(t);
    d->SetExtrapolationMode(wrap);
    d->SetTimeUpdateMode(DirectorUpdateMode::Manual);
    // The unary plus turns the captureless lambda into a plain function pointer.
    d->played.Add(+[](PlayableDirector*) { Calls().push_back("played"); });
    d->paused.Add(+[](PlayableDirector*) { Calls().push_back("paused"); });
    d->stopped.Add(+[](PlayableDirector*) { Calls().push_back("stopped"); });
    go->SetActive(true);
    return d;
  }
  // The calls made while `run` runs.
  Strings During(const std::function<void()>& run) {
    // Calls made earlier are dropped, so a test can prepare the director freely and compare only
    // what `run` causes.
    Calls().clear();
    run();
    return Calls();
  }
  GameObject* go = nullptr;
};

TEST_F(PlayableDirectorTest, ClipsPlayProcessAndPauseInOrderAsTimePasses) {
  PlayableDirector* d = MakeDirector(MakeTimeline());
  EXPECT_DOUBLE_EQ(d->duration(), 2.0);
  struct Step {
    const char* what;
    std::function<void()> run;
    Strings calls;
  };
  // The steps share one director and build on each other. Its time runs 0, 0 (the first update
  // does not advance), 0.5, 0.75 and 1.0; the last step would reach 2.5 but is cut to the end, 2,
  // which is the time the stop calls carry.
  const Step steps[] = {
      {"Play builds and starts the graph", [&] { d->Play(); }, {"a.start@0", "b.start@0", "played"}},
      {"the first update plays the time it starts at, without advancing", [&] { d->Advance(0.25); }, {}},
      {"entering a clip", [&] { d->Advance(0.5); }, {"a.play@0.5", "a.process@0.5"}},
      {"within it", [&] { d->Advance(0.25); }, {"a.process@0.75"}},
      {"one clip ends as the next starts: the pause comes first",
       [&] { d->Advance(0.25); },
       {"a.pause@1", "b.play@1", "b.process@1"}},
      {"the end, with wrap mode None: the director stops",
       [&] { d->Advance(1.5); },
       {"b.pause@2", "a.stop@2", "b.stop@2", "stopped"}},
      {"stopped, it does nothing more", [&] { d->Advance(1.0); }, {}},
  };
  for (const Step& s : steps) EXPECT_EQ(During(s.run), s.calls) << s.what;
  EXPECT_EQ(d->state(), PlayState::Paused);
  EXPECT_DOUBLE_EQ(d->time(), 0.0) << "back at the initial time";
  EXPECT_FALSE(d->playableGraphValid());
}

TEST_F(PlayableDirectorTest, AClipPassedOverWithinOneUpdateIsSkipped) {
  PlayableDirector* d = MakeDirector(MakeTimeline(), DirectorWrapMode::Hold);
  d->Play();
  // Uses up the first update after Play, which plays the start without advancing. The next update
  // then moves by its full step.
  d->Advance(0.0);
  // Time goes from 0 to 1.25. Clip a covers [0.5, 1), so it was not playing before and does not
  // contain the new time; neither pass of Process touches it.
  EXPECT_EQ(During([&] { d->Advance(1.25); }), (Strings{"b.play@1.25", "b.process@1.25"}));
}

TEST_F(PlayableDirectorTest, PauseResumeAndStop) {
  PlayableDirector* d = MakeDirector(MakeTimeline());
  d->Play();
  d->Advance(0.0);
  // Leaves the director at 0.6 with clip a playing, the state the steps below start from.
  d->Advance(0.6);
  struct Step {
    const char* what;
    std::function<void()> run;
    Strings calls;
  };
  // After Resume or Play the next update does not advance, so the 0.1 steps still report 0.6. The
  // stop calls report 0.6 as well, since the time goes back to the start only after the graph has
  // been stopped, and b, which was not entered, gets a stop but no pause.
  const Step steps[] = {
      {"pausing pauses the clip playing", [&] { d->Pause(); }, {"a.pause@0.6", "paused"}},
      {"paused, time stands still", [&] { d->Advance(0.3); }, {}},
      {"pausing again does nothing", [&] { d->Pause(); }, {}},
      {"resuming plays it again from the same time",
       [&] {
         d->Resume();
         d->Advance(0.1);
       },
       {"played", "a.play@0.6", "a.process@0.6"}},
      {"Play after Pause goes on too",
       [&] {
         d->Pause();
         d->Play();
         d->Advance(0.1);
       },
       {"a.pause@0.6", "paused", "played", "a.play@0.6", "a.process@0.6"}},
      {"stopping after a pause pauses nothing twice",
       [&] {
         d->Pause();
         d->Stop();
       },
       {"a.pause@0.6", "paused", "a.stop@0.6", "b.stop@0.6", "stopped"}},
      {"stopping a stopped director does nothing", [&] { d->Stop(); }, {}},
      {"resuming a stopped director does nothing", [&] { d->Resume(); }, {}},
  };
  for (const Step& s : steps) EXPECT_EQ(During(s.run), s.calls) << s.what;
}

TEST_F(PlayableDirectorTest, WeightsFollowTheEasingAndLocalTimeTheClip) {
  struct Case {
    double easeIn, easeOut;
    double time;  // director time; the clip lasts over [1, 3)
    double localTime;
    float weight;
  };
  // The weights fit the curve 3x² - 2x³ over the part x of the ease that has passed or remains. At
  // 1.375 with an ease in of 0.5, x = 0.375 / 0.5 = 0.75, giving 1.6875 - 0.84375 = 0.84375. At
  // 2.9 with an ease out of 1, 0.1 remains, giving 0.03 - 0.002 = 0.028.
  const Case cases[] = {
      {0.0, 0.0, 1.0, 0.0, 1.0f},
      {0.5, 1.0, 1.0, 0.0, 0.0f},
      {0.5, 1.0, 1.25, 0.25, 0.5f},
      {0.5, 1.0, 1.375, 0.375, 0.84375f},
      {0.5, 1.0, 1.5, 0.5, 1.0f},
      {0.5, 1.0, 2.0, 1.0, 1.0f},
      {0.5, 1.0, 2.5, 1.5, 0.5f},
      {0.5, 1.0, 2.9, 1.9, 0.028f},
      // Ease times longer than the clip are shortened in proportion: 1.5 and 2.5 become 0.75 and 1.25.
      {1.5, 2.5, 1.375, 0.375, 0.5f},
      {1.5, 2.5, 2.375, 1.375, 0.5f},
  };
  for (const Case& c : cases) {
    timeline_test::ResetRecords();
    auto* t = new TimelineAsset();
    TimelineClip& clip = AddClip(t->CreateTrack("A"), "a", 1.0, 2.0);
    // Set before the director evaluates, because the graph copies the ease times when it is built.
    clip.easeInDuration = c.easeIn;
    clip.easeOutDuration = c.easeOut;
    PlayableDirector* d = MakeDirector(t);
    d->SetTime(c.time);
    d->Evaluate();
    ASSERT_EQ(Last().processCount, 1) << c.time;
    const PlayableFrame& f = Last().process;
    EXPECT_NEAR(f.localTime, c.localTime, 1e-9) << c.easeIn << " " << c.time;
    EXPECT_NEAR(f.weight, c.weight, 1e-3f) << c.easeIn << " " << c.time;
    EXPECT_FLOAT_EQ(f.effectiveWeight, f.weight);
    EXPECT_DOUBLE_EQ(f.duration, 2.0);
    EXPECT_TRUE(f.evaluating);
    // The frame points into the timeline itself, which holds only while the timeline is unchanged
    // since the graph was built.
    EXPECT_EQ(f.clip, &t->tracks()[0]->clips()[0]);
    EXPECT_EQ(f.track, t->tracks()[0].get());
    // Each case makes its own director and overwrites `go`, so the old one is destroyed here,
    // while it can still be reached.
    Object::DestroyImmediate(go);
  }
}

TEST_F(PlayableDirectorTest, EvaluateProcessesWithoutPlayingOrAdvancing) {
  PlayableDirector* d = MakeDirector(MakeTimeline());
  d->SetTime(0.75);
  // The first Evaluate builds and starts the graph, hence the start calls. Clip a is processed
  // without a play call because evaluating does not mark clips as playing.
  EXPECT_EQ(During([&] { d->Evaluate(); }), (Strings{"a.start@0.75", "b.start@0.75", "a.process@0.75"}));
  EXPECT_EQ(d->state(), PlayState::Paused);
  EXPECT_DOUBLE_EQ(d->time(), 0.75);
  EXPECT_EQ(d->graphBuildCount(), 1);
  EXPECT_EQ(During([&] { d->Evaluate(); }), (Strings{"a.process@0.75"})) << "the same graph";
}

TEST_F(PlayableDirectorTest, AtTheEndTheDirectorStopsHoldsOrLoops) {
  struct Case {
    DirectorWrapMode wrap;
    Strings atEnd;  // the calls of the update that passes the end (2 s)
    PlayState state;
    double time;
  };
  const Case cases[] = {
      {DirectorWrapMode::None, {"b.pause@2", "a.stop@2", "b.stop@2", "stopped"}, PlayState::Paused, 0.0},
      // Hold: the clip that ends with the timeline is held at its end.
      {DirectorWrapMode::Hold, {"b.process@2"}, PlayState::Playing, 2.0},
      // Loop: the clips playing at the end pause, and time goes on from the start.
      {DirectorWrapMode::Loop, {"b.pause@2", "a.play@0.6", "a.process@0.6"}, PlayState::Playing, 0.6},
  };
  for (const Case& c : cases) {
    PlayableDirector* d = MakeDirector(MakeTimeline(), c.wrap);
    d->Play();
    d->Advance(0.0);
    d->Advance(1.5);
    // From 1.5, inside b, the update would reach 2.6. None stops at 2 and returns to 0, Hold stays
    // at 2, and Loop goes on from 2.6 - 2 = 0.6, inside a.
    EXPECT_EQ(During([&] { d->Advance(1.1); }), c.atEnd) << static_cast<int>(c.wrap);
    EXPECT_EQ(d->state(), c.state) << static_cast<int>(c.wrap);
    EXPECT_NEAR(d->time(), c.time, 1e-9) << static_cast<int>(c.wrap);
    Object::DestroyImmediate(go);
  }
}

TEST_F(PlayableDirectorTest, HoldKeepsProcessingTheLastFrameUntilStopped) {
  PlayableDirector* d = MakeDirector(MakeTimeline(), DirectorWrapMode::Hold);
  d->Play();
  d->Advance(0.0);
  d->Advance(1.5);
  // Passes the end, 1.5 + 1.0 = 2.5, and is held at 2. Each later update again runs past the end
  // and processes b there.
  d->Advance(1.0);
  EXPECT_EQ(During([&] {
              d->Advance(0.5);
              d->Advance(0.5);
            }),
            (Strings{"b.process@2", "b.process@2"}));
  EXPECT_DOUBLE_EQ(Last().process.localTime, 1.0);
  // Held clips still count as playing, so b gets its pause now, before the graph stops.
  EXPECT_EQ(During([&] { d->Stop(); }), (Strings{"b.pause@2", "a.stop@2", "b.stop@2", "stopped"}));
}

TEST_F(PlayableDirectorTest, TheGraphIsBuiltOnceAheadOfPlayAndCounted) {
  TimelineAsset* t = MakeTimeline();
  PlayableDirector* d = MakeDirector(t);
  EXPECT_FALSE(d->playableGraphValid());
  d->RebuildGraph();
  EXPECT_TRUE(d->playableGraphValid());
  EXPECT_EQ(d->graphBuildCount(), 1);
  EXPECT_EQ(RecordClip::made, 2);
  EXPECT_TRUE(Calls().empty()) << "built, not started";
  d->Play();
  EXPECT_EQ(d->graphBuildCount(), 1) << "Play uses the graph built ahead";
  d->Advance(0.0);
  d->Advance(0.6);

  // Rebuilding while playing: the old behaviours pause and stop, the new ones start and the
  // clip is entered again on the next update.
  EXPECT_EQ(During([&] { d->RebuildGraph(); }),
            (Strings{"a.pause@0.6", "a.stop@0.6", "b.stop@0.6", "a.start@0.6", "b.start@0.6"}));
  EXPECT_EQ(d->graphBuildCount(), 2);
  EXPECT_EQ(During([&] { d->Advance(0.1); }), (Strings{"a.play@0.6", "a.process@0.6"}));

  // A clip added to the timeline while it plays: the graph is built anew on the next update.
  AddClip(t->FindTrack("B"), "c", 0.0, 3.0);
  d->Advance(0.1);
  EXPECT_EQ(d->graphBuildCount(), 3);
  // Two behaviours from the build ahead, two from the rebuild and three once c was added: 2 + 2 +
  // 3 = 7.
  EXPECT_EQ(RecordClip::made, 7);
  EXPECT_DOUBLE_EQ(d->duration(), 3.0);

  d->Stop();
  EXPECT_FALSE(d->playableGraphValid());
  // Stop discarded the graph, so this Play cannot reuse the third build.
  d->Play();
  EXPECT_EQ(d->graphBuildCount(), 4) << "a stopped director builds anew";
}

TEST_F(PlayableDirectorTest, BindingsAreByTrackAndGiveTheTracksBindingType) {
  auto* t = new TimelineAsset();
  t->SetName("doors");
  AddClip(t->CreateTrack("Door", "Animator"), "door", 0.0, 1.0);
  AddClip(t->CreateTrack("Prop", "GameObject"), "prop", 0.0, 1.0);
  AddClip(t->CreateTrack("Any"), "any", 0.0, 1.0);
  const auto& outputs = t->outputs();
  ASSERT_EQ(outputs.size(), 3u);
  EXPECT_EQ(outputs[0].streamName, "Door");
  EXPECT_EQ(outputs[0].outputTargetType, &Animator::StaticType());
  EXPECT_EQ(outputs[1].outputTargetType, &GameObject::StaticType());
  EXPECT_EQ(outputs[2].outputTargetType, nullptr);
  EXPECT_EQ(outputs[2].sourceObject, t->FindTrack("Any"));

  PlayableDirector* d = MakeDirector(t);
  GameObject* wolf = MakeObject("wolf");
  auto* animator = wolf->AddComponent<Animator>();
  GameObject* rock = MakeObject("rock");
  struct Case {
    const char* what;
    const char* track;
    const char* clip;
    Object* bind;
    Object* frame;  // the object the clip's frames carry
  };
  // The clips all cover [0, 1) and the director stays at 0, so each Evaluate processes all three.
  // The cases run in order on one director, each replacing the binding the one before left on that
  // track.
  const Case cases[] = {
      {"an animator track bound to an animator", "Door", "door", animator, animator},
      {"bound to the animator's object: its animator", "Door", "door", wolf, animator},
      {"bound to an object without one: none", "Door", "door", rock, nullptr},
      {"bound to another component: none", "Door", "door", rock->transform(), nullptr},
      {"a game object track bound to a component: its object", "Prop", "prop", animator, wolf},
      {"a track without a binding type: as bound", "Any", "any", rock->transform(), rock->transform()},
      {"cleared", "Door", "door", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    d->SetGenericBinding(t->FindTrack(c.track), c.bind);
    EXPECT_EQ(d->GetGenericBinding(t->FindTrack(c.track)), c.bind) << c.what;
    // The getters return the object as it was bound; conversion to the track's type shows only in
    // the frame, checked below.
    EXPECT_EQ(d->GetGenericBinding(c.track), c.bind) << c.what;
    timeline_test::ResetRecords();
    d->Evaluate();
    ASSERT_EQ(Last().processByLabel.count(c.clip), 1u) << c.what;
    EXPECT_EQ(Last().processByLabel[c.clip].boundObject, c.frame) << c.what;
  }

  // By stream name; the other tracks keep theirs.
  d->SetGenericBinding("Prop", rock);
  EXPECT_EQ(d->GetGenericBinding(t->FindTrack("Prop")), rock);
  // Still the transform bound by the case for "Any" above, as clearing "Door" and rebinding "Prop"
  // concern other track ids.
  EXPECT_EQ(d->GetGenericBinding("Any"), rock->transform());
  d->SetGenericBinding("Nowhere", rock);
  EXPECT_TRUE(log.Contains(LogType::Warning, "SetGenericBinding: no track \"Nowhere\" in timeline \"doors\""));

  // Bindings outlast stops and rebuilds; a destroyed object reads as none.
  d->Stop();
  d->RebuildGraph();
  EXPECT_EQ(d->GetGenericBinding("Prop"), rock);
  Object::DestroyImmediate(rock);
  // The binding entry is still there, but its reference no longer resolves to an object.
  EXPECT_EQ(d->GetGenericBinding("Prop"), nullptr);
  timeline_test::ResetRecords();
  d->Evaluate();
  EXPECT_EQ(Last().processByLabel["prop"].boundObject, nullptr);

  // Another timeline with a track of the same name is another track.
  auto* other = new TimelineAsset();
  AddClip(other->CreateTrack("Door", "Animator"), "door", 0.0, 1.0);
  d->SetGenericBinding(t->FindTrack("Door"), animator);
  d->SetPlayableAsset(other);
  // Lookup by name finds the new timeline's "Door", whose id has no binding. The entry for the
  // first timeline's track is kept, so going back to `t` finds the animator again.
  EXPECT_EQ(d->GetGenericBinding("Door"), nullptr);
  d->SetPlayableAsset(t);
  EXPECT_EQ(d->GetGenericBinding("Door"), animator);
}

TEST_F(PlayableDirectorTest, PlayOnAwakeDisablingStopsAndGameTimeDrivesIt) {
  TimelineAsset* t = MakeTimeline();
  go = MakeInactiveObject("intro");
  auto* d = go->AddComponent<PlayableDirector>();
  // Set while the object is inactive, so that OnEnable finds a timeline to play.
  d->SetPlayableAsset(t);
  EXPECT_TRUE(d->playOnAwake()) << "by default";
  EXPECT_EQ(d->extrapolationMode(), DirectorWrapMode::Hold) << "by default";
  go->SetActive(true);
  EXPECT_EQ(d->state(), PlayState::Playing);
  StepFrame();
  EXPECT_DOUBLE_EQ(d->time(), 0.0) << "its first frame plays the start";
  StepFrames(36);
  EXPECT_NEAR(d->time(), 0.5, 1e-6) << "36 frames at 72 Hz";
  EXPECT_EQ(Calls().back(), "a.process@0.5");
  Time::SetTimeScale(0.5f);
  StepFrames(36);
  // 36 frames at 72 Hz are 0.5 s, halved by the time scale to 0.25 s, on top of 0.5.
  EXPECT_NEAR(d->time(), 0.75, 1e-6) << "on game time";
  d->SetTimeUpdateMode(DirectorUpdateMode::UnscaledGameTime);
  StepFrames(24);
  EXPECT_NEAR(d->time(), 0.75 + 24.0 / 72.0, 1e-6) << "on unscaled time";

  Calls().clear();
  d->SetEnabled(false);
  // The time is now about 1.083, inside b, so only b is paused. It is a sum of many frame steps,
  // hence the comparison without times. No "stopped" appears because this director was made
  // without the fixture's event callbacks.
  EXPECT_EQ(Names(Calls()), (Strings{"b.pause", "a.stop", "b.stop"})) << "disabling stops it";
  EXPECT_EQ(d->state(), PlayState::Paused);
  d->SetEnabled(true);
  EXPECT_EQ(d->state(), PlayState::Playing) << "and enabling plays it from the start";
  EXPECT_DOUBLE_EQ(d->time(), 0.0);

  // Enabled with `playOnAwake` on but no timeline, which OnEnable passes over; the warning comes
  // from the explicit Play.
  auto* empty = MakeComponent<PlayableDirector>("empty");
  empty->Play();
  EXPECT_TRUE(log.Contains(LogType::Warning, "PlayableDirector on 'empty': Play: there is no timeline to play"));
  EXPECT_EQ(empty->state(), PlayState::Paused);
}

TEST_F(PlayableDirectorTest, AClipThatStopsItsDirectorEndsTheFrameSafely) {
  TimelineAsset* t = MakeTimeline();
  // On the same track and over the same span as a, so both are playing when this clip's process
  // call stops the director.
  AddClip(t->FindTrack("A"), "halt", 0.5, 0.5).GetAsset<RecordClip>()->stopInProcess = true;
  PlayableDirector* d = MakeDirector(t);
  d->Play();
  d->Advance(0.0);
  // The stop runs nested inside halt's process call: the two playing clips pause, then all three
  // get their stop. Back in Process the graph's serial has changed, so the loop ends without
  // touching the emptied graph.
  EXPECT_EQ(During([&] { d->Advance(0.5); }),
            (Strings{"a.play@0.5", "a.process@0.5", "halt.play@0.5", "halt.process@0.5", "a.pause@0.5",
                     "halt.pause@0.5", "a.stop@0.5", "halt.stop@0.5", "b.stop@0.5", "stopped"}));
  EXPECT_FALSE(d->playableGraphValid());
  EXPECT_EQ(d->state(), PlayState::Paused);
}

TEST_F(PlayableDirectorTest, ABehaviourThatThrowsIsLoggedAndTheOthersGoOn) {
  TimelineAsset* t = MakeTimeline();
  t->FindTrack("A")->CreateClip<ThrowingClip>(0.0, 1.0);
  PlayableDirector* d = MakeDirector(t);
  d->Play();
  // The clip covers [0, 1), so this update enters it and it throws. The graph is unchanged by
  // that, so the director carries on and a is still entered at 0.5.
  d->Advance(0.0);
  d->Advance(0.5);
  EXPECT_TRUE(LoggedException("the clip broke"));
  EXPECT_EQ(Calls(), (Strings{"a.start@0", "b.start@0", "played", "a.play@0.5", "a.process@0.5"}));
}

// Touches only static counters, so any allocation seen during the steady frames comes from
// elsewhere than the behaviours' callbacks.
class Counting : public PlayableBehaviour {
 public:
  void OnBehaviourPlay(const PlayableFrame&) override { ++plays; }
  void OnBehaviourPause(const PlayableFrame&) override { ++pauses; }
  void ProcessFrame(const PlayableFrame& f) override { weight += f.weight + (f.boundObject != nullptr ? 1.0f : 0.0f); }
  inline static int plays = 0;
  inline static int pauses = 0;
  inline static float weight = 0.0f;
};

class CountingClip : public PlayableAsset {
  AERIE_STRUCT(CountingClip)
 public:
  // Called when the graph is built, before counting begins; looping keeps the same behaviours.
  std::unique_ptr<PlayableBehaviour> CreateBehaviour(GameObject*) const override {
    return std::make_unique<Counting>();
  }
};

TEST_F(PlayableDirectorTest, SteadyDirectorFramesAllocateNothing) {
  auto* t = new TimelineAsset();
  for (int track = 0; track < 4; ++track) {
    TrackAsset* tr = t->CreateTrack(fmt::format("Track {}", track), "GameObject");
    for (int i = 0; i < 5; ++i) {
      // Starts are 0.4 s apart on a track and shifted by 0.1 s per track, so clips on different
      // tracks overlap and enter and leave at different times. The last ends at 1.6 + 0.3 + 0.3 =
      // 2.2 s.
      TimelineClip& c = tr->CreateClip<CountingClip>(i * 0.4 + track * 0.1, 0.3);
      c.easeInDuration = 0.1;
      c.easeOutDuration = 0.1;
    }
  }
  go = MakeObject("director");
  auto* d = go->AddComponent<PlayableDirector>();
  d->SetExtrapolationMode(DirectorWrapMode::Loop);
  d->SetPlayableAsset(t);
  d->SetGenericBinding("Track 2", MakeObject("bound"));
  d->Play();
  // About 4.2 s at 72 Hz, nearly two loops of 2.2 s, so that first-time allocations are over
  // before counting starts.
  StepFrames(300);
  const int plays = Counting::plays;
  aerie::testing::AllocationCounter steady;
  StepFrames(1000);
  EXPECT_EQ(steady.Count(), 0);
  // 1000 frames last about 13.9 s, some 6.3 loops of 20 clips, or roughly 126 entries. The check
  // guards against a pass in which nothing was allocated merely because nothing played.
  EXPECT_GT(Counting::plays - plays, 100) << "clips kept entering and leaving";
  EXPECT_GT(Counting::pauses, 100);
}

}  // namespace
}  // namespace engine
