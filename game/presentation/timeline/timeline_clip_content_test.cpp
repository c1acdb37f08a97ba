// The clip kinds and components as content authors them: fields read from timeline and scene
// files, bad clips logged with the file and the clip, and a prop in another scene bound to a
// cutscene's track by name.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_asset.h"
#include "game/presentation/timeline/player_teleport_playable.h"
#include "game/presentation/timeline/set_anim_trigger_playable.h"
#include "game/presentation/timeline/timeline_bind_manager.h"
#include "game/presentation/timeline/timeline_clip_types.h"
#include "game/presentation/timeline/timeline_helper_bind_objects.h"
#include "game/presentation/timeline/timeline_slow_startup.h"

namespace game {
namespace {

// Each track holds one good clip and one that must be rejected: `early` for its negative start,
// `misplaced` because its kind does not belong on a trigger track. The Gate clip runs from second
// 1 to second 2, and the playback test times its steps by that.
constexpr const char* kCutscene = R"(
type: TimelineAsset
fields: {durationMode: 1, fixedDuration: 4}
tracks:
  - name: Player
    clips:
      - {type: PlayerTeleportPlayable, start: 0.5, duration: 1,
         fields: {targetPosition: [10, 0, 5], targetRotation: [0, 0.70710678, 0, 0.70710678],
                  postPlaybackState: 1, immobilizationType: 2, alsoTeleportBird: true}}
      - {type: PlayerTeleportPlayable, name: early, start: -1, duration: 1}
  - name: Gate
    type: SetAnimTriggerTrackAsset
    clips:
      - {type: SetAnimTriggerPlayable, start: 1, duration: 1,
         fields: {setTriggersOnStart: [open, glow], resetTriggersOnEnd: [glow]}}
      - {type: PlayerTeleportPlayable, name: misplaced, start: 2, duration: 1}
)";

// Registers the clip kinds after the base set-up and before a test loads anything, since the files
// refer to clips, tracks and components by type name.
class TimelineClipContentTest : public engine::SceneTestFixture {
 protected:
  void SetUp() override {
    SceneTestFixture::SetUp();
    RegisterTimelineClipTypes();
  }
  void TearDown() override { engine::ContentLibrary::ClearSources(); }
};

// Loading logs a bad clip and goes on: the timeline still arrives with both tracks, each keeping
// its good clip. The messages count clips from 0 within a track, so the second clip is reported as
// clip 1.
TEST_F(TimelineClipContentTest, ClipFieldsComeFromTheFileAndBadClipsAreNamedAndLeftOut) {
  AddAsset("cutscene", kCutscene);
  // The cast gives null both for an asset that failed to load and for one of another type, and the
  // assertion after it stops the test before the pointer is used.
  auto* t = dynamic_cast<engine::TimelineAsset*>(engine::ContentLibrary::GetAsset("cutscene"));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(
      LoggedError("assets/cutscene.yaml: timeline \"cutscene\", track \"Player\", clip 1 \"early\": start -1 "
                  "is negative or not finite; the clip is skipped"));
  EXPECT_TRUE(
      LoggedError("track \"Gate\", clip 1 \"misplaced\": a SetAnimTriggerTrackAsset track takes no "
                  "PlayerTeleportPlayable clips; the clip is skipped"));
  // Exactly the two expected errors, so none of the good clips' fields was complained about.
  EXPECT_EQ(log.Count(engine::LogType::Error), 2u);

  ASSERT_EQ(t->tracks().size(), 2u);
  ASSERT_EQ(t->tracks()[0]->clips().size(), 1u);
  const auto* teleport = t->tracks()[0]->clips()[0].GetAsset<PlayerTeleportPlayable>();
  ASSERT_NE(teleport, nullptr);
  EXPECT_EQ(teleport->targetPosition, engine::Vector3(10.0f, 0.0f, 5.0f));
  // The file stores the rotation as x, y, z, w. A turn of 90 degrees about y has a half angle of
  // 45, whose sine and cosine are both 0.70710678.
  EXPECT_EQ(teleport->targetRotation, engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
  EXPECT_EQ(teleport->postPlaybackState, PlayerTeleportPlayable::RESET);
  EXPECT_EQ(teleport->immobilizationType, PlayerTeleportPlayable::FULL);
  EXPECT_TRUE(teleport->alsoTeleportBird);

  const engine::TrackAsset& gate = *t->tracks()[1];
  // The binding type comes from the track's registration, not from the file.
  EXPECT_EQ(gate.bindingType(), &engine::Animator::StaticType()) << "the trigger track binds an animator";
  ASSERT_EQ(gate.clips().size(), 1u);
  const auto* triggers = gate.clips()[0].GetAsset<SetAnimTriggerPlayable>();
  ASSERT_NE(triggers, nullptr);
  EXPECT_EQ(triggers->setTriggersOnStart, (std::vector<std::string>{"open", "glow"}));
  EXPECT_EQ(triggers->resetTriggersOnEnd, (std::vector<std::string>{"glow"}));
  // The file leaves this list out, so it keeps its empty default.
  EXPECT_TRUE(triggers->setTriggersOnEnd.empty());
}

// The order of loading matters: the cutscene comes first, so its helper finds no Gate and waits,
// and loading the props scene then supplies the object. Neither scene file mentions the other; the
// track name is the only link.
TEST_F(TimelineClipContentTest, APropInAnotherSceneIsBoundToTheCutscenesTrackByName) {
  AddAsset("cutscene", kCutscene);
  // Object ids are local to a scene file. Both scenes use id 1, and each reference resolves within
  // its own file.
  AddScene("cutscene_scene", R"(
objects:
  - id: 1
    name: Director
    components:
      - type: PlayableDirector
        fields: {playableAsset: {asset: cutscene}, playOnAwake: false}
      - type: TimelineHelperBindObjects
        fields: {director: {ref: 1, component: PlayableDirector}}
      - type: TimelineSlowStartup
        fields: {director: {ref: 1, component: PlayableDirector}, playOnAwake: true}
)");
  // The binder offers the Animator component rather than the Gate object, because that is what the
  // trigger track binds.
  AddScene("props", R"(
objects:
  - id: 1
    name: Gate
    components:
      - type: Animator
  - id: 2
    name: GateBinding
    components:
      - type: TimelineBindObject
        fields: {boundObject: {ref: 1, component: Animator}, trackName: Gate, onlyWhenEnabled: true}
)");
  engine::Scene* cutscene = Load("cutscene_scene");
  ASSERT_NE(cutscene, nullptr);
  engine::GameObject* host = Find(cutscene, "Director");
  auto* director = host->GetComponent<engine::PlayableDirector>();
  auto* helper = host->GetComponent<TimelineHelperBindObjects>();
  ASSERT_NE(helper, nullptr);
  EXPECT_FALSE(helper->enabled()) << "nothing to bind yet: it waits";
  EXPECT_EQ(director->GetGenericBinding("Gate"), nullptr);
  EXPECT_EQ(host->GetComponent<TimelineSlowStartup>()->director.Get(), director);

  // Loading activates the binder, whose registration reaches the waiting helper at once; no frame
  // is stepped before the binding is checked.
  engine::Scene* props = Load("props");
  ASSERT_NE(props, nullptr);
  auto* animator = Find(props, "Gate")->GetComponent<engine::Animator>();
  EXPECT_EQ(director->GetGenericBinding("Gate"), animator);
  EXPECT_EQ(TimelineBindManager::FindTrack("Gate"), animator);

  // Started by hand: the director has playOnAwake off, and the startup component's own playOnAwake
  // does not play the director.
  director->Play();
  // Time 1.5 lies inside the Gate clip, so its start triggers have been set and its end has not
  // been reached.
  StepSeconds(1.5f);
  EXPECT_TRUE(animator->IsTriggerSet("open"));
  EXPECT_TRUE(animator->IsTriggerSet("glow"));
  // Time 2.5 is past the clip's end at 2, where `glow` is reset.
  StepSeconds(1.0f);
  EXPECT_FALSE(animator->IsTriggerSet("glow")) << "reset at the clip's end";
  EXPECT_EQ(log.Count(engine::LogType::Error), 2u) << "only the two bad clips";
}

}  // namespace
}  // namespace game
