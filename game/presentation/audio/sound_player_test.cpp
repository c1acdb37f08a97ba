/*
 * Tests SoundPlayer from its calls down to the voice and source that the middleware uses.
 * MakeWorld comes first in most tests, building the group, the manager and the listener;
 * MakePlayer then adds a player, left inactive where a test must set fields that OnEnable reads.
 * The group's pitch of 0.8 and the player's volume of 0.5 both differ from the default of 1, so
 * the values heard show which settings were passed on. Times are stepped to just before and just
 * after the moment under test.
 */
#include "game/presentation/audio/sound_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/presentation/audio/audio_test_world.h"
#include "game/presentation/audio/sound_player_group.h"

namespace game {
namespace {

using platform::audio_middleware::RandomPitchMode;
using testing::AudioTestWorld;

class SoundPlayerTest : public AudioTestWorld {
 protected:
  // A group "hum" whose own pitch is always 0.8, so a pitch that reaches the middleware shows.
  void MakeWorld(std::initializer_list<const char*> clips = {"hum_a"}) {
    hum = AddGroup("hum", clips);
    hum->randomPitchMode = static_cast<int>(RandomPitchMode::IgnoreClipPitch);
    hum->randomPitchMin = 0.8f;
    hum->randomPitchMax = 0.8f;
    FinishMiddleware();
    manager = MakeManager();
    MakeListener({0, 0, 0});
  }

  // A player of "hum" at half volume, woken (enabled) unless `wake` is false.
  SoundPlayer* MakePlayer(bool wake = true) {
    // Inactive at first, because OnEnable reads `autoStart` and `delaySoundTime` as soon as the
    // object is activated.
    engine::GameObject* go = engine::GameObject::CreateInactive("player");
    go->transform()->SetPosition({4, 0, 0});
    auto* p = go->AddComponent<SoundPlayer>();
    p->soundGroup = "hum";
    p->volumePercentage = 0.5f;
    if (wake) go->SetActive(true);
    return p;
  }

  SoundGroupVariation* voice() { return Voice(hum); }
  engine::AudioSource* source() { return Source(hum); }

