/*
 * Checks that audio components can be built from content alone. It registers the types, supplies
 * an asset and a template as YAML text held in memory, loads the template and compares the fields
 * of the resulting components with the text. The steps depend on each other: types come before
 * content, and both sources are set before the template is fetched. A field renamed in a type's
 * description must be renamed in the YAML here too.
 */
#include "game/presentation/audio/presentation_audio_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/type_info.h"
#include "engine/scene/content_library.h"
#include "game/presentation/audio/audio_manager.h"
#include "game/presentation/audio/sound_player.h"
#include "game/presentation/audio/sound_player_auto.h"
#include "game/presentation/audio/sound_player_group.h"
#include "game/presentation/audio/sound_player_intermittent.h"
#include "game/presentation/audio/wait_for_sonavix.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class PresentationAudioTypesTest : public aerie::testing::WorldTest {};

TEST_F(PresentationAudioTypesTest, ContentNamesEveryTypeAndItsAuthoredFields) {
  RegisterPresentationAudioTypes();
  for (const char* type :
       {"AudioManager", "AudioManagerData", "SoundPlayer", "SoundPlayerGroup", "SoundPlayerIntermittent",
        "SoundPlayerSlow", "SoundPlayerAuto", "CommonGameAudio", "WaitForSonavix"}) {
    // Streams the type's name, since a failure inside the loop would not otherwise say which one
    // is absent.
    EXPECT_NE(engine::TypeRegistry::Find(type), nullptr) << type;
  }

  // The template refers to this asset as `AudioData`, the file name without its folder and
  // extension.
  engine::ContentLibrary::SetSource("assets/AudioData.yaml",
                                    "type: AudioManagerData\n"
                                    "fields: {defaultSoundGroups: [Default, Birds]}\n");
  // Object 1 refers to object 2, which is listed after it and is also its child, so references
  // have to work whatever the order of the objects. The `~` in `roots` is YAML's null.
  engine::ContentLibrary::SetSource("templates/audio.yaml", R"(objects:
  - id: 1
    name: Audio
    components:
      - type: AudioManager
        fields: {audioManagerData: {asset: AudioData}}
      - type: SoundPlayer
        fields:
          soundGroup: hum
          volumePercentage: 0.5
          setPitch: true
          pitch: 1.5
          delaySoundTime: 2
          variationName: hum_b
          followTransformOnlyUseThisWhenNecessary: true
          autoStart: true
          twoD: true
          transformOverride: {ref: 2, component: Transform}
          ignoreOnDisable: true
      - type: SoundPlayerGroup
        fields: {soundPlayers: [{ref: 1}]}
      - type: SoundPlayerIntermittent
        fields: {soundGroup: bird, volumePercentage: 0.25, variationName: bird_a, autoStart: false, minTime: 3, maxTime: 4}
      - type: SoundPlayerAuto
        fields: {followTransform: true, target: {ref: 2, component: Transform}, stoppable: true, group: fountain,
                 waitForLoad: true, playOnEnable: true, playOnDisable: true}
      - type: CommonGameAudio
      - type: WaitForSonavix
        fields: {roots: [{ref: 2}, ~], rootIndex: 1, rootsPerStep: 2}
  - id: 2
    name: Elsewhere
    parent: 1
)");
  engine::GameObject* root = engine::ContentLibrary::GetTemplate("audio");
  ASSERT_NE(root, nullptr);
  // Comes before the field checks, so that an error logged during loading is reported even if a
  // later assertion ends the test.
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
  // Found through the hierarchy rather than through a reference, which gives the reference checks
  // below something independent to compare with.
  engine::Transform* elsewhere = root->transform()->Find("Elsewhere");
  ASSERT_NE(elsewhere, nullptr);

  auto* manager = root->GetComponent<AudioManager>();
  ASSERT_NE(manager, nullptr);
  // Has to be an ASSERT, because the next check dereferences the asset.
  ASSERT_NE(manager->audioManagerData.Get(), nullptr);
  EXPECT_EQ(manager->audioManagerData->defaultSoundGroups, (std::vector<std::string>{"Default", "Birds"}));

  auto* player = root->GetComponent<SoundPlayer>();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->soundGroup, "hum");
  // Exact comparison works here because the fractions used, such as 0.5, 1.5 and 0.25, have exact
  // float values.
  EXPECT_EQ(player->volumePercentage, 0.5f);
  EXPECT_TRUE(player->setPitch);
  EXPECT_EQ(player->pitch, 1.5f);
  EXPECT_EQ(player->delaySoundTime, 2.0f);
  EXPECT_EQ(player->variationName, "hum_b");
  EXPECT_TRUE(player->followTransformOnlyUseThisWhenNecessary);
  EXPECT_TRUE(player->autoStart);
  EXPECT_TRUE(player->twoD);
  // This reference names the Transform component, so it resolves to the transform and not to the
  // object.
  EXPECT_EQ(player->transformOverride.Get(), elsewhere);
  EXPECT_TRUE(player->ignoreOnDisable);

  auto* group = root->GetComponent<SoundPlayerGroup>();
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->soundPlayers.size(), 1u);
  // The entry gives only an object id, yet the list holds sound players: the component is picked
  // by the type of the field.
  EXPECT_EQ(group->soundPlayers[0].Get(), player);

  auto* intermittent = root->GetComponent<SoundPlayerIntermittent>();
  ASSERT_NE(intermittent, nullptr);
  EXPECT_EQ(intermittent->soundGroup, "bird");
  EXPECT_EQ(intermittent->volumePercentage, 0.25f);
  EXPECT_EQ(intermittent->variationName, "bird_a");
  EXPECT_FALSE(intermittent->autoStart);
  EXPECT_EQ(intermittent->minTime, 3.0f);
  EXPECT_EQ(intermittent->maxTime, 4.0f);

  auto* slow = root->GetComponent<SoundPlayerAuto>();
  ASSERT_NE(slow, nullptr);
  EXPECT_TRUE(slow->followTransform);
  EXPECT_EQ(slow->target.Get(), elsewhere);
  EXPECT_TRUE(slow->stoppable);
  EXPECT_EQ(slow->group, "fountain");
  EXPECT_TRUE(slow->waitForLoad);
  EXPECT_TRUE(slow->playOnEnable);
  EXPECT_TRUE(slow->playOnDisable);

  auto* wait = root->GetComponent<WaitForSonavix>();
  ASSERT_NE(wait, nullptr);
  // The null entry counts: it keeps its place in the list, so later indices do not shift.
  ASSERT_EQ(wait->roots.size(), 2u);
  // Again an id without a component, but in a list of objects, so it yields the object itself.
  EXPECT_EQ(wait->roots[0].Get(), elsewhere->gameObject());
  EXPECT_EQ(wait->roots[1].Get(), nullptr);
  EXPECT_EQ(wait->rootIndex, 1);
  EXPECT_EQ(wait->rootsPerStep, 2);
}

}  // namespace
}  // namespace game
