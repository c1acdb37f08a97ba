// Timelines as content authors them: tracks, clips of registered kinds with their own fields,
// directors in scenes, and what bad content logs and leaves out.
#include "engine/timeline/timeline_asset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_test_types.h"

namespace engine {
namespace {

using timeline_test::Calls;
using timeline_test::CueTrack;
using timeline_test::RecordClip;

// The recorded calls and the count of clips made outlive a single test, so they are reset before
// each one.
class TimelineAssetTest : public SceneTestFixture {
 protected:
  void SetUp() override {
    SceneTestFixture::SetUp();
    timeline_test::ResetRecords();
  }
  // Gives null when the asset is missing or of another type, so tests assert on the result before
  // using it.
  TimelineAsset* LoadTimeline(const std::string& name, const std::string& text) {
    AddAsset(name, text);
    return dynamic_cast<TimelineAsset*>(ContentLibrary::GetAsset(name));
  }
};

// The clips end at 2 (Fade), 1.75 and 4 (Door) and 5.5 (Wolf), so the muted track alone sets the
// length. Door names no binding and has to get it from its kind. Two tests share this text and
// rely on these numbers.
constexpr const char* kIntro = R"(
type: TimelineAsset
tracks:
  - name: Fade
    clips:
      - {type: RecordClip, name: From black, start: 0, duration: 2, easeOut: 0.5,
         fields: {label: fade, tint: [0, 0, 0, 1]}}
  - name: Door
    type: CueTrack
    fields: {channel: 3}
    clips:
      - {type: CueClip, start: 1.5, duration: 0.25}
      - {type: CueClip, start: 3, duration: 1}
  - name: Wolf
    binding: Animator
    muted: true
    clips:
      - {type: RecordClip, start: 0.5, duration: 5, fields: {label: wolf}}
)";

TEST_F(TimelineAssetTest, TracksClipsAndTheirFieldsComeFromTheAsset) {
  TimelineAsset* t = LoadTimeline("intro", kIntro);
  ASSERT_NE(t, nullptr);
  // The streamed message is evaluated only on failure, and then the log holds at least one entry,
  // so indexing it is fine.
  EXPECT_EQ(log.Count(LogType::Error), 0u) << log.Entries()[0].message;
  ASSERT_EQ(t->tracks().size(), 3u);
  EXPECT_DOUBLE_EQ(t->duration(), 5.5) << "a muted track still counts";

  const TrackAsset& fade = *t->tracks()[0];
  EXPECT_EQ(fade.name(), "Fade");
  EXPECT_EQ(fade.kindName(), "PlayableTrack");
  EXPECT_EQ(fade.bindingType(), nullptr);
  ASSERT_EQ(fade.clips().size(), 1u);
  const TimelineClip& clip = fade.clips()[0];
  EXPECT_EQ(clip.displayName, "From black");
  EXPECT_EQ(clip.typeName, "RecordClip");
  EXPECT_DOUBLE_EQ(clip.start, 0.0);
  EXPECT_DOUBLE_EQ(clip.duration, 2.0);
  EXPECT_DOUBLE_EQ(clip.easeOutDuration, 0.5);
  ASSERT_NE(clip.GetAsset<RecordClip>(), nullptr);
  EXPECT_EQ(clip.GetAsset<RecordClip>()->label, "fade");
  EXPECT_EQ(clip.GetAsset<RecordClip>()->tint, Color(0, 0, 0, 1));

  const TrackAsset& door = *t->tracks()[1];
  EXPECT_EQ(door.kindName(), "CueTrack");
  // Types are compared by the address of their descriptor, which works because each type has a
  // single one.
  EXPECT_EQ(door.bindingType(), &Transform::StaticType()) << "the kind's binding type";
  ASSERT_NE(dynamic_cast<const CueTrack*>(&door), nullptr);
  EXPECT_EQ(dynamic_cast<const CueTrack&>(door).channel, 3);
  EXPECT_EQ(door.clips().size(), 2u);
  // This clip has no `name`, so it shows its type name.
  EXPECT_EQ(door.clips()[0].displayName, "CueClip");

  EXPECT_TRUE(t->tracks()[2]->muted());
  EXPECT_EQ(t->tracks()[2]->bindingType(), &Animator::StaticType());
  ASSERT_EQ(t->outputs().size(), 3u);
  EXPECT_EQ(t->outputs()[2].streamName, "Wolf");
}

TEST_F(TimelineAssetTest, AFixedDurationOverridesTheClips) {
  // The clip ends at 3 s, so 1.25 can only come from the fixed duration.
  TimelineAsset* t = LoadTimeline("fixed", R"(
type: TimelineAsset
fields: {durationMode: 1, fixedDuration: 1.25}
tracks:
  - {name: A, clips: [{type: RecordClip, start: 0, duration: 3}]}
)");
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t->duration(), 1.25);
}

