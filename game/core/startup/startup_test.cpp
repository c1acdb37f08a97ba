// The start-up sequence: the first scene's controller, the service start-up and the raycast
// ordering entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/control_hints/hint_queue/hint_manager.h"
#include "game/core/options/options.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/scene_flow_test_support.h"
#include "game/core/startup/extra_startup.h"
#include "game/core/startup/pre_startup.h"
#include "game/core/startup/raycast_update_order.h"
#include "game/enemies/creature_anim/leg_contact_manager.h"
#include "game/enemies/drones/drone_raycast_manager.h"
#include "game/player/teleport/player_teleport.h"
#include "game/story/conversation/ink_story_loader.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "platform/localization/localization_manager.h"
#include "platform/services/platform_core.h"
#include "platform/services/streaming_assets_reader.h"

namespace game {
namespace {

// Fixture with the three scenes the controller asks about by name. It records the name of each
// scene loaded after set-up, so a test can tell both whether a load happened and how often.
class PreStartupTest : public scene_flow_test::SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    SetScenes({{"PreStartup", ""}, {"startup", ""}, {"LightingScene", ""}});
    engine::SceneManager::LoadScene("PreStartup", engine::LoadSceneMode::Additive);
    StepFrame();
    // Subscribed after the first scene has loaded, so that load does not appear in the record.
    engine::SceneManager::sceneLoaded().Add({this, &PreStartupTest::OnLoaded});
  }
  void TearDown() override {
    // The delegate points at this fixture and must be gone before the fixture is.
    engine::SceneManager::sceneLoaded().Remove({this, &PreStartupTest::OnLoaded});
    SceneFlowTest::TearDown();
  }
  void OnLoaded(engine::Scene* s, engine::LoadSceneMode) { loaded.push_back(s->name()); }
  // The object stays inactive until its fields are filled, because activating it runs Awake, which
  // reads the application id.
  PreStartup* MakePreStartup(bool allowContinue) {
    auto* go = MakeInactiveObject("prestartup");
    auto* p = go->AddComponent<PreStartup>();
    p->allowContinue = allowContinue;
    p->platformSettings.appId = "aerie";
    go->SetActive(true);
    return p;
  }
  // The two conditions Update waits for besides allowContinue.
  static bool Ready() {
    return GameSave::IsManagerReady() && platform::localization::LocalizationManager::ResourcesFinishedLoading();
  }
  int Count(const std::string& name) const { return static_cast<int>(std::count(loaded.begin(), loaded.end(), name)); }
  std::vector<std::string> loaded;
};

TEST_F(PreStartupTest, CreationBringsUpThePlatformServicesTheReaderAndTheSave) {
  PreStartup* p = MakePreStartup(true);
  EXPECT_EQ(PreStartup::instance(), p);
  EXPECT_TRUE(platform::services::StreamingAssetsReader::IsInitialized());
  // Any state but NotStarted will do, since the initialisation is asynchronous and may still be
  // under way.
  EXPECT_NE(platform::services::PlatformCore::state(), platform::services::PlatformCore::State::NotStarted);
  EXPECT_TRUE(GameSave::IsManagerReady());
}

TEST_F(PreStartupTest, StartupIsRequestedOnTheSecondReadyFrameOnlyAndOnce) {
  PreStartup* p = MakePreStartup(true);
  EXPECT_EQ(p->checkCount, -2);
  // The localisation finishes in the engine's preloading step, before this frame's update:
  // the frame that finds everything ready first only moves the count.
  ASSERT_TRUE(StepUntil([] { return Ready(); }, 50));
  EXPECT_EQ(p->checkCount, -1);
  // The count went from -2 to -1 on this frame, which must not yet start a load.
  EXPECT_FALSE(engine::SceneManager::IsBusy());
  StepFrame();  // second: the request
  EXPECT_EQ(p->checkCount, 0);
  EXPECT_TRUE(engine::SceneManager::IsBusy());
  ASSERT_TRUE(StepUntil([&] { return Loaded("startup"); }, 20));
  // The extra frames would reveal a repeated request as a second entry in the record.
  StepFrames(20);
  EXPECT_EQ(Count("startup"), 1);
}

