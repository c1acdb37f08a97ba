// The damage sounds: a baton or melee hit that does not defeat plays the no-defeat sound, a
// bird hit plays none, and the defeating hit plays the defeat sound instead.

#include <gtest/gtest.h>

#include "game/enemies/targets/i_take_melee_damage.h"
#include "game/player/damage/damageable.h"
#include "game/presentation/audio/audio_test_world.h"

namespace game {
namespace {

class DamageableSoundTest : public testing::AudioTestWorld {};

TEST_F(DamageableSoundTest, OnlyHitsThatDoNotDefeatSoundTheNoDefeatSound) {
  SonavixSoundGroup* clank = AddGroup("clank", {"clank_a"});
  SonavixSoundGroup* crash = AddGroup("crash", {"crash_a"});
  FinishMiddleware();
  MakeManager();
  MakeListener(engine::Vector3::zero);
  auto* damageable = MakeComponent<Damageable>("lock");
  damageable->batonHitNoDefeatSound = "clank";
  damageable->defeatSound = "crash";
  damageable->damagePercentPerBatonHit = 0.25f;
  damageable->damagePercentPerBirdHit = 0.25f;
  // A group without a source counts as not playing, so the check also works before its first
  // sound.
  auto playing = [](SonavixSoundGroup* g) {
    engine::AudioSource* s = Source(g);
    return s != nullptr && s->isPlaying();
  };
  // Stops both groups between hits; otherwise a sound still running from an earlier hit would pass
  // for a new one.
  auto silence = [&] {
    for (SonavixSoundGroup* g : {clank, crash}) {
      if (engine::AudioSource* s = Source(g)) s->Stop();
    }
  };

  // The damage runs 0.25, 0.5, 0.75, 0.85 and then past 1 with the last hit. The baton step of
  // 0.25 divides 1 evenly, so rescaling changes none of these values.
  damageable->OnBirdHit();
  EXPECT_FALSE(playing(clank)) << "bird hits are silent";
  damageable->OnBatonHit();
  EXPECT_TRUE(playing(clank));
  silence();
  // The cast selects the interface's AddDamage, which leads to TakeMeleeDamage and its sound.
  // Damageable's own AddDamage, called further down, is the bare damage step.
  static_cast<ITakeMeleeDamage*>(damageable)->AddDamage(0.25f);
  EXPECT_TRUE(playing(clank)) << "melee damage sounds like a baton hit";
  silence();
  damageable->AddDamage(0.1f);
  EXPECT_FALSE(playing(clank)) << "plain damage is silent";
  static_cast<ITakeMeleeDamage*>(damageable)->AddDamage(0.5f);
  EXPECT_TRUE(damageable->defeated());
  EXPECT_TRUE(playing(crash));
  EXPECT_FALSE(playing(clank)) << "the defeating hit plays only the defeat sound";
}

}  // namespace
}  // namespace game