// Each case holds one mistake and must log exactly one error, which also shows that a mistake does
// not set off further messages. What is left of the tracks and clips is then counted.
TEST_F(TimelineAssetTest, BadClipsAndTracksAreLoggedWithTheFileAndLeftOut) {
  struct Case {
    const char* name;
    const char* track;  // one track's text; its clip "good" always loads
    // Part of the expected message; a few cases spell it out from the file name on to pin the
    // whole prefix.
    const char* error;
    // 0 when the mistake costs the whole track, 1 when it costs a clip or nothing.
    size_t tracks;
    size_t clips;  // of the first track left
  };
  // GOOD stands for a valid clip, put in by the loop below. Placing it before or after the bad
  // clip shows that reading goes on past the mistake and that the index in the message is the
  // authored position. In "typo" and "bad_field" the clip itself is kept: the misspelt `strat`
  // leaves its start at the default 0, and the unknown field is only reported.
  const Case cases[] = {
      {"negative_start", "{name: A, clips: [{type: RecordClip, name: early, start: -1, duration: 1}, GOOD]}",
       "assets/negative_start.yaml: timeline \"negative_start\", track \"A\", clip 0 \"early\": start -1 is negative "
       "or not finite; the clip is skipped",
       1, 1},
      {"negative_duration", "{name: A, clips: [GOOD, {type: RecordClip, start: 1, duration: -2}]}",
       "track \"A\", clip 1 \"RecordClip\": duration -2 is negative or not finite; the clip is skipped", 1, 1},
      {"negative_ease", "{name: A, clips: [{type: RecordClip, start: 1, duration: 2, easeIn: -0.5}, GOOD]}",
       "clip 0 \"RecordClip\": easeIn -0.5 is negative or not finite; the clip is skipped", 1, 1},
      {"no_duration", "{name: A, clips: [{type: RecordClip, start: 1}, GOOD]}",
       "clip 0 \"RecordClip\": a clip lasts longer than 0 s; the clip is skipped", 1, 1},
      {"not_a_number", "{name: A, clips: [{type: RecordClip, start: soon, duration: 1}, GOOD]}",
       "clip 0 \"RecordClip\": start \"soon\" is not a number; the clip is skipped", 1, 1},
      {"unknown_clip", "{name: A, clips: [{type: FadeClip, name: fade, duration: 1}, GOOD]}",
       "assets/unknown_clip.yaml: timeline \"unknown_clip\", track \"A\", clip 0 \"fade\": unknown clip type "
       "\"FadeClip\"; the clip is skipped",
       1, 1},
      {"no_clip_type", "{name: A, clips: [{duration: 1}, GOOD]}", "clip 0: names no clip type; the clip is skipped", 1,
       1},
      {"refused_clip",
       "{name: A, type: CueTrack, clips: [{type: RecordClip, duration: 1}, {type: CueClip, duration: 1}]}",
       "clip 0 \"RecordClip\": a CueTrack track takes no RecordClip clips; the clip is skipped", 1, 1},
      {"unknown_binding", "{name: A, binding: Animatr, clips: [GOOD]}",
       "assets/unknown_binding.yaml: timeline \"unknown_binding\", track \"A\": unknown binding type \"Animatr\" "
       "(GameObject or a component type); the track and its 1 clip(s) are left out",
       0, 0},
      {"not_a_component", "{name: A, binding: TimelineAsset, clips: [GOOD]}", "unknown binding type \"TimelineAsset\"",
       0, 0},
      {"unknown_track_kind", "{name: A, type: AudioTrack, clips: [GOOD, GOOD]}",
       "track \"A\": unknown track kind \"AudioTrack\"; the track and its 2 clip(s) are left out", 0, 0},
      {"kind_binding_clash", "{name: A, type: CueTrack, binding: Animator, clips: [{type: CueClip, duration: 1}]}",
       "track \"A\": a CueTrack track binds Transform, not \"Animator\"", 0, 0},
      {"unnamed_track", "{clips: [GOOD]}", "track 0: a track needs a name", 0, 0},
      {"typo", "{name: A, clips: [{type: RecordClip, strat: 2, duration: 1}]}",
       "clip 0 \"RecordClip\": unknown key \"strat\"; ignored", 1, 1},
      {"bad_field", "{name: A, clips: [{type: RecordClip, duration: 1, fields: {colour: red}}]}",
       "assets/bad_field.yaml: timeline \"bad_field\", track \"A\", clip 0 \"RecordClip\", field value.colour: unknown "
       "field \"colour\" of RecordClip",
       1, 1},
  };
  for (const Case& c : cases) {
    // Without this the errors of earlier cases would add to the count checked below.
    log.Clear();
    std::string track = c.track;
    // Searching from the start each time still ends, because the replacement has "good" in lower
    // case only. "unknown_track_kind" uses the word twice, hence a loop.
    for (size_t at; (at = track.find("GOOD")) != std::string::npos;) {
      track.replace(at, 4, "{type: RecordClip, name: good, start: 0, duration: 1}");
    }
    // The case's text becomes the only entry of `tracks`, so messages for a track without a name
    // call it track 0.
    TimelineAsset* t = LoadTimeline(c.name, std::string("type: TimelineAsset\ntracks:\n  - ") + track + "\n");
    ASSERT_NE(t, nullptr) << c.name;
    // Here the check can fail with nothing logged at all, so the first entry is read only when
    // there is one.
    EXPECT_TRUE(LoggedError(c.error)) << c.name << "\n" << (log.Entries().empty() ? "" : log.Entries()[0].message);
    EXPECT_EQ(log.Count(LogType::Error), 1u) << c.name;
    ASSERT_EQ(t->tracks().size(), c.tracks) << c.name;
    // A case that drops its track leaves no first track to look at.
    if (c.tracks > 0) {
      EXPECT_EQ(t->tracks()[0]->clips().size(), c.clips) << c.name;
    }
  }
}

