/*
 * Tests the override level, the headset roll tracker with its particle corrections, and the
 * field-of-view and far-clip components. Table-driven cases call the static functions or
 * components directly, while the roll tests step whole frames so that the dispatcher drives the
 * tracker. Several of these classes keep static state, so the tests clear it between cases or in
 * TearDown, or rely on the world's reset hooks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/quaternion.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/post_process_layer.h"
#include "game/core/options/options_test_support.h"
#include "game/core/vr_services/fake_vr_mode_manager.h"
#include "game/presentation/post_process/camera_field_of_view_manager.h"
#include "game/presentation/post_process/hmd_roll_tracker.h"
#include "game/presentation/post_process/post_process_override_manager.h"
#include "game/ui/main_menu/main_menu.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using PPM = PostProcessOverrideManager;

class PostProcessOverrideTest : public aerie::testing::WorldTest {};

// Each step adds (host, type) or, with type < 0, removes the host's first request.
struct OverrideCase {
  const char* name;
  std::vector<std::pair<int, int>> steps;
  PPM::PostProcessOverride level;
  size_t requestsLeft;
};

TEST_F(PostProcessOverrideTest, TheHighestStandingRequestIsTheLevel) {
  const std::vector<OverrideCase> cases = {
      {"modal then off, off removed: back to modal", {{1, PPM::MODALUI}, {2, PPM::OFF}, {2, -1}}, PPM::MODALUI, 1},
      {"modal removed while off stands: stays off", {{1, PPM::MODALUI}, {2, PPM::OFF}, {1, -1}}, PPM::OFF, 1},
      {"a host that asked nothing changes nothing", {{1, PPM::OFF}, {3, -1}}, PPM::OFF, 1},
      {"two requests of one host: only the first goes", {{1, PPM::OFF}, {1, PPM::MODALUI}, {1, -1}}, PPM::MODALUI, 1},
      {"every request gone: none", {{1, PPM::MODALUI}, {2, PPM::OFF}, {1, -1}, {2, -1}}, PPM::NONE, 0},
      {"a lower request under a standing one leaves it", {{1, PPM::OFF}, {2, PPM::MODALUI}}, PPM::OFF, 2},
  };
  // Only the addresses matter, as host identities; the cases index this array with 1 to 3.
  int hosts[4] = {};
  for (const auto& c : cases) {
    // The list and level are static, so without this each case would start from the requests of
    // the one before.
    PPM::ResetForTests();
    for (auto [host, type] : c.steps) {
      if (type < 0) {
        PPM::RemovePostProcessOverride(&hosts[host]);
      } else {
        PPM::AddPostProcessOverride({&hosts[host], static_cast<PPM::PostProcessOverride>(type)});
      }
    }
    EXPECT_EQ(PPM::currentOverride, c.level) << c.name;
    // Recomputing from the list shows that the cached level has not drifted from the requests
    // still standing.
    EXPECT_EQ(PPM::HighestOverride(), c.level) << c.name;
    EXPECT_EQ(PPM::overriders.size(), c.requestsLeft) << c.name;
  }
}

TEST_F(PostProcessOverrideTest, TheLoadingScreenIsSkippedOnACameraWithoutTheManager) {
  int host = 0;
  auto* bare = MakeObject("bare")->AddComponent<engine::Camera>();
  PPM::LoadingScreenRequest(bare, &host, true);
  // A null camera is skipped just like one without a manager, so neither call may leave a request
  // behind.
  PPM::LoadingScreenRequest(nullptr, &host, true);
  EXPECT_EQ(PPM::currentOverride, PPM::NONE);
  EXPECT_TRUE(PPM::overriders.empty());

  engine::GameObject* rig = MakeObject("rig");
  auto* cam = rig->AddComponent<engine::Camera>();
  rig->AddComponent<PPM>();
  PPM::LoadingScreenRequest(cam, &host, true);
  EXPECT_EQ(PPM::currentOverride, PPM::OFF);
  // Withdrawing needs no camera: the host alone identifies the request.
  PPM::LoadingScreenRequest(nullptr, &host, false);
  EXPECT_EQ(PPM::currentOverride, PPM::NONE);
}

TEST_F(PostProcessOverrideTest, TheManagerSwitchesItsCameraLayerOffAndDropsAnOwnedVolume) {
  // Inactive while it is assembled, so the layer is already present when the manager's first
  // OnEnable looks for it.
  engine::GameObject* rig = MakeInactiveObject("rig");
  auto* layer = rig->AddComponent<engine::PostProcessLayer>();
  auto* manager = rig->AddComponent<PPM>();
  rig->SetActive(true);
  EXPECT_FALSE(layer->enabled());
  EXPECT_EQ(manager->postProcessLayer.Get(), layer);

  engine::GameObject* volumeObject = MakeObject("volume");
  manager->ppVolume = volumeObject->AddComponent<engine::PostProcessVolume>();
  manager->SetEnabled(false);
  EXPECT_FALSE(manager->ppVolume);
  // Destroy marks the object for removal, so the test can still query it through its pointer here.
  EXPECT_TRUE(volumeObject->IsDestroyRequested());
  // Switched on by hand, so that the next enable has something to switch off. The layer was cached
  // the first time, and this shows that the cached reference is still acted on.
  layer->SetEnabled(true);
  manager->SetEnabled(true);
  EXPECT_FALSE(layer->enabled()) << "enabled again: the layer goes off again";
}

class HMDRollTest : public aerie::testing::WorldTest {
 protected:
  engine::Camera* MakeMainCamera() {
    engine::GameObject* go = MakeObject("head");
    // The tracker finds its camera through Camera::main(), which looks for this tag.
    go->SetTag("MainCamera");
    return go->AddComponent<engine::Camera>();
  }
  static void Roll(engine::Camera* cam, float degrees) {
    cam->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, degrees));
  }
};

TEST_F(HMDRollTest, IsMadeOnFirstUseAndGoesWithTheWorld) {
  EXPECT_EQ(HMDRollTracker::existing(), nullptr);
  HMDRollTracker::Init();
  ASSERT_NE(HMDRollTracker::existing(), nullptr);
  // The reset runs the hook that the tracker's source registered, which drops the instance.
  engine::World::Reset();
  EXPECT_EQ(HMDRollTracker::existing(), nullptr);
}

TEST_F(HMDRollTest, TheRollChangeFollowsTheHeadAndCrossesTheFullTurn) {
  engine::Camera* cam = MakeMainCamera();
  HMDRollTracker& t = HMDRollTracker::instance();
  struct Step {
    float to;
    float roll;
    float offset;
  };
  // The steps build on each other, each offset being the new roll minus the previous one. Going
  // from 30 to -5 reads as 355, hence 355 - 30 = 325; going on to 5 gives 5 - 355 = -350. Both are
  // the short turns of -35 and 10 degrees, a full turn apart.
  const std::vector<Step> steps = {
      {10.0f, 10.0f, 10.0f}, {30.0f, 30.0f, 20.0f}, {-5.0f, 355.0f, 325.0f}, {5.0f, 5.0f, -350.0f}};
  for (const Step& s : steps) {
    Roll(cam, s.to);
    StepFrame();
    EXPECT_NEAR(t.roll, s.roll, 1e-3f) << s.to;
    EXPECT_NEAR(t.rollOffset, s.offset, 1e-3f) << s.to;
  }
  // With its only camera inactive the tracker takes the branch that zeroes roll and change.
  cam->gameObject()->SetActive(false);
  StepFrame();
  EXPECT_EQ(t.roll, 0.0f);
  EXPECT_EQ(t.rollOffset, 0.0f);
  EXPECT_NEAR(t.lastRoll, 5.0f, 1e-3f) << "without a camera the last roll is kept";
}

TEST_F(HMDRollTest, CorrectionsTurnParticlesAndNewbornOnesTakeTheWholeRoll) {
  struct Case {
    bool correctInitial;
    float age;
    float expected;
  };
  // CorrectRoll is given a change of 7 and a whole roll of 30. The 30 is expected only when the
  // option is on and the particle is newborn; an age of 1 s, or the option being off, leaves the
  // change of 7.
  const std::vector<Case> cases = {{false, 0.0f, 7.0f}, {true, 0.0f, 30.0f}, {true, 1.0f, 7.0f}};
  for (const Case& c : cases) {
    engine::GameObject* go = MakeInactiveObject("sparks");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    auto* fix = go->AddComponent<ParticleSystemHMDRollCorrection>();
    fix->correctInitialRotation = c.correctInitial;
    go->SetActive(true);
    engine::ParticleSystem::Particle p;
    p.startLifetime = 5.0f;
    // The age is expressed through the remaining lifetime: 5 - 1 = 4 s left makes the particle 1 s
    // old.
    p.remainingLifetime = 5.0f - c.age;
    // Starting from 1 rather than 0 shows that the correction adds to the rotation: 1 + 7 = 8, or
    // 1 + 30 = 31 for a newborn.
    p.SetRotation(1.0f);
    std::vector<engine::ParticleSystem::Particle> in(3, p);
    ps->SetParticles(in);
    // Called directly, with no frame stepped, so neither ageing nor the tracker's own measurement
    // affects the result.
    fix->CorrectRoll(7.0f, 30.0f);
    std::vector<engine::ParticleSystem::Particle> out(3);
    ASSERT_EQ(ps->GetParticles(out), 3);
    for (const auto& q : out) EXPECT_NEAR(q.rotation(), 1.0f + c.expected, 1e-4f) << c.correctInitial << c.age;
    // Destroying at once runs OnDisable now, which takes the correction off the tracker's list
    // before the check after the loop.
    engine::Object::DestroyImmediate(go);
  }
  EXPECT_TRUE(HMDRollTracker::instance().rollCorrections.empty()) << "destroyed corrections leave the tracker";
}

class FieldOfViewTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto defs = testing::PlainDefinitions();
    defs[Options::NONVR_FIELD_OF_VIEW] = testing::Slider(-1, 120, 75);
    Options::SetDefinitions(testing::MakeDefinitions(defs));
    engine::GameObject* go = MakeInactiveObject("cam");
    cam = go->AddComponent<engine::Camera>();
    // Neither the menu's 60 nor a value the tests store, so any write to the camera is visible.
    cam->SetFieldOfView(50.0f);
    fov = go->AddComponent<CameraFieldOfViewManager>();
    // Waking now lets the manager find the camera and record its aspect, and enabling subscribes
    // it to option changes.
    go->SetActive(true);
    // The callback is static but captures this fixture, so TearDown has to clear it before the
    // fixture is destroyed.
    CameraFieldOfViewManager::updateAnchors = [this] { ++anchorUpdates; };
  }
  void TearDown() override {
    // The menu flag and the anchor members are static too; left set, they would carry over into
    // the next test.
    MainMenu::MainMenuOpen = false;
    CameraFieldOfViewManager::updateAnchors = nullptr;
    CameraFieldOfViewManager::anchorsNeedUpdate = false;
    WorldTest::TearDown();
  }
  engine::Camera* cam = nullptr;
  CameraFieldOfViewManager* fov = nullptr;
  int anchorUpdates = 0;
};

TEST_F(FieldOfViewTest, TheOptionAppliesOutsideTheMenuAndSixtyHoldsInIt) {
  struct Step {
    bool inMenu;
    Options::AllOptions key;
    int value;  // stored before the change
    float fieldOfView;
  };
  // The field of view carries over from step to step. The menu sets 60 although 100 is stored, and
  // leaving it with an unrelated option keeps 60; COUNT then applies the stored 100. The final -1
  // is stored but not applied, so 100 stays.
  const std::vector<Step> steps = {
      {false, Options::NONVR_FIELD_OF_VIEW, 90, 90.0f},
      {true, Options::FX_QUALITY, 100, 60.0f},            // any option in the menu
      {false, Options::FX_QUALITY, 100, 60.0f},           // another option outside: untouched
      {false, Options::COUNT, 100, 100.0f},               // every option: applies again
      {false, Options::NONVR_FIELD_OF_VIEW, -1, 100.0f},  // -1 leaves it
  };
  // While it is subscribed, SetOption would already reach the manager, and the direct call below
  // would no longer be what is tested.
  fov->SetEnabled(false);  // the steps raise the change themselves
  for (const Step& s : steps) {
    MainMenu::MainMenuOpen = s.inMenu;
    Options::SetOption(Options::NONVR_FIELD_OF_VIEW, s.value);
    fov->OnOptionChanged(s.key);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), s.fieldOfView) << s.key << " menu " << s.inMenu;
  }
  fov->SetEnabled(true);
  // The last step left the menu closed, so the stored value applies instead of 60.
  Options::SetOption(Options::NONVR_FIELD_OF_VIEW, 80);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 80.0f) << "enabled, it hears the store's change";
  fov->SetEnabled(false);
  Options::SetOption(Options::NONVR_FIELD_OF_VIEW, 85);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 80.0f) << "disabled, it does not";
}

TEST_F(FieldOfViewTest, AnchorsRealignBeforeCullingOnAChangeOnly) {
  const int before = anchorUpdates;
  fov->OnPreCull();
  EXPECT_EQ(anchorUpdates, before) << "nothing changed";
  // A doubled aspect differs from the one recorded at waking. The first cull re-aligns and records
  // it, so the second finds nothing new and the count stays.
  cam->SetAspect(cam->aspect() * 2.0f);
  fov->OnPreCull();
  EXPECT_EQ(anchorUpdates, before + 1);
  fov->OnPreCull();
  EXPECT_EQ(anchorUpdates, before + 1);
  MainMenu::MainMenuOpen = true;
  fov->OnOptionChanged(Options::FX_QUALITY);  // 50 -> 60 in the menu asks for a re-alignment
  // The aspect is unchanged here, so only the flag can trigger this update.
  fov->OnPreCull();
  EXPECT_EQ(anchorUpdates, before + 2);
}

TEST_F(FieldOfViewTest, TheRigsFarClipIsShortWhileTheRangeIsRestricted) {
  auto* vr = MakeComponent<FakeVRModeManager>();
  // The fake manager's active configuration names the test's camera, which is how the far-clip
  // call reaches it.
  vr->activeConfig.camera = cam;
  cam->SetFarClipPlane(1000.0f);
  // Kept inactive until both distances are set, because OnEnable applies `range` straight away.
  engine::GameObject* go = MakeInactiveObject("cave");
  auto* restrict = go->AddComponent<RestrictCameraRange>();
  restrict->range = 120.0f;
  // Deliberately not the camera's earlier 1000: ending at 900 shows that disabling applies this
  // field and does not restore the previous distance.
  restrict->resetRange = 900.0f;
  go->SetActive(true);
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 120.0f);
  go->SetActive(false);
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 900.0f);
}

}  // namespace
}  // namespace game
