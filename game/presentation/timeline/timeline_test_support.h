#pragma once
// A fixture for the timeline clips' tests: timelines built in code, directors that move only
// when the test advances them, and the player's rig.

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_asset.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "game/presentation/timeline/timeline_clip_types.h"
#include "tests/support/world_fixture.h"

namespace game::testing {

class TimelineClipTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterTimelineClipTypes();
  }
  static engine::TimelineAsset* MakeTimeline() {
    auto* t = new engine::TimelineAsset();
    t->SetName("cutscene");
    return t;
  }
  // A director that moves only when the test advances it; not yet playing.
  engine::PlayableDirector* MakeDirector(engine::TimelineAsset* t,
                                         engine::DirectorWrapMode wrap = engine::DirectorWrapMode::None) {
    engine::GameObject* go = MakeInactiveObject("director");
    auto* d = go->AddComponent<engine::PlayableDirector>();
    d->SetPlayOnAwake(false);
    d->SetPlayableAsset(t);
    d->SetExtrapolationMode(wrap);
    d->SetTimeUpdateMode(engine::DirectorUpdateMode::Manual);
    go->SetActive(true);
    return d;
  }
  // A VR mode manager whose active configuration's root is a rig at `position`.
  engine::Transform* MakeRig(engine::Vector3 position, engine::Quaternion rotation) {
    auto* vr = MakeComponent<FakeVRModeManager>("vr");
    engine::Transform* root = MakeObject("rig")->transform();
    root->SetPositionAndRotation(position, rotation);
    vr->activeConfig.root = root;
    return root;
  }
};

}  // namespace game::testing
