/*
 * Builds the stock group, manager, listener and component, then invokes the inventory's callback
 * list directly to see one voice play and, after destruction, stay silent.
 */
#include "game/presentation/audio/common_game_audio.h"

#include <gtest/gtest.h>

#include "game/player/player_state/player_inventory.h"
#include "game/presentation/audio/audio_test_world.h"

namespace game {
namespace {

using testing::AudioTestWorld;

class CommonGameAudioTest : public AudioTestWorld {};

TEST_F(CommonGameAudioTest, AnAddedItemPlaysFollowingTheListener) {
  SonavixSoundGroup* added = AddGroup(CommonGameAudio::kItemAddedSound, {"additem_a"});
  FinishMiddleware();
  MakeManager();
  engine::AudioListener* listener = MakeListener({1, 2, 3});
  auto* audio = MakeComponent<CommonGameAudio>("CommonGameAudio");
  // Start subscribes in this frame; the invocation below needs it.
  StepFrame();

  PlayerInventory::instance().OnAddItem.Invoke(nullptr, 1);
  ASSERT_TRUE(Voice(added)->IsPlaying());
  EXPECT_EQ(Voice(added)->ObjectToFollow(), listener->transform());

  // Silenced first, so the last check can only see a new play.
  Voice(added)->Stop(true);
  engine::Object::DestroyImmediate(audio->gameObject());
  PlayerInventory::instance().OnAddItem.Invoke(nullptr, 1);
  EXPECT_FALSE(Voice(added)->IsPlaying()) << "no longer listening once destroyed";
}

}  // namespace
}  // namespace game
