// The round robin of range checks: six emitters a frame from the end of the list, a destroyed
// emitter dropped where the pass finds it, and a position left past the end by removals.
#include "game/presentation/audio/anim_events/anim_event_audio_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/presentation/audio/anim_events/anim_event_audio.h"
#include "game/presentation/audio/anim_events/anim_event_test_world.h"

namespace game {
namespace {

using testing::AnimEventTestWorld;

class AnimEventAudioManagerTest : public AnimEventTestWorld {
 protected:
  static constexpr float kRange = 20.0f;

  // Emitters at the origin with the range, listed in order; `skip` (when >= 0) is an emitter
  // listed by hand on an object that never wakes, so that destroying it leaves it listed.
  void MakeEmitters(int count, int skip = -1) {
    for (int i = 0; i < count; ++i) {
      if (i == skip) {
        engine::GameObject* go = engine::GameObject::CreateInactive("sleeper");
        auto* sleeper = go->AddComponent<AnimEventAudio>();
        AnimEventAudioManager::Add(sleeper);
        emitters.push_back(sleeper);
        continue;
      }
      emitters.push_back(MakeEmitter({}, [](AnimEventAudio& a) { a.maxEventAABSRange = kRange; }));
    }
  }
  // '1' for an emitter whose events fire, '0' for one whose events are off, '-' for `skip`.
  std::string Firing(int skip = -1) const {
    std::string s;
    for (size_t i = 0; i < emitters.size(); ++i) {
      if (static_cast<int>(i) == skip) {
        s += '-';
        continue;
      }
      const AnimEventAudio* a = emitters[i];
      EXPECT_EQ(a->anim->fireEvents(), a->firing) << "emitter " << i;
      s += a->firing ? '1' : '0';
    }
    return s;
  }

  std::vector<AnimEventAudio*> emitters;
};

struct Pass {
  float cameraY;
  const char* firingAfter;
};

TEST_F(AnimEventAudioManagerTest, FourteenEmittersAreCheckedSixAFrameFromTheEndThenAgainFromTheEnd) {
  engine::Camera* camera = MakeRigCamera({});
  MakeEmitters(14);
  AnimEventAudioManager::Init();
  ASSERT_EQ(Firing(), "11111111111111");

  // Indices 13 to 8, 7 to 2, 1 and 0, then 13 to 8 again.
  const Pass passes[] = {
      {30.0f, "11111111000000"}, {30.0f, "11000000000000"}, {30.0f, "00000000000000"},
      {0.0f, "00000000111111"},  {0.0f, "00111111111111"},  {0.0f, "11111111111111"},
  };
  for (size_t p = 0; p < std::size(passes); ++p) {
    camera->transform()->SetPosition({0.0f, passes[p].cameraY, 0.0f});
    StepFrame();
    EXPECT_EQ(Firing(), passes[p].firingAfter) << "pass " << p + 1;
  }
}

TEST_F(AnimEventAudioManagerTest, InitRegistersOnePassPerDispatcher) {
  engine::Camera* camera = MakeRigCamera({});
  MakeEmitters(14);
  AnimEventAudioManager::Init();
  AnimEventAudioManager::Init();
  camera->transform()->SetPosition({0.0f, 30.0f, 0.0f});
  StepFrame();
  EXPECT_EQ(Firing(), "11111111000000");
}

TEST_F(AnimEventAudioManagerTest, DestroyedEmitterIsDroppedAndTheEntrySwappedInIsCheckedOnALaterRound) {
  engine::Camera* camera = MakeRigCamera({});
  MakeEmitters(14, 4);
  const int32_t destroyedId = emitters[4]->GetInstanceID();
  engine::Object::DestroyImmediate(emitters[4]->gameObject());
  AnimEventAudioManager::Init();

  // The second pass finds the destroyed entry at index 4 and moves emitter 13 there; the next
  // round reaches index 4 on its second pass.
  const Pass passes[] = {
      {30.0f, "1111-111000000"}, {30.0f, "1100-000000000"}, {30.0f, "0000-000000000"},
      {0.0f, "0000-001111110"},  {0.0f, "0111-111111111"},
  };
  for (size_t p = 0; p < std::size(passes); ++p) {
    camera->transform()->SetPosition({0.0f, passes[p].cameraY, 0.0f});
    StepFrame();
    EXPECT_EQ(Firing(4), passes[p].firingAfter) << "pass " << p + 1;
  }
  const std::vector<engine::Ref<AnimEventAudio>>& list = AnimEventAudioManager::instance().aeaList;
  ASSERT_EQ(list.size(), 13u);
  for (const engine::Ref<AnimEventAudio>& entry : list) EXPECT_NE(entry.instanceId(), destroyedId);
  EXPECT_EQ(list[4].Get(), emitters[13]);
}

TEST_F(AnimEventAudioManagerTest, PositionPastTheEndAfterRemovalsStartsAtTheLastEntry) {
  engine::Camera* camera = MakeRigCamera({});
  MakeEmitters(14);
  AnimEventAudioManager& manager = AnimEventAudioManager::instance();
  manager.OnUpdate();
  ASSERT_EQ(manager.currentIndex, 7);
  for (int i = 4; i < 14; ++i) emitters[static_cast<size_t>(i)]->SetEnabled(false);
  ASSERT_EQ(manager.aeaList.size(), 4u);

  camera->transform()->SetPosition({0.0f, 30.0f, 0.0f});
  manager.OnUpdate();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(emitters[static_cast<size_t>(i)]->firing) << "emitter " << i;
  EXPECT_EQ(manager.currentIndex, -1);

  for (int i = 0; i < 4; ++i) emitters[static_cast<size_t>(i)]->SetEnabled(false);
  manager.OnUpdate();
  EXPECT_TRUE(manager.aeaList.empty());
  EXPECT_EQ(manager.currentIndex, -1);
}

TEST_F(AnimEventAudioManagerTest, EmittersAreListedWhileEnabledWithARange) {
  MakeRigCamera({0.0f, 30.0f, 0.0f});
  AnimEventAudio* unranged = MakeEmitter();
  AnimEventAudio* ranged = MakeEmitter({}, [](AnimEventAudio& a) { a.maxEventAABSRange = kRange; });
  const std::vector<engine::Ref<AnimEventAudio>>& list = AnimEventAudioManager::instance().aeaList;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Get(), ranged);
  // Enabling runs the check at once: the camera is out of range.
  EXPECT_FALSE(ranged->firing);
  EXPECT_FALSE(ranged->anim->fireEvents());
  EXPECT_TRUE(unranged->GetComponent<engine::Animator>()->fireEvents());

  ranged->SetEnabled(false);
  EXPECT_TRUE(list.empty());
  ranged->SetEnabled(true);
  EXPECT_EQ(list.size(), 1u);
  engine::Object::Destroy(ranged->gameObject());
  StepFrame();
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace game
