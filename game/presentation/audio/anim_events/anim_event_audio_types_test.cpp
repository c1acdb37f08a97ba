// Content names the animation-event and contact sound types and authors their fields.
#include "game/presentation/audio/anim_events/anim_event_audio_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/type_info.h"
#include "engine/render/video_player.h"
#include "engine/scene/content_library.h"
#include "game/presentation/audio/anim_events/anim_event_audio.h"
#include "game/presentation/audio/anim_events/baton_sound_collection.h"
#include "game/presentation/audio/anim_events/collision_sounds.h"
#include "game/presentation/audio/anim_events/contact_effects.h"
#include "game/presentation/audio/anim_events/terrain_sound_data.h"
#include "game/presentation/audio/anim_events/video_player_auto_pause.h"
#include "game/presentation/audio/anim_events/walkable_object.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// Adds nothing to WorldTest, which supplies the world and the `log` that the tests read.
class AnimEventAudioTypesTest : public aerie::testing::WorldTest {};

// Loads one template that uses the component types together, then reads the fields back. The YAML
// spells out field names and enum numbers, so renaming a field or renumbering an enum breaks this
// test just as it would break content.
TEST_F(AnimEventAudioTypesTest, ContentNamesEveryTypeAndItsAuthoredFields) {
  // Comes before any content is loaded, since the loader has to find the types by the names in the
  // YAML.
  RegisterAnimEventAudioTypes();
  for (const char* type :
       {"AnimEventAudio", "TerrainLoadTracker", "WalkableObject", "SoundCollection", "BatonSoundCollection",
        "CollisionSoundType", "CollisionSounds", "ContactEffects", "VideoPlayerAutoPause", "TerrainSoundData"}) {
    EXPECT_NE(engine::TypeRegistry::Find(type), nullptr) << type;
  }

  // The template below refers to this asset as BeastSounds, the file name without folder or
  // extension.
  engine::ContentLibrary::SetSource("assets/BeastSounds.yaml",
                                    "type: SoundCollection\n"
                                    "fields: {sonavixSounds: [growl, roar]}\n");
  // A `ref` is an object id within this template, and `component` picks what to take from that
  // object. Object 1 refers to 2 and 3 before they are listed, so references must be resolved
  // after all objects have been made.
  engine::ContentLibrary::SetSource("templates/beast.yaml", R"(objects:
  - id: 1
    name: Beast
    components:
      - type: Animator
      - type: AnimEventAudio
        fields:
          footstepSounds: [step_default, step_dirt]
          runFootstepSounds: [run_default]
          shuffleFootstepSounds: [shuffle_default]
          emitterName: mouth
          footNames: [left, right]
          emitterTransform: {ref: 2, component: Transform}
          footTransforms: [{ref: 2, component: Transform}, {ref: 3, component: Transform}]
          soundCollection: {asset: BeastSounds}
          maxEventAABSRange: 25
      - type: BatonSoundCollection
        fields: {BatonArray: [swish], HammerArray: [whoosh, thump], animAudio: {ref: 1, component: AnimEventAudio}}
      - type: CollisionSounds
        fields:
          myType: 1
          priority: 2.5
          soundData:
            - {otherType: 2, relativeSpeedToVolume: [[0, 0], [8, 1]], sonavixSound: clang_ground}
      - type: ContactEffects
        fields:
          soundGroups:
            - {type: 1, sound: splash, incomingTag: Bird, velocityScale: 3, source: 3}
      - type: VideoPlayer
      - type: VideoPlayerAutoPause
        fields: {videoPlayer: {ref: 1, component: VideoPlayer}}
  - id: 2
    name: Mouth
    parent: 1
  - id: 3
    name: Foot
    parent: 1
    components:
      - type: WalkableObject
        fields: {soundTypeOverride: 3}
)");
  engine::GameObject* root = engine::ContentLibrary::GetTemplate("beast");
  ASSERT_NE(root, nullptr);
  // Checked ahead of the fields, so a complaint from the loader is seen before the wrong values it
  // may lead to.
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
  // Looks up the child by name. Both children are needed as the expected targets of the references
  // below.
  engine::Transform* mouth = root->transform()->Find("Mouth");
  engine::Transform* foot = root->transform()->Find("Foot");
  ASSERT_NE(mouth, nullptr);
  ASSERT_NE(foot, nullptr);

  auto* audio = root->GetComponent<AnimEventAudio>();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->footstepSounds, (std::vector<std::string>{"step_default", "step_dirt"}));
  EXPECT_EQ(audio->runFootstepSounds, std::vector<std::string>{"run_default"});
  EXPECT_EQ(audio->shuffleFootstepSounds, std::vector<std::string>{"shuffle_default"});
  EXPECT_EQ(audio->emitterName, "mouth");
  EXPECT_EQ(audio->footNames, (std::vector<std::string>{"left", "right"}));
  EXPECT_EQ(audio->emitterTransform.Get(), mouth);
  ASSERT_EQ(audio->footTransforms.size(), 2u);
  // The second entry is ref 3, so this shows that the list keeps its order and that its entries
  // are resolved one by one.
  EXPECT_EQ(audio->footTransforms[1].Get(), foot);
  ASSERT_NE(audio->soundCollection.Get(), nullptr);
  // Reading an entry through the collection proves that the reference led to the loaded asset with
  // its fields filled in, not just to an object of the right type.
  EXPECT_EQ(audio->soundCollection->GetString(1), "roar");
  EXPECT_FLOAT_EQ(audio->maxEventAABSRange, 25.0f);

  auto* baton = root->GetComponent<BatonSoundCollection>();
  ASSERT_NE(baton, nullptr);
  EXPECT_EQ(baton->HammerArray, (std::vector<std::string>{"whoosh", "thump"}));
  EXPECT_EQ(baton->animAudio.Get(), audio);

  auto* sounds = root->GetComponent<CollisionSounds>();
  ASSERT_NE(sounds, nullptr);
  // Enums are written as numbers in content: myType 1 is METAL and, below, otherType 2 is GROUND.
  EXPECT_EQ(sounds->myType, CollisionSoundType::METAL);
  EXPECT_FLOAT_EQ(sounds->priority, 2.5f);
  ASSERT_EQ(sounds->soundData.size(), 1u);
  EXPECT_EQ(sounds->soundData[0].otherType, CollisionSoundType::GROUND);
  // The curve is written as pairs of speed and volume. [8, 1] is its last key, so a relative speed
  // of 8 gives full volume.
  EXPECT_FLOAT_EQ(sounds->soundData[0].relativeSpeedToVolume.Evaluate(8.0f), 1.0f);
  EXPECT_EQ(sounds->soundData[0].sonavixSound, "clang_ground");

  auto* effects = root->GetComponent<ContactEffects>();
  ASSERT_NE(effects, nullptr);
  ASSERT_EQ(effects->soundGroups.size(), 1u);
  const ContactEffects::ContactSoundGroup& group = effects->soundGroups[0];
  // Type 1 reads as OnCollisionEnter, and source 3 further down as ContactPoint.
  EXPECT_EQ(group.type, ContactEffects::CollisionType::OnCollisionEnter);
  EXPECT_EQ(group.sound, "splash");
  EXPECT_EQ(group.incomingTag, "Bird");
  EXPECT_FLOAT_EQ(group.velocityScale, 3.0f);
  EXPECT_EQ(group.source, ContactEffects::ContactSoundGroup::ContactPoint);

  auto* autoPause = root->GetComponent<VideoPlayerAutoPause>();
  ASSERT_NE(autoPause, nullptr);
  // The reference names the object's own id, so a component can point at a sibling on the same
  // object.
  EXPECT_EQ(autoPause->videoPlayer.Get(), root->GetComponent<engine::VideoPlayer>());

  // This component sits on the Foot child, not on the root, so it is fetched from there. Its
  // authored 3 is ROCK.
  auto* walkable = foot->gameObject()->GetComponent<WalkableObject>();
  ASSERT_NE(walkable, nullptr);
  EXPECT_EQ(walkable->SoundTypeOverride(), TerrainLoadTracker::ROCK);
}

// TerrainSoundData numbers its sounds in its own way: 1 is SAND here, while kind 1 of
// TerrainLoadTracker is DIRT. Values must not be carried from one enum to the other.
TEST_F(AnimEventAudioTypesTest, TerrainSoundDataStillLoads) {
  RegisterAnimEventAudioTypes();
  engine::ContentLibrary::SetSource("assets/OldTerrainSounds.yaml",
                                    "type: TerrainSoundData\n"
                                    "fields: {textureSounds: [1, 4], detailSounds: [2]}\n");
  // GetAsset is not specific to a type, so the cast also checks that the asset was made as a
  // TerrainSoundData; any other type would give null.
  auto* data = dynamic_cast<TerrainSoundData*>(engine::ContentLibrary::GetAsset("OldTerrainSounds"));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->textureSounds,
            (std::vector<TerrainSoundData::Sounds>{TerrainSoundData::SAND, TerrainSoundData::MOSS}));
  // detailSounds is not compared, so the empty error log is the only check on how that field
  // loads.
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

}  // namespace
}  // namespace game