// `tracks` is a map here. The asset must still load, just empty, so its length is 0 and not an
// error.
TEST_F(TimelineAssetTest, ATimelineWhoseTracksAreNoListHasNone) {
  TimelineAsset* t = LoadTimeline("flat", "type: TimelineAsset\ntracks: {name: A}\n");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(
      LoggedError("assets/flat.yaml: timeline \"flat\": \"tracks\" is not a list of tracks; the timeline has "
                  "none"));
  EXPECT_TRUE(t->tracks().empty());
  EXPECT_DOUBLE_EQ(t->duration(), 0.0);
}

TEST_F(TimelineAssetTest, ADirectorInASceneBindsItsTracksAndPlaysOnGameTime) {
  AddAsset("intro", kIntro);
  // Object 2 is the Gate, and the Door track is bound to its Transform, the type that CueTrack
  // fixes. The second binding names a track that the timeline lacks.
  AddScene("meadow", R"(
objects:
  - id: 1
    name: Intro
    components:
      - type: PlayableDirector
        fields:
          playableAsset: {asset: intro}
          extrapolationMode: 2
          sceneBindings:
            - {track: Door, object: {ref: 2, component: Transform}}
            - {track: Missing, object: {ref: 2}}
  - id: 2
    name: Gate
)");
  Scene* meadow = Load("meadow");
  ASSERT_NE(meadow, nullptr);
  EXPECT_EQ(log.Count(LogType::Error), 0u);
  // A binding to an absent track is only a warning, which is why the error count above stays 0.
  EXPECT_TRUE(log.Contains(LogType::Warning,
                           "scene binding for track \"Missing\", which timeline \"intro\" does not "
                           "have; ignored"));
  auto* d = Find(meadow, "Intro")->GetComponent<PlayableDirector>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetGenericBinding("Door"), Find(meadow, "Gate")->transform());
  EXPECT_EQ(d->state(), PlayState::Playing) << "plays on awake";
  // The scene writes the mode as the number 2, which has to read back as None; the stop at the
  // end, checked below, depends on it.
  EXPECT_EQ(d->extrapolationMode(), DirectorWrapMode::None);
  // The asset has two RecordClips, one on Fade and one on the muted Wolf track, so a count of 1
  // means Wolf's was left out.
  EXPECT_EQ(RecordClip::made, 1) << "the muted track's clip is not in the graph";
  StepSeconds(1.0f);
  // Fade's clip starts at 0, so its first two records carry time 0 whatever the length of the
  // first step.
  EXPECT_EQ(Calls()[0], "fade.start@0");
  EXPECT_EQ(Calls()[1], "fade.play@0");
  // 1 + 5 = 6 s of game time passes the end at 5.5. The last record must carry 5.5 and not 6, so
  // the time is held to the timeline's end, which still comes from the muted track; without that
  // track it would be 4.
  StepSeconds(5.0f);
  EXPECT_EQ(d->state(), PlayState::Paused) << "stopped at the end";
  EXPECT_EQ(Calls().back(), "fade.stop@5.5");
}

}  // namespace
}  // namespace engine