  SonavixSoundGroup* hum = nullptr;
  AudioManager* manager = nullptr;
};

TEST_F(SoundPlayerTest, AnAutomaticStartIsDelayedOnlyTheFirstTime) {
  MakeWorld();
  SoundPlayer* player = MakePlayer(false);
  player->autoStart = true;
  player->delaySoundTime = 2.0f;
  player->gameObject()->SetActive(true);

  // 1.9 s falls short of the 2 s delay, and the next 0.2 s pass it.
  StepSeconds(1.9f);
  EXPECT_FALSE(voice()->IsPlaying());
  StepSeconds(0.2f);
  ASSERT_TRUE(player->IsPlaying());
  EXPECT_EQ(source()->delayRemaining(), 0.0f) << "the delay was waited here, not passed on";
  EXPECT_EQ(player->delaySoundTime, 0.0f);

  player->gameObject()->SetActive(false);
  EXPECT_FALSE(voice()->IsPlaying()) << "disabling stops it";
  player->gameObject()->SetActive(true);
  // The second enabling still goes through Invoke, now with a delay of 0, so the play is looked
  // for after a frame.
  StepFrame();
  EXPECT_TRUE(player->IsPlaying()) << "later enablings start at once";
  EXPECT_EQ(source()->delayRemaining(), 0.0f);
}

TEST_F(SoundPlayerTest, StoppingCancelsAPendingStart) {
  MakeWorld();
  SoundPlayer* player = MakePlayer(false);
  player->autoStart = true;
  player->delaySoundTime = 1.0f;
  player->gameObject()->SetActive(true);
  StepSeconds(0.5f);
  player->Stop();
  // Reaches 1.5 s in all, past the 1 s at which the cancelled start was due.
  StepSeconds(1.0f);
  EXPECT_FALSE(voice()->IsPlaying());
}

// How each kind of play reaches the middleware: a 2D play passes neither volume nor pitch,
// and a pitch is passed only when set and not 1.
TEST_F(SoundPlayerTest, PlaySettingsByKindOfPlay) {
  // The first settings go into the player; `volume`, `heardPitch`, `follows` and `atPoint` are
  // what the voice must then show.
  struct Case {
    const char* name;
    bool twoD;
    bool follow;
    bool setPitch;
    float pitch;
    float volume;
    float heardPitch;
    bool follows;
    bool atPoint;
  };
  // The 2D row sets a pitch of 1.25 and a volume of 0.5 but expects 0.8 and 1, which shows that
  // neither was passed. In the row with pitch 1, hearing 0.8 and not 1 shows that the group's
  // pitch was left alone.
  const Case cases[] = {
      {"2D", true, false, true, 1.25f, 1.0f, 0.8f, false, false},
      {"following", false, true, true, 1.25f, 0.5f, 1.25f, true, false},
      {"at a point", false, false, true, 1.25f, 0.5f, 1.25f, false, true},
      {"pitch 1 is not passed", false, false, true, 1.0f, 0.5f, 0.8f, false, true},
      {"pitch not set", false, false, false, 1.25f, 0.5f, 0.8f, false, true},
  };
  MakeWorld();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundPlayer* player = MakePlayer();
    player->twoD = c.twoD;
    player->followTransformOnlyUseThisWhenNecessary = c.follow;
    player->setPitch = c.setPitch;
    player->pitch = c.pitch;
    player->Play();
    ASSERT_TRUE(player->IsPlaying());
    EXPECT_FLOAT_EQ(voice()->volumePercentage(), c.volume);
    EXPECT_FLOAT_EQ(source()->pitch(), c.heardPitch);
    EXPECT_EQ(voice()->isFollowing(), c.follows);
    EXPECT_EQ(voice()->ObjectToFollow(), c.follows ? player->transform() : nullptr);
    // The position is compared only for plays at a point; the 2D row makes no claim about where
    // its voice is.
    if (c.atPoint) {
      EXPECT_EQ(voice()->transform()->position(), player->transform()->position());
    }
    engine::Object::DestroyImmediate(player->gameObject());
  }
}

// A fade whose length is not a whole number of frames still ends at the player's volume.
TEST_F(SoundPlayerTest, AFadeInRisesFromSilenceToThePlayersVolume) {
  MakeWorld();
  for (float time : {1.0f, 0.7f}) {
    SCOPED_TRACE("FadeIn(" + std::to_string(time) + ")");
    SoundPlayer* player = MakePlayer();
    player->FadeIn(time);
    ASSERT_TRUE(player->IsPlaying());
    // Already silent on return from FadeIn, before a frame has passed, so no full-volume start is
    // heard.
    EXPECT_FLOAT_EQ(voice()->volumePercentage(), 0.0f);
    EXPECT_TRUE(player->isFading);

    float last = 0.0f;
    // The frame limit keeps a fade that never ends from hanging the test.
    for (int frame = 0; frame < 200 && player->isFading; ++frame) {
      StepFrame();
      // Each frame must be at least as loud as the last and no louder than the player's own 0.5,
      // so a dip or an overshoot fails here.
      EXPECT_GE(voice()->volumePercentage(), last);
      EXPECT_LE(voice()->volumePercentage(), 0.5f);
      last = voice()->volumePercentage();
    }
    EXPECT_FALSE(player->isFading);
    EXPECT_TRUE(player->IsPlaying());
    // Exactly 0.5 for both lengths: the routine sets the end value after its loop, whatever
    // progress the last frame had reached.
    EXPECT_FLOAT_EQ(voice()->volumePercentage(), 0.5f);
    engine::Object::DestroyImmediate(player->gameObject());
  }
}

TEST_F(SoundPlayerTest, AFadeOutRestartsAtThePlayersVolumeAndEndsStopped) {
  MakeWorld();
  SoundPlayer* player = MakePlayer();
  player->Play();
  // Taken after the first play, so that the count shows whether the fade-out starts the sound
  // afresh.
  const int plays = source()->playCount();

  player->FadeOut(1.0f);
  EXPECT_EQ(source()->playCount(), plays + 1) << "the sound starts again";
  EXPECT_FLOAT_EQ(voice()->volumePercentage(), 0.5f);
  StepSeconds(0.5f);
  // Halfway, the fade is at 1 - 0.5 = 0.5, and times the player's 0.5 that makes 0.25. The
  // tolerance is there because each frame applies the progress worked out on the frame before.
  EXPECT_NEAR(voice()->volumePercentage(), 0.25f, 0.02f);
  // Brings the total to 1.05 s, a little past the end of the fade.
  StepSeconds(0.55f);
  EXPECT_FALSE(player->isFading);
  EXPECT_FALSE(voice()->IsPlaying());
  EXPECT_TRUE(player->playSoundResult.IsEmpty());
}

TEST_F(SoundPlayerTest, AFadeAskedForWhileOneRunsIsIgnored) {
  MakeWorld();
  SoundPlayer* player = MakePlayer();
  player->FadeIn(1.0f);
  StepSeconds(0.3f);
  const int plays = source()->playCount();
  player->FadeOut(1.0f);
  // An accepted fade-out would have called Play and raised the count.
  EXPECT_EQ(source()->playCount(), plays);
  // 0.3 s and 0.8 s make 1.1 s, enough for the 1 s fade-in to finish. A fade-out in its place
  // would have left the volume below 0.5.
  StepSeconds(0.8f);
  EXPECT_TRUE(player->IsPlaying()) << "the fade-in ran to its end";
  EXPECT_FLOAT_EQ(voice()->volumePercentage(), 0.5f);
}

// A fade of no length ends at once; a later fade still runs.
TEST_F(SoundPlayerTest, AFadeOfZeroOrLessEndsAtOnce) {
  struct Case {
    bool fadeIn;
    float time;
  };
  const Case cases[] = {{true, 0.0f}, {true, -1.0f}, {false, 0.0f}, {false, -1.0f}};
  MakeWorld();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fadeIn ? "FadeIn(" : "FadeOut(") + std::to_string(c.time) + ")");
    SoundPlayer* player = MakePlayer();
    if (c.fadeIn) {
      player->FadeIn(c.time);
    } else {
      player->FadeOut(c.time);
    }
    // A frame passes first, so that a routine started by mistake would have had a chance to show
    // itself.
    StepFrame();
    EXPECT_FALSE(player->isFading);
    if (c.fadeIn) {
      ASSERT_TRUE(player->IsPlaying());
      EXPECT_FLOAT_EQ(voice()->volumePercentage(), 0.5f);
    } else {
      EXPECT_FALSE(voice()->IsPlaying());
    }
    // A flag left set by the short fade, with a routine still counted as running, would make this
    // call return without effect.
    player->FadeIn(1.0f);
    EXPECT_TRUE(player->isFading) << "a later fade is not ignored";
    engine::Object::DestroyImmediate(player->gameObject());
  }
}