TEST_F(PreStartupTest, NothingIsLoadedWhenStartupIsAlreadyThereOrContinuingIsNotAllowed) {
  engine::SceneManager::LoadScene("startup", engine::LoadSceneMode::Additive);
  StepFrame();
  // Drops the entry made by loading the scene by hand, so that whatever appears later comes from
  // the controller.
  loaded.clear();
  PreStartup* p = MakePreStartup(true);
  // The count reaches 0 even with the scene present; only the load itself is skipped.
  ASSERT_TRUE(StepUntil([&] { return p->checkCount == 0; }, 50));
  StepFrames(5);
  EXPECT_TRUE(loaded.empty());

  engine::SceneManager::UnloadSceneAsync("startup");
  StepFrame();
  // Rearms the controller by hand: with the scene gone and the count back at -2, allowContinue is
  // the one thing holding it back. Update returns before it touches the count, so -2 also proves
  // that no ready frame was counted.
  PreStartup::instance()->checkCount = -2;
  PreStartup::instance()->allowContinue = false;
  StepFrames(30);
  EXPECT_EQ(PreStartup::instance()->checkCount, -2) << "the first scene never proceeds";
  EXPECT_TRUE(loaded.empty());
}

TEST_F(PreStartupTest, TheLightingSceneEndsTheTemporaryLightAndTheControllersFrames) {
  PreStartup* p = MakePreStartup(true);
  auto* light = MakeObject("light");
  // Setting the light after activation is early enough, because Update reads it and no frame has
  // run yet.
  p->lightObject = light;
  engine::SceneManager::LoadScene("LightingScene", engine::LoadSceneMode::Additive);
  StepFrames(3);
  EXPECT_FALSE(light->activeSelf());
  EXPECT_FALSE(p->enabled());
}

TEST_F(PreStartupTest, TheFirstSpawnHandsOverAndUnloadsTheFirstSceneALaterOneChangesNothing) {
  PreStartup* p = MakePreStartup(true);
  ASSERT_TRUE(StepUntil([&] { return Loaded("startup"); }, 50));
  // A Ref rather than a plain pointer, so that it reads as null once the object has been destroyed
  // with its scene.
  engine::Ref<engine::GameObject> rig = MakeObject("rig");
  auto* child = MakeObject("child", rig.Get());
  auto* temporary = MakeObject("temporary");
  p->turnOffAndMove = {child};
  // The null entry checks that the clean-up loop skips empty references.
  p->objectsToDestroy = {temporary, nullptr};
  int finished = 0;
  auto counter = [&finished] { ++finished; };
  PreStartup::OnFinishPreStartup.Add(engine::Delegate<void()>(counter));

  PreStartup::instance()->OnSpawn();
  // Spawning code finds the controller through instance(), so a null here is what keeps later
  // spawns from repeating the hand-over.
  EXPECT_EQ(PreStartup::instance(), nullptr);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(child->transform()->parent(), nullptr);
  EXPECT_EQ(child->scene()->name(), "startup");
  EXPECT_FALSE(child->activeSelf());
  EXPECT_TRUE(temporary->IsDestroyRequested());
  // The list lets go of the object at once, although its destruction has only been requested.
  EXPECT_EQ(p->objectsToDestroy[0].Get(), nullptr);
  // Unloading is asynchronous and may take several frames.
  ASSERT_TRUE(StepUntil([&] { return !Loaded("PreStartup"); }, 10));
  EXPECT_EQ(rig.Get(), nullptr) << "only the listed object moves: its old parent went with the first scene";
  EXPECT_FALSE(child->IsDestroyRequested());
}

TEST_F(PreStartupTest, TheLoadingScreenPlacementHelpers) {
  PreStartup* p = MakePreStartup(true);
  p->OffsetLoadingScreen({1, 0, 0});  // no screen: nothing
  EXPECT_EQ(p->GetLoadingScreenPosition(), engine::Vector3::zero);
  p->loadingScreen = MakeObject("screen")->transform();
  p->SetLoadingScreenPosition({0, 1, 2});
  p->OffsetLoadingScreen({1, 0, 0});
  // The placement (0, 1, 2) plus the offset (1, 0, 0) gives (1, 1, 2); the offset made before
  // there was a screen left no trace.
  EXPECT_EQ(p->GetLoadingScreenPosition(), engine::Vector3(1, 1, 2));
}

TEST_F(PreStartupTest, ThePlatformServicesRefuseSettingsWithoutAnApplicationId) {
  auto* go = MakeInactiveObject("prestartup");
  // Built without MakePreStartup, which would fill in an application id.
  go->AddComponent<PreStartup>();
  go->SetActive(true);
  EXPECT_EQ(platform::services::PlatformCore::state(), platform::services::PlatformCore::State::Failed);
  EXPECT_TRUE(LoggedError("no application id"));
}

// Fixture for the service start-up and the raycast order. The services keep their flags in statics
// that outlive a test, so set-up lowers them; a flag found raised afterwards was raised by the
// test itself.
class ExtraStartupTest : public scene_flow_test::SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    HintManager::initialized = false;
    DroneRaycastManager::initialized = false;
    InkStoryLoader::running = false;
    ExtraStartup::initSonar = [this] { ++sonarInits; };
  }
  void TearDown() override {
    // The hook captures this fixture, so it must not stay installed after the test.
    ExtraStartup::initSonar = nullptr;
    SceneFlowTest::TearDown();
  }
  int sonarInits = 0;
};

