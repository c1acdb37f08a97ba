#include "game/player/player_state/player_damageable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/scene/guid_text.h"
#include "game/core/save/game_save.h"
#include "game/core/save/save_test_support.h"
#include "game/core/timers/time_manager.h"
#include "game/player/player_state/player_auto_damage.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// A fresh player in a fresh world, stepped by the world's frames; the sounds it plays
// are recorded and the slot's container count is whatever `slotContainers` holds.
class PlayerDamageableTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    engine::World::Reset();
    engine::Time::SetSimulatedFrameRate(50.0f);
    sounds.reserve(64);
    PlayerDamageable::services = {};
    PlayerDamageable::services.play2D = [this](const char* sound) { sounds.push_back(sound); };
    PlayerDamageable::services.loadContainers = [this](int32_t& value) {
      if (!slotHasRecord) return false;
      value = slotContainers;
      return true;
    };
  }
  void TearDown() override {
    PlayerDamageable::services = {};
    engine::World::Reset();
  }

  PlayerDamageable& player() { return PlayerDamageable::instance(); }
  // One engine frame; the player's step runs in it once Init has registered it.
  void Frame() { StepFrame(); }
  // Steps frames until `seconds` of level time have passed.
  void Run(float seconds) {
    const float end = engine::Time::timeSinceLevelLoad() + seconds;
    for (int guard = 0; engine::Time::timeSinceLevelLoad() < end && guard < 100000; ++guard) Frame();
  }
  int Count(const char* sound) const {
    int n = 0;
    for (const char* s : sounds) n += std::string_view(s) == sound ? 1 : 0;
    return n;
  }

  std::vector<const char*> sounds;
  bool slotHasRecord = true;
  int32_t slotContainers = 0;
};

TEST_F(PlayerDamageableTest, TheDamageStepFollowsContainersMinimumsAndDeath) {
  struct Case {
    const char* name;
    int containers;
    float health;
    float amount;
    float min;  // < 0: ReduceHealth, otherwise ReduceHealthWithMin
    float after;
    bool dead;
  };
  const Case cases[] = {
      {"plain hit", 0, 1.0f, 0.5f, -1.0f, 0.5f, false},
      {"three containers", 3, 1.0f, 0.5f, -1.0f, 1.0f - 0.3645f, false},
      {"minimum caps the hit", 0, 0.6f, 0.5f, 0.3f, 0.3f, false},
      {"minimum above health takes nothing", 0, 0.2f, 0.5f, 0.3f, 0.2f, false},
      {"minimum never kills", 0, 0.31f, 5.0f, 0.3f, 0.3f, false},
      {"minimum 0 is no minimum", 0, 0.4f, 0.5f, 0.0f, 0.0f, true},
      {"overkill clamps to 0", 0, 0.4f, 1000.0f, -1.0f, 0.0f, true},
      {"one container, killing hit", 1, 0.4f, 0.5f, -1.0f, 0.0f, true},
  };
  for (const Case& c : cases) {
    SetUp();
    slotContainers = c.containers;
    player().Init();
    player().SetHealth(c.health);
    int emptied = 0;
    player().OnHealthEmpty.Add([&emptied] { ++emptied; });
    if (c.min < 0.0f) {
      player().ReduceHealth(c.amount, true);
    } else {
      player().ReduceHealthWithMin(c.amount, c.min, true);
    }
    EXPECT_NEAR(player().CurrentHealth(), c.after, 1e-5f) << c.name;
    EXPECT_EQ(player().dead(), c.dead) << c.name;
    EXPECT_EQ(emptied, c.dead ? 1 : 0) << c.name;
    TearDown();
  }
}

// Once dead, more damage and SetHealth change nothing and raise nothing; only the respawn
// (four seconds of real time later) brings back full health.
TEST_F(PlayerDamageableTest, DeathHoldsUntilTheRespawnFourSecondsLater) {
  player().Init();
  int emptied = 0;
  int respawned = 0;
  player().OnHealthEmpty.Add([&emptied] { ++emptied; });
  player().OnRespawn.Add([&respawned] { ++respawned; });
  player().ReduceHealth(2.0f, false);
  EXPECT_TRUE(player().dead());
  EXPECT_EQ(Count(PlayerDamageable::kDeathSound), 1);
  player().ReduceHealth(0.5f, false);
  player().SetHealth(0.7f);
  EXPECT_EQ(player().CurrentHealth(), 0.0f);
  EXPECT_EQ(emptied, 1);
  Run(3.8f);
  EXPECT_TRUE(player().dead());
  EXPECT_EQ(player().FadeOpacity(), 1.0f);
  Run(0.4f);
  EXPECT_FALSE(player().dead());
  EXPECT_EQ(player().CurrentHealth(), 1.0f);
  EXPECT_EQ(respawned, 1);
  // A silent death plays no death sound.
  player().ReduceHealth(2.0f, true);
  EXPECT_EQ(Count(PlayerDamageable::kDeathSound), 1);
}