// Deactivating the object ends the fade's routine; the next fade must not be refused as if
// it still ran.
TEST_F(SoundPlayerTest, AFadeCutShortByDeactivationDoesNotBlockTheNext) {
  MakeWorld();
  SoundPlayer* player = MakePlayer();
  player->FadeIn(1.0f);
  StepSeconds(0.2f);
  // Only 0.2 s into the fade, so the routine is cut off before it can clear `isFading`. StartFade
  // has to ask the routine itself whether it still runs.
  player->gameObject()->SetActive(false);
  player->gameObject()->SetActive(true);
  player->FadeOut(1.0f);
  // Deactivation stopped the sound, so a playing voice here means that the fade-out was accepted
  // and started it again.
  EXPECT_TRUE(player->IsPlaying());
  StepSeconds(1.1f);
  EXPECT_FALSE(voice()->IsPlaying());
}

// StopSound stops the group on the player's own transform, even when the player plays at
// another one; Stop also stops the voice the player holds.
TEST_F(SoundPlayerTest, StopSoundActsOnTheOwnTransformAndStopOnTheHeldVoice) {
  // Two variations, so that the player's voice and the one started by hand can be checked apart.
  MakeWorld({"hum_a", "hum_b"});
  SoundPlayer* player = MakePlayer();
  engine::Transform* elsewhere = MakeObject("elsewhere")->transform();
  player->transformOverride = elsewhere;
  player->followTransformOnlyUseThisWhenNecessary = true;
  // Naming the variation fixes which voice the player takes: index 0, leaving index 1 for the
  // manager's play below.
  player->variationName = "hum_a";
  player->Play();
  ASSERT_EQ(Voice(hum, 0)->ObjectToFollow(), elsewhere);
  // Played through the manager, so the player holds no result for it; only its transform and group
  // link it to the player.
  manager->PlaySound3DFollowTransform("hum", player->transform(), 1.0f, {}, 0.0f, "hum_b");
  ASSERT_TRUE(Voice(hum, 1)->IsPlaying());

  player->StopSound();
  EXPECT_FALSE(Voice(hum, 1)->IsPlaying()) << "the voice on the player's own transform stops";
  EXPECT_TRUE(Voice(hum, 0)->IsPlaying()) << "the override's voice plays on";
  player->Stop();
  EXPECT_FALSE(Voice(hum, 0)->IsPlaying());
}

