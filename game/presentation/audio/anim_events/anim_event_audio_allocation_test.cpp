// The round robin of range checks allocates nothing, frame after frame, over a thousand
// emitters whose events go off and on again as the camera moves.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "game/core/updater/updater.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "game/presentation/audio/anim_events/anim_event_audio.h"
#include "game/presentation/audio/anim_events/anim_event_audio_manager.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using aerie::testing::AllocationsDuring;

class AnimEventAudioAllocationTest : public aerie::testing::WorldTest {};

TEST_F(AnimEventAudioAllocationTest, RoundRobinPassesAllocateNothing) {
  auto* vr = MakeObject("VRModeManager")->AddComponent<FakeVRModeManager>();
  engine::GameObject* cameraObject = MakeObject("rig camera");
  vr->activeConfig.camera = cameraObject->AddComponent<engine::Camera>();
  std::vector<AnimEventAudio*> emitters;
  for (int i = 0; i < 1000; ++i) {
    engine::GameObject* go = engine::GameObject::CreateInactive("creature");
    go->transform()->SetPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0.0f});
    go->AddComponent<engine::Animator>();
    auto* audio = go->AddComponent<AnimEventAudio>();
    audio->maxEventAABSRange = 10.0f;
    go->SetActive(true);
    emitters.push_back(audio);
  }
  AnimEventAudioManager::Init();
  Updater& updater = *Updater::instance();
  int frame = 0;
  // The camera sweeps across the emitters, so every pass switches some of them.
  auto step = [&] {
    const float x = static_cast<float>(frame % 200) - 80.0f;
    cameraObject->transform()->SetPosition({x, 12.0f, 0.0f});
    updater.RunUpdatePass();
    ++frame;
  };
  for (int f = 0; f < 200; ++f) step();

  std::vector<bool> firingBefore;
  for (const AnimEventAudio* a : emitters) firingBefore.push_back(a->firing);
  long count = AllocationsDuring([&] {
    for (int f = 0; f < 2050; ++f) step();
  });
  EXPECT_EQ(count, 0);
  // The counted passes did switch events on and off.
  int changed = 0;
  for (size_t i = 0; i < emitters.size(); ++i) changed += emitters[i]->firing != firingBefore[i] ? 1 : 0;
  EXPECT_GT(changed, 0);
}

}  // namespace
}  // namespace game