TEST_F(ExtraStartupTest, RunsTheServiceStartUpOnceAndEndsTheLoaderAndBuffersWhenDestroyed) {
  auto* go = MakeObject("startup");
  go->AddComponent<ExtraStartup>();
  // Start runs during this frame, not when the component is added.
  StepFrame();
  EXPECT_TRUE(HintManager::initialized);
  EXPECT_EQ(sonarInits, 1) << "the sonar's start-up hook ran";
  EXPECT_TRUE(DroneRaycastManager::initialized);
  EXPECT_TRUE(LegContactManager::instance().initialized);
  EXPECT_TRUE(InkStoryLoader::running);
  EXPECT_TRUE(RaycastUpdateOrder::updateHandle.IsValid());
  EXPECT_TRUE(LoggedError("Options")) << "no option definitions were authored";
  const auto loop = world().frameLoop();
  bool saveStage = false;
  for (const auto& stage : loop.stages()) {
    // Finding either the save step or the save system's own stage is enough.
    for (const auto& step : stage.steps) saveStage = saveStage || step.name == GameSave::kSaveStepName;
    saveStage = saveStage || stage.name == GameSave::kPreLateStageName;
  }
  EXPECT_TRUE(saveStage) << "the save system's stage is in the frame loop";

  // Lowered by hand so that a second start-up, if it ran, would show by raising it again.
  HintManager::initialized = false;
  MakeObject("second")->AddComponent<ExtraStartup>();
  StepFrame();
  EXPECT_FALSE(HintManager::initialized) << "once per run";
  EXPECT_EQ(sonarInits, 1);

  // Destroys the component that ran the start-up; the second one, which was refused, stays alive.
  engine::Object::Destroy(go);
  StepFrame();
  EXPECT_FALSE(InkStoryLoader::running);
  EXPECT_FALSE(DroneRaycastManager::initialized);
  EXPECT_FALSE(LegContactManager::instance().initialized);
}

// A hand that logs its object's name before it may throw, so a failing hand still shows up in the
// order.
struct RecordingHand : HandInteraction {
  AERIE_COMPONENT(RecordingHand, HandInteraction)
 public:
  std::vector<std::string>* log = nullptr;
  bool fail = false;
  void DoUpdate() override {
    log->push_back(name());
    if (fail) throw std::runtime_error("hand failed");
  }
};

// Lives on the test's stack instead of on a game object; the dispatcher entry holds a plain
// pointer to it.
struct RecordingTeleport : PlayerTeleport {
  std::vector<std::string>* log = nullptr;
  void DoUpdate() override { log->push_back("teleport"); }
};

TEST_F(ExtraStartupTest, RaycastWorkRunsLeftRightTeleportOnceAPassAndAFailureEndsThePass) {
  std::vector<std::string> log;
  auto* left = MakeObject("left")->AddComponent<RecordingHand>();
  auto* right = MakeObject("right")->AddComponent<RecordingHand>();
  left->log = right->log = &log;
  HandInteraction::leftHand = left;
  HandInteraction::rightHand = right;
  // The hands' passes, as the top module wires them.
  RaycastUpdateOrder::handInteractions = [] {
    if (HandInteraction* l = HandInteraction::leftHand.Get()) l->DoUpdate();
    if (HandInteraction* r = HandInteraction::rightHand.Get()) r->DoUpdate();
  };
  RecordingTeleport teleport;
  teleport.log = &log;
  RaycastUpdateOrder::teleport = &teleport;
  RaycastUpdateOrder::Init();
  // The second call finds a valid handle and adds nothing; a second registration would log each
  // name twice in one frame.
  RaycastUpdateOrder::Init();
  StepFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"left", "right", "teleport"}));

  log.clear();
  left->fail = true;
  StepFrame();
  // The exception leaves OnUpdate at its first step, so neither the right hand nor the teleport is
  // reached; the dispatcher catches and logs it.
  EXPECT_EQ(log, (std::vector<std::string>{"left"}));
  EXPECT_TRUE(LoggedException("hand failed"));
  HandInteraction::leftHand = nullptr;
  HandInteraction::rightHand = nullptr;
  // The teleport is a local object and the static pointer would dangle after the test. The hands'
  // callback needs clearing here too, as ResetForTests leaves it in place.
  RaycastUpdateOrder::teleport = nullptr;
  RaycastUpdateOrder::handInteractions = nullptr;
}

}  // namespace
}  // namespace game