TEST_F(SoundPlayerTest, PlayForSecondsStopsLaterWithoutStarting) {
  MakeWorld();
  SoundPlayer* player = MakePlayer();
  player->PlayForSeconds(1.0f);
  EXPECT_FALSE(voice()->IsPlaying());
  // Play comes after the stop has been scheduled and must leave it pending. The sound is still
  // heard at 0.9 s and gone by 1.1 s.
  player->Play();
  StepSeconds(0.9f);
  EXPECT_TRUE(player->IsPlaying());
  StepSeconds(0.2f);
  EXPECT_FALSE(voice()->IsPlaying());
}

TEST_F(SoundPlayerTest, DisablingStopsUnlessTold) {
  MakeWorld();
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore ? "ignoreOnDisable" : "stops on disable");
    SoundPlayer* player = MakePlayer();
    player->ignoreOnDisable = ignore;
    player->Play();
    player->SetEnabled(false);
    EXPECT_EQ(voice()->IsPlaying(), ignore);
    // With `ignoreOnDisable` the voice is still playing at this point, so it is ended by hand.
    voice()->Stop(true);
    engine::Object::DestroyImmediate(player->gameObject());
  }
}

TEST_F(SoundPlayerTest, WithoutAManagerNothingPlaysAndNothingFails) {
  // The group is built without MakeWorld, which would also make a manager.
  hum = AddGroup("hum", {"hum_a"});
  FinishMiddleware();
  SoundPlayer* player = MakePlayer();
  player->Play();
  player->SetVolumePercentage(0.5f);
  player->SetPitch(2.0f);
  // The fade still runs its full second here, with each of its play and volume calls finding no
  // manager.
  player->FadeIn(1.0f);
  StepSeconds(1.1f);
  EXPECT_FALSE(voice()->IsPlaying());
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogType::Exception), 0u);
}

TEST_F(SoundPlayerTest, AGroupStartsEachOfItsPlayers) {
  MakeWorld({"hum_a", "hum_b"});
  SoundPlayer* a = MakePlayer();
  // Each player names its own variation, so that the two sounds do not compete for one voice.
  a->variationName = "hum_a";
  SoundPlayer* b = MakePlayer();
  b->variationName = "hum_b";
  auto* group = MakeObject("group")->AddComponent<SoundPlayerGroup>();
  // The empty entry sits in the middle, so `b` plays only if the loop skips it and goes on.
  group->soundPlayers = {a, nullptr, b};
  group->Play();
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_TRUE(b->IsPlaying());
}

}  // namespace
}  // namespace game