TEST_F(PlayerDamageableTest, RegenerationWaitsTwoSecondsThenRefillsHalfInOneSecond) {
  player().Init();
  player().ReduceHealth(0.5f, true);
  Run(1.9f);
  EXPECT_FLOAT_EQ(player().CurrentHealth(), 0.5f);
  Run(0.2f);  // regeneration has started
  EXPECT_GT(player().CurrentHealth(), 0.5f);
  Run(0.85f);
  EXPECT_LT(player().CurrentHealth(), 1.0f);
  Run(0.1f);
  EXPECT_EQ(player().CurrentHealth(), 1.0f);
}

// A timed kill drains 1/seconds per second before the damage factor, so containers lengthen
// it; its death, inside the per-frame step, stops game time.
TEST_F(PlayerDamageableTest, ATimedKillTakesItsTimeOverTheFactorAndStopsGameTime) {
  struct Case {
    int containers;
    float seconds;
  };
  const Case cases[] = {{0, 2.0f}, {2, 2.0f}};
  for (const Case& c : cases) {
    SetUp();
    slotContainers = c.containers;
    player().Init();
    player().KillPlayer(c.seconds, true, false);
    const float expected = c.seconds / std::pow(0.9f, static_cast<float>(c.containers));
    const float start = engine::Time::timeSinceLevelLoad();
    float diedAt = -1.0f;
    for (int guard = 0; guard < 1000 && diedAt < 0.0f; ++guard) {
      Frame();
      if (player().dead()) diedAt = engine::Time::timeSinceLevelLoad() - start;
    }
    // Game time slows below 0.3 health, so the drain's level-time span is a little longer
    // than `expected`; it is never shorter.
    EXPECT_GE(diedAt, expected - 0.03f) << c.containers;
    EXPECT_LE(diedAt, expected + 0.6f) << c.containers;
    EXPECT_EQ(player().TimeModifier(), 0.0f) << c.containers;
    EXPECT_TRUE(sounds.empty()) << c.containers;
    TearDown();
  }
}

// A death from a plain hit leaves the time modifier where it was until the respawn.
TEST_F(PlayerDamageableTest, AnOrdinaryDeathLeavesGameTimeAsItWas) {
  player().Init();
  player().SetHealth(0.15f);
  player().regenTime = 1e9f;
  Frame();
  const float before = player().TimeModifier();
  EXPECT_NEAR(before, 0.6f + 0.4f * 0.5f, 1e-3f);
  player().ReduceHealth(1.0f, true);
  Frame();
  EXPECT_FLOAT_EQ(player().TimeModifier(), before);
  player().RespawnNow();
  Frame();
  EXPECT_EQ(player().TimeModifier(), 1.0f);
}

