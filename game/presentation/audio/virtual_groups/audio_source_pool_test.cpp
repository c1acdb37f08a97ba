/*
 * Checks the pool from its making to the return of its voices: directly, through ApplyConfig,
 * through middleware playback and through the hand-test component. The counts of free sources
 * carry most of the proof, since a source lost or listed twice shows up there. The tests depend on
 * the pool taking from the end of its free list.
 */
#include "game/presentation/audio/virtual_groups/audio_source_pool.h"

#include <gtest/gtest.h>

#include "game/presentation/audio/virtual_groups/audio_pool_test_component.h"
#include "game/presentation/audio/virtual_groups/virtual_groups_test_world.h"

namespace game {
namespace {

using engine::AudioSource;

class AudioSourcePoolTest : public testing::VirtualGroupsWorld {};

TEST_F(AudioSourcePoolTest, ThePoolMakesItsSourcesOnceAllFreeAndIdle) {
  AudioSourcePool* pool = MakePool(3);
  EXPECT_EQ(AudioSourcePool::instance(), pool);
  ASSERT_EQ(pool->pool.size(), 3u);
  EXPECT_EQ(pool->freeList.size(), 3u);
  for (const auto& p : pool->pool) {
    ASSERT_NE(p.Get(), nullptr);
    EXPECT_EQ(p->transform()->parent(), pool->transform());
    EXPECT_TRUE(p->inPool);
    EXPECT_EQ(p->Source(), p->GetComponent<AudioSource>());
    EXPECT_FALSE(p->Variation()->enabled());
    EXPECT_FALSE(p->Variation()->VariationUpdater()->enabled());
    EXPECT_TRUE(p->Variation()->ComesFromPool());
  }
  // Read before the take, because taking removes the entry from the list.
  PooledAudioSource* last = pool->freeList.back().Get();
  EXPECT_EQ(pool->GetAudioSource(), last) << "the last free entry is taken";
  EXPECT_FALSE(last->inPool);
  EXPECT_EQ(pool->freeList.size(), 2u);
}

// A second entry for the same source would let two borrowers hold it at once. One of the two
// sources is taken and returned twice, so the list must be back at 2 and not at 3.
TEST_F(AudioSourcePoolTest, AReturnTwiceInARowListsTheSourceOnce) {
  AudioSourcePool* pool = MakePool(2);
  PooledAudioSource* p = pool->GetAudioSource();
  p->ReturnToPool();
  p->ReturnToPool();
  EXPECT_EQ(pool->freeList.size(), 2u);
  EXPECT_TRUE(p->inPool);
  // Two takes use up both sources; a duplicate entry would have let the third succeed.
  pool->GetAudioSource();
  pool->GetAudioSource();
  EXPECT_EQ(pool->GetAudioSource(), nullptr) << "an empty free list gives none";
}

TEST_F(AudioSourcePoolTest, APoolThatCannotBeMadeIsLoggedAndEmpty) {
  struct Case {
    const char* name;
    int count;
    const char* templateText;  // null: no template
    const char* error;
  };
  const Case cases[] = {
      {"negative count", -2, testing::kPooledSourceTemplate, "a count of -2 sources"},
      {"no template", 4, nullptr, "has no source template"},
      {"template without a pooled source", 4, "objects:\n  - {id: 1, name: Bare, components: [{type: AudioSource}]}\n",
       "has no PooledAudioSource"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh world, or the log and the pool of the case before would still be
    // there when this one is checked.
    aerie::testing::ResetEngineState();
    testing::VirtualGroupsWorld::SetUp();
    if (c.templateText != nullptr) AddTemplate("pooled_source", c.templateText);
    // The pool is made even when it cannot be filled, so that a take from it can be shown to give
    // null.
    AudioSourcePool* pool = MakePool(c.count, c.templateText != nullptr);
    EXPECT_TRUE(LoggedError(c.error));
    EXPECT_TRUE(pool->pool.empty());
    EXPECT_EQ(pool->GetAudioSource(), nullptr);
  }
}

TEST_F(AudioSourcePoolTest, ApplyConfigCopiesEverySettingAndTheCurveOnlyWhenCustom) {
  AudioSourcePool* pool = MakePool(1);
  PooledAudioSource* p = pool->GetAudioSource();
  AudioSource* s = p->Source();
  // The curves have different key counts, two in `kept` and three in `given`, so the length alone
  // tells which one the source ends up with.
  const engine::AnimationCurve kept({engine::Keyframe(0, 1), engine::Keyframe(1, 0)});
  const engine::AnimationCurve given({engine::Keyframe(0, 1), engine::Keyframe(0.5f, 0.2f), engine::Keyframe(1, 0)});
  for (auto mode : {engine::AudioRolloffMode::Linear, engine::AudioRolloffMode::Custom}) {
    // Put back for each mode, so that the result does not depend on the pass before.
    s->SetCustomCurve(engine::AudioSourceCurveType::CustomRolloff, kept);
    AudioSourceConfig c;
    c.outputAudioMixerGroup = engine::AudioMixerGroup::Create("Effects", nullptr);
    c.loop = true;
    c.priority = 10;
    c.volume = 0.3f;
    c.pitch = 1.5f;
    c.spatialBlend = 0.7f;
    c.reverbZoneMix = 0.4f;
    c.dopplerLevel = 2.0f;
    c.spread = 90.0f;
    c.minDistance = 2.0f;
    c.maxDistance = 25.0f;
    c.rolloffMode = mode;
    c.animCurve = given;
    p->ApplyConfig(c);
    // Holds in the linear pass as well, though the source still has the two-key curve and the
    // record three keys, because curves are compared only for Custom.
    EXPECT_TRUE(c.MatchesAudioSource(s));
    EXPECT_EQ(s->GetCustomCurve(engine::AudioSourceCurveType::CustomRolloff).length(),
              mode == engine::AudioRolloffMode::Custom ? 3 : 2);
  }
}

TEST_F(AudioSourcePoolTest, EveryPooledVoiceComesBackAfterStopEverything) {
  AddGroup("owls", {"A", "B", "C"}, 30.0f);
  AddGroup("frogs", {"A", "B"}, 30.0f);
  MakePool(8);
  Start();
  // Owls have three clips and frogs two, so the three rounds borrow 3 + 2 = 5 of the 8 sources and
  // the third frog call gets none.
  for (int i = 0; i < 3; ++i) {
    SonavixAudio::PlaySound3DAtVector3("owls", engine::Vector3(1, 0, 0));
    SonavixAudio::PlaySound("frogs");
  }
  EXPECT_EQ(FreeCount(), 3) << "three owls and two frogs borrowed";
  SonavixAudio::StopEverything();
  EXPECT_EQ(FreeCount(), 8);
  // The flag on the source is checked along with the count, since the two are kept in different
  // places.
  for (const auto& p : AudioSourcePool::instance()->pool) {
    EXPECT_TRUE(p->inPool);
  }
}

TEST_F(AudioSourcePoolTest, ThePoolTestComponentCyclesSourcesThroughItsConfigs) {
  MakePool(3);
  // Created inactive so that the clip and the records are in place before the component's first
  // update.
  engine::GameObject* go = engine::GameObject::CreateInactive("PoolTest");
  auto* t = go->AddComponent<AudioPoolTest>();
  t->clip = engine::AudioClip::Create("beep", 0.25f);
  t->configs.resize(2);
  // Two different distances serve as marks that show which record a source was given.
  t->configs[0].maxDistance = 5.0f;
  t->configs[1].maxDistance = 6.0f;
  go->SetActive(true);
  StepFrame();
  ASSERT_EQ(t->sources.size(), 1u);
  EXPECT_FLOAT_EQ(t->sources[0]->Source()->maxDistance(), 5.0f);
  EXPECT_TRUE(t->sources[0]->Source()->isPlaying());
  // The second frame takes a source with record 1, distance 6. By the third the first 0.25-second
  // clip has ended: its source goes back, and the index, now 2, wraps to record 0, distance 5. Two
  // of the three sources are then out, leaving one free.
  StepFrame();
  StepFrame();
  ASSERT_EQ(t->sources.size(), 2u) << "the first source stopped and went back before the third take";
  EXPECT_EQ(FreeCount(), 1);
  // The sum is compared because removing a stopped source moves the last entry into its slot, so
  // the order of the list is not fixed: 5 + 6 = 11 either way.
  float distances[2] = {t->sources[0]->Source()->maxDistance(), t->sources[1]->Source()->maxDistance()};
  EXPECT_FLOAT_EQ(distances[0] + distances[1], 11.0f) << "the third take wrapped to the first record";
}

}  // namespace
}  // namespace game
