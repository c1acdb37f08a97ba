// The trigger clip: start triggers on the first frame it plays, end triggers at its pause, in
// array order, afresh on every play; nothing without an animator.
#include "game/presentation/timeline/set_anim_trigger_playable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "game/presentation/timeline/timeline_test_support.h"

namespace game {
namespace {

using Strings = std::vector<std::string>;

// The animator's writes as "+name" (set) and "-name" (reset), oldest first.
Strings Writes(const engine::Animator* a) {
  // Writes of other kinds are left out, so the expected lists hold triggers alone.
  Strings out;
  for (const engine::AnimatorWrite& w : a->writes()) {
    if (w.kind == engine::AnimatorWrite::Kind::SetTrigger) out.push_back("+" + w.name);
    if (w.kind == engine::AnimatorWrite::Kind::ResetTrigger) out.push_back("-" + w.name);
  }
  return out;
}

class SetAnimTriggerPlayableTest : public testing::TimelineClipTest {
 protected:
  // A 5 s timeline whose track (of `kind`) holds one trigger clip over [1, 2).
  engine::TimelineAsset* MakeTriggerTimeline(const char* kind = "SetAnimTriggerTrackAsset") {
    engine::TimelineAsset* t = MakeTimeline();
    t->SetDurationMode(engine::TimelineAsset::DurationMode::FixedLength);
    t->SetFixedDuration(5.0);
    engine::TrackAsset* track = t->CreateTrack("Gate", "", kind);
    EXPECT_NE(track, nullptr);
    auto* clip = track->CreateClip<SetAnimTriggerPlayable>(1.0, 1.0).GetAsset<SetAnimTriggerPlayable>();
    // Two names per start list make the order within a list visible as well as the order of set
    // before reset.
    clip->setTriggersOnStart = {"open", "glow"};
    clip->resetTriggersOnStart = {"close", "dim"};
    clip->setTriggersOnEnd = {"close"};
    clip->resetTriggersOnEnd = {"open", "glow"};
    return t;
  }
  engine::Animator* MakeAnimator() {
    engine::Animator* a = MakeComponent<engine::Animator>("gate");
    // Starts the record empty, so the tests count only what the clip writes.
    a->ClearWrites();
    return a;
  }
};

TEST_F(SetAnimTriggerPlayableTest, StartTriggersOnTheFirstFrameEndTriggersAtTheEndInArrayOrder) {
  engine::TimelineAsset* t = MakeTriggerTimeline();
  engine::Animator* gate = MakeAnimator();
  engine::PlayableDirector* d = MakeDirector(t);
  // Bound before Play, so the animator is there on the clip's first frame.
  d->SetGenericBinding(t->FindTrack("Gate"), gate);
  d->Play();
  d->Advance(0.0);
  d->Advance(0.5);
  EXPECT_TRUE(Writes(gate).empty()) << "nothing before the clip";
  // Time 1.0, the clip's first frame: both set names come first, then both reset names.
  d->Advance(0.5);
  EXPECT_EQ(Writes(gate), (Strings{"+open", "+glow", "-close", "-dim"}));
  // Times 1.25 and 1.5, still inside the clip, so the four writes must stay four.
  d->Advance(0.25);
  d->Advance(0.25);
  EXPECT_EQ(Writes(gate).size(), 4u) << "later frames do nothing";
  d->Advance(0.5);  // 2.0: the clip has ended
  // The end adds three writes to the four of the start, with close set before open and glow are
  // reset.
  EXPECT_EQ(Writes(gate), (Strings{"+open", "+glow", "-close", "-dim", "+close", "-open", "-glow"}));
  EXPECT_TRUE(gate->IsTriggerSet("close"));
  EXPECT_FALSE(gate->IsTriggerSet("open"));
  // The clip's end has already dropped the cached animator, so this stop has no one to write to.
  d->Stop();
  EXPECT_EQ(Writes(gate).size(), 7u) << "the stop after the end sets nothing more";
}

TEST_F(SetAnimTriggerPlayableTest, APauseEndsTheClipsTriggersAndTheNextPlayStartsAfresh) {
  engine::TimelineAsset* t = MakeTriggerTimeline();
  engine::Animator* gate = MakeAnimator();
  // Looping lets one director reach the clip a second time without a new Play.
  engine::PlayableDirector* d = MakeDirector(t, engine::DirectorWrapMode::Loop);
  d->SetGenericBinding(t->FindTrack("Gate"), gate);
  d->Play();
  d->Advance(0.0);
  // Jumps from 0 straight to 1.5: the start triggers fire on the first frame processed, even when
  // that is not at the clip's start.
  d->Advance(1.5);
  d->Pause();
  EXPECT_EQ(Writes(gate), (Strings{"+open", "+glow", "-close", "-dim", "+close", "-open", "-glow"}));
  gate->ClearWrites();
  d->Resume();
  // A step of zero is enough to process a frame, still at 1.5, where the pause left the time.
  d->Advance(0.0);
  EXPECT_EQ(Writes(gate), (Strings{"+open", "+glow", "-close", "-dim"})) << "the resumed clip starts afresh";
  gate->ClearWrites();
  d->Advance(1.0);  // 2.5: ended
  d->Advance(3.0);  // 5.5: looped to 0.5
  d->Advance(0.5);  // 1.0: the clip again
  // The first three writes come from the end passed on the way to 2.5, the last four from the
  // start reached again after the loop.
  EXPECT_EQ(Writes(gate), (Strings{"+close", "-open", "-glow", "+open", "+glow", "-close", "-dim"}));
}

TEST_F(SetAnimTriggerPlayableTest, ATrackBoundToNoAnimatorDoesNothing) {
  struct Case {
    const char* name;
    const char* kind;
    int bind;  // 0 nothing, 1 a game object without an animator, 2 the animator's game object
    bool writes;
  };
  // The last two cases bind the same object and differ only in the kind of track, which shows that
  // the animator is reached from a game object only on the trigger track.
  const Case cases[] = {
      {"unbound", "SetAnimTriggerTrackAsset", 0, false},
      {"bound to an object without an animator", "SetAnimTriggerTrackAsset", 1, false},
      {"bound to the animator's object", "SetAnimTriggerTrackAsset", 2, true},
      {"a plain track bound to the animator's object", "PlayableTrack", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    aerie::testing::ResetEngineState();
    RegisterTimelineClipTypes();
    engine::TimelineAsset* t = MakeTriggerTimeline(c.kind);
    engine::Animator* gate = MakeAnimator();
    engine::PlayableDirector* d = MakeDirector(t);
    if (c.bind == 1) d->SetGenericBinding(t->FindTrack("Gate"), MakeObject("rock"));
    if (c.bind == 2) d->SetGenericBinding(t->FindTrack("Gate"), gate->gameObject());
    d->Play();
    d->Advance(0.0);
    // The two steps reach 1.25, inside the clip, and 2.5, past it, so a working binding gives four
    // start writes and three end writes, the seven expected below.
    d->Advance(1.25);
    d->Advance(1.25);
    d->Stop();
    EXPECT_EQ(Writes(gate).size(), c.writes ? 7u : 0u);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
  }
}

}  // namespace
}  // namespace game