TEST_F(PlayerDamageableTest, LowHealthSlowsGameTimeAndBlacksOutTheView) {
  struct Case {
    float health;
    float modifier;
    float fade;
  };
  const Case cases[] = {
      {0.2f, 0.6f + 0.4f * (0.2f / 0.3f), 0.8f * (1.0f - 0.04f)},
      {0.3f, 1.0f, 0.8f * (1.0f - 0.09f)},
      {1.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SetUp();
    player().Init();
    player().SetHealth(c.health);
    player().regenTime = 1e9f;  // hold the health still
    Run(3.0f);
    EXPECT_NEAR(player().TimeModifier(), c.modifier, 1e-4f) << c.health;
    EXPECT_NEAR(player().FadeOpacity(), c.fade, 1e-4f) << c.health;
    TearDown();
  }
}

// Pain voices are spaced: one per 0.1 s of game time, hits above 0.025 every 0.4 s of real
// time, small hits every 1.5 s.
TEST_F(PlayerDamageableTest, PainVoicesAreSpacedByHitSize) {
  player().Init();
  player().regenTime = 1e9f;
  player().ReduceHealth(0.01f, false);
  Run(0.5f);
  player().ReduceHealth(0.01f, false);
  Run(0.5f);
  EXPECT_EQ(Count(PlayerDamageable::kPainVoice), 1);
  // 0.6 s after the voiced hit a larger hit is voiced again.
  player().ReduceHealth(0.2f, false);
  Run(0.3f);
  EXPECT_EQ(Count(PlayerDamageable::kPainVoice), 2);
  // A silent hit is never voiced, and a hit while dead flinches but is not voiced.
  Run(2.0f);
  player().ReduceHealth(0.2f, true);
  Run(0.3f);
  EXPECT_EQ(Count(PlayerDamageable::kPainVoice), 2);
  player().ReduceHealth(5.0f, true);
  player().flinch = false;
  player().ReduceHealth(0.2f, false);
  EXPECT_TRUE(player().flinch);
  Run(0.3f);
  EXPECT_EQ(Count(PlayerDamageable::kPainVoice), 2);
}

// The slot's count: a negative one reads as 0 with a warning, a missing record as 0, and a
// reload to fewer containers lowers the resistance at once.
TEST_F(PlayerDamageableTest, TheSlotsContainerCountSetsTheResistance) {
  struct Case {
    const char* name;
    bool record;
    int32_t stored;
    int32_t read;
    bool warns;
  };
  const Case cases[] = {
      {"three", true, 3, 3, false},
      {"negative", true, -4, 0, true},
      {"no record", false, 5, 0, false},
  };
  for (const Case& c : cases) {
    SetUp();
    slotContainers = 5;
    player().Init();
    ASSERT_EQ(player().NumHealthContainers(), 5);
    slotHasRecord = c.record;
    slotContainers = c.stored;
    engine::LogCapture log;
    player().Reload();
    EXPECT_EQ(player().NumHealthContainers(), c.read) << c.name;
    EXPECT_NEAR(player().currentDamageMult, std::pow(0.9f, static_cast<float>(c.read)), 1e-6f) << c.name;
    EXPECT_EQ(log.Contains(engine::LogType::Warning, "numHealthContainers"), c.warns) << c.name;
    player().ReduceHealth(0.1f, true);
    EXPECT_NEAR(player().CurrentHealth(), 1.0f - 0.1f * player().currentDamageMult, 1e-6f) << c.name;
    TearDown();
  }
}

TEST_F(PlayerDamageableTest, InitRunsOnceAndAddingAContainerRecomputesTheFactor) {
  slotContainers = 1;
  int registered = 0;
  PlayerDamageable::services.registerSave = [&registered](PlayerDamageable&) { ++registered; };
  player().Init();
  slotContainers = 4;
  player().Init();
  EXPECT_EQ(player().NumHealthContainers(), 1);
  EXPECT_EQ(registered, 1);
  player().AddHealthContainer();
  EXPECT_EQ(player().NumHealthContainers(), 2);
  EXPECT_NEAR(player().currentDamageMult, 0.81f, 1e-6f);
}

TEST_F(PlayerDamageableTest, AutoDamageWiresTheSceneToThePlayersHealth) {
  player().Init();
  auto* auto_damage = MakeComponent<PlayerAutoDamage>();
  auto_damage->minHealth = 0.3f;
  auto_damage->silently = true;
  auto_damage->DamagePlayer(0.4f);
  EXPECT_NEAR(player().CurrentHealth(), 0.6f, 1e-6f);
  auto_damage->DamagePlayer(0.4f);
  EXPECT_NEAR(player().CurrentHealth(), 0.3f, 1e-6f);
  auto_damage->execKillDuration = 0.0f;
  auto_damage->setScaleMusic = true;
  auto_damage->Execute();
  EXPECT_TRUE(player().dead());
  EXPECT_TRUE(player().scaleMusic);
  EXPECT_TRUE(sounds.empty());
}

// Steady frames of drain, regeneration and fade allocate nothing.
TEST_F(PlayerDamageableTest, SteadyFramesAllocateNothing) {
  int music = 0;
  PlayerDamageable::services.setMusicScale = [&music](float) { ++music; };
  float fade = 0.0f;
  PlayerDamageable::services.setFadeOpacity = [&fade](float opacity) { fade = opacity; };
  player().Init();
  // The time modifier's first listing and the first pain voice come before counting.
  player().ReduceHealth(0.8f, false);
  Run(0.5f);
  const long allocations = aerie::testing::AllocationsDuring([&] {
    for (int f = 0; f < 1000; ++f) {
      if (f % 250 == 0) player().ReduceHealth(0.3f, false);
      if (f == 600) player().KillPlayer(30.0f, true, true);
      Frame();
    }
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(music, 0);
  EXPECT_GT(fade, 0.0f);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

class PlayerDamageableSaveTest : public GameSave::SaveFolderTest {};

// The record written under the fixed GUID holds the container count under its name, and the
// read the top module wires finds it there.
TEST_F(PlayerDamageableSaveTest, TheContainerCountIsWrittenUnderItsName) {
  PlayerDamageable& player = PlayerDamageable::instance();
  player.Init();
  for (int i = 0; i < 3; ++i) player.AddHealthContainer();
  GameSave::AddClassType(PlayerDamageable::SavedState::StaticType());
  GameSave::Save(player.guidBytes(), player.saveTarget(), player.guidBase64());
  int32_t stored = 0;
  EXPECT_TRUE(GameSave::LoadFieldValue(player.guidBytes(), player.guidBase64(), "numHealthContainers",
                                       engine::TypeOf<int32_t>(), &stored, nullptr));
  EXPECT_EQ(stored, 3);
  EXPECT_EQ(engine::GuidText::Format(player.guidBytes()), PlayerDamageable::kGuidText);
}

}  // namespace
}  // namespace game
