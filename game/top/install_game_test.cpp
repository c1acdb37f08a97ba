// What InstallGame brings: the core's hooks filled, every content type known, the navigation
// settings and the layers read from content.
#include "game/top/install_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/nav/navigation_settings.h"
#include "engine/object/game_object.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_reader.h"
#include "engine/scene/scene_test_fixture.h"
#include "game/bird/companion/bird_tools/whistle_target_base.h"
#include "game/bird/companion/care/bird_audio_effects.h"
#include "game/bird/companion/equipment/bird_equipment_manager.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/bird/companion/interactables/sonar_object_manager.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/pools/get_pooled_prefab_on_enable.h"
#include "game/core/pools/object_destroyer.h"
#include "game/core/scenes/batched_activation_trigger.h"
#include "game/core/scenes/quit_to_main_menu.h"
#include "game/core/startup/boot_session.h"
#include "game/core/startup/extra_startup.h"
#include "game/core/startup/raycast_update_order.h"
#include "game/core/vr_services/vr_services.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/presentation/audio/wait_for_sonavix.h"
#include "game/presentation/bird_glows/bird_minder.h"
#include "game/presentation/post_process/camera_field_of_view_manager.h"
#include "game/ui/hud/screen_position_anchor_manager.h"
#include "game/ui/main_menu/main_menu.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/vr_input/input/general_input_handler.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {
namespace {

// A hand whose frame passes are counted.
class CountingHand : public HandInteraction {
  // Counts replace the base's pass instead of adding to it, so the tests see how often a hand is
  // stepped without any hand logic running.
  AERIE_COMPONENT(CountingHand, HandInteraction)

 public:
  void DoUpdate() override { ++updates; }
  int updates = 0;
};

class InstallGameTest : public engine::SceneTestFixture {
 protected:
  // A source set by a test lives in the library's static state. Without clearing it, the
  // navigation text one test supplies would still be there when the next test calls InstallGame.
  void TearDown() override {
    engine::ContentLibrary::ClearSources();
    engine::ContentLibrary::ReloadBuildList();
  }
};

// The getter is named only in the destroyer's list, never in the trigger's, so finding it disabled
// shows that the trigger went through the destroyer.
TEST_F(InstallGameTest, ActivationTriggersReturnTheDestroyersPooledPartsBeforeSwitching) {
  InstallGame();
  auto* target = MakeObject("target");
  auto* destroyer = target->AddComponent<ObjectDestroyer>();
  auto* getter = MakeObject("getter")->AddComponent<GetPooledPrefabOnEnable>();
  destroyer->pooledObj = {getter};
  // Made inactive so that the list of objects is filled before the trigger first wakes; SetActive
  // then starts it with its data in place.
  auto* go = MakeInactiveObject("trigger");
  go->AddComponent<ObjectActivationTrigger>()->objectsToActivate = {target};
  go->SetActive(true);
  // The trigger may need several frames, so the loop stops as soon as the target is off. The limit
  // of ten turns a trigger that never fires into a failed assertion, not an endless loop.
  for (int i = 0; i < 10 && target->activeSelf(); ++i) StepFrame();
  ASSERT_FALSE(target->activeSelf());
  EXPECT_FALSE(getter->enabled());
}

// The hooks are statics and may still be filled from an earlier test, so each is emptied first;
// otherwise the checks could pass without FillCoreHooks doing anything.
TEST_F(InstallGameTest, FillsTheHooksOfTheCore) {
  ObjectActivationTrigger::disableDestroyerGetters = nullptr;
  BootSession::playStep = nullptr;
  WaitForSonavix::onMiddlewareFound = nullptr;
  FillCoreHooks();
  EXPECT_TRUE(ObjectActivationTrigger::disableDestroyerGetters);
  EXPECT_TRUE(BootSession::playStep);
  EXPECT_TRUE(WaitForSonavix::onMiddlewareFound);
}

// The bird's brain reaches the whistle's targets only through its hook: a new ability shows
// the hint of a target that needs it.
TEST_F(InstallGameTest, TheBirdsAbilitiesReachTheWhistleTargets) {
  FlyingPetBrain::hooks = {};
  FillCoreHooks();
  auto* bird = MakeComponent<FlyingPetBrain>("bird");
  // The hint starts inactive, so its being active at the end can only come from the ability
  // change.
  engine::GameObject* hintObject = MakeInactiveObject("dig hint");
  auto* hint = hintObject->AddComponent<InteractiveHint>();
  engine::GameObject* go = MakeInactiveObject("dig spot");
  auto* spot = go->AddComponent<WhistleTargetBase>();
  // Requirements are a set of bits, and Bit turns the enumerator into its mask. This spot asks for
  // digging alone, so a single SetCanDig(true) is enough to meet it.
  spot->requirements = WhistleTargetBase::Bit(WhistleTargetBase::RequirementTypes::CANDIG);
  spot->interactiveHint = hint;
  go->SetActive(true);
  // Waking the spot alone must not show the hint, which ties the later change to SetCanDig.
  EXPECT_FALSE(hintObject->activeSelf());
  bird->SetCanDig(true);
  EXPECT_TRUE(hintObject->activeSelf());
}

// Two flags could take the request: the anchor manager's own and the one in the camera manager.
// The test tells them apart, then checks that a request is served once: the first OnPreCull brings
// the update count to 1 and clears the flag, the second leaves it at 1.
TEST_F(InstallGameTest, AFieldOfViewChangeAsksTheScreenAnchorManagerToRealign) {
  FillCoreHooks();
  auto* go = MakeInactiveObject("cam");
  auto* cam = go->AddComponent<engine::Camera>();
  cam->SetFieldOfView(50.0f);
  auto* fov = go->AddComponent<CameraFieldOfViewManager>();
  go->SetActive(true);
  MainMenu::MainMenuOpen = true;  // the menu holds 60 degrees: a camera at 50 changes
  fov->OnOptionChanged(Options::FX_QUALITY);
  MainMenu::MainMenuOpen = false;
  EXPECT_TRUE(ScreenPositionAnchorManager::needsUpdate) << "the change sets the anchor manager's own flag";
  EXPECT_FALSE(CameraFieldOfViewManager::anchorsNeedUpdate);
  fov->OnPreCull();
  EXPECT_EQ(ScreenPositionAnchorManager::updates, 1);
  EXPECT_FALSE(ScreenPositionAnchorManager::needsUpdate) << "cleared once the anchors re-aligned";
  fov->OnPreCull();
  EXPECT_EQ(ScreenPositionAnchorManager::updates, 1) << "nothing changed since";
}

TEST_F(InstallGameTest, TheCoreReachesTheRigManagerAndTheGlobalInputThroughTheHooks) {
  // Emptied first, so that the first half can show what the core does with no manager to be found,
  // although one is already awake in the scene.
  IVRModeManager::lookups = {};
  GeneralInput::initialize = nullptr;
  auto* camera = MakeObject("head")->AddComponent<engine::Camera>();
  // Switched off so that EnableCameras has a visible effect: the camera must stay off while the
  // lookups are empty and come on once they are filled.
  camera->SetEnabled(false);
  engine::GameObject* rig = MakeInactiveObject("rig");
  auto* manager = rig->AddComponent<VRModeManager>();
  manager->oculusConfig.camera = camera;
  rig->SetActive(true);
  EXPECT_EQ(IVRModeManager::instance(), nullptr) << "unfilled: no manager";
  IVRModeManager::EnableCameras();
  EXPECT_FALSE(camera->enabled());

  FillCoreHooks();
  EXPECT_EQ(IVRModeManager::instance(), manager);
  EXPECT_TRUE(IVRModeManager::available());
  // Addresses are compared, not values: the interface must hand out the manager's own
  // configuration object and not an equal copy.
  EXPECT_EQ(&IVRModeManager::instance()->ActiveConfig(), &manager->ActiveConfig());
  IVRModeManager::EnableCameras();
  EXPECT_TRUE(camera->enabled()) << "the existing manager's headset camera";
  EXPECT_EQ(GeneralInput::initialize, &GeneralInputHandler::Initialize);
}

TEST_F(InstallGameTest, TheQuitFlowClearsTheActiveBirdsEquipmentAndTheBrainReachesTheGlove) {
  QuitToMainMenu::clearBirdEquipment = nullptr;
  FlyingPetBrain::hooks = {};
  FillCoreHooks();
  ASSERT_TRUE(QuitToMainMenu::clearBirdEquipment);
  // The active bird is a static reference, so it is emptied to make the next call meet the case of
  // no bird. That call has no expectation of its own; it only has to return.
  FlyingPetBrain::pet.Reset();
  QuitToMainMenu::clearBirdEquipment();  // no active bird: nothing to clear
  auto* bird = MakeObject("bird")->AddComponent<FlyingPetBrain>();
  auto* equipment = bird->gameObject()->AddComponent<BirdEquipmentManager>();
  bird->equipmentManager = equipment;
  // The hook finds the equipment through the active bird, so both the bird's equipmentManager and
  // this static must be set before the second call.
  FlyingPetBrain::pet = bird;
  int changes = 0;
  BirdEquipmentManager::OnEquipmentChange.Add(engine::CallbackList<>::Callback([&changes] { ++changes; }));
  QuitToMainMenu::clearBirdEquipment();
  EXPECT_EQ(changes, 1) << "the clear tells the equipment's listeners";

  ASSERT_NE(FlyingPetBrain::hooks.setLeftGloveWhistle, nullptr);
  ASSERT_NE(FlyingPetBrain::hooks.setLeftGlovePreTakeoff, nullptr);
  // With no left hand registered, both glove hooks must return without touching one. Getting past
  // the two calls is the whole check.
  HandInteraction::leftHand = nullptr;
  FlyingPetBrain::hooks.setLeftGloveWhistle(true);  // no glove: nothing happens
  FlyingPetBrain::hooks.setLeftGlovePreTakeoff(true);
  // The bird and the hooks are statics that outlast the test, so they are emptied for the tests
  // that follow.
  FlyingPetBrain::pet.Reset();
  FlyingPetBrain::hooks = {};
}

// The bird's voice asks the active bird whether its beak is full, and its calls flash the
// bird locator.
TEST_F(InstallGameTest, TheBirdsVoiceReachesTheActiveBirdAndTheLocator) {
  BirdAudioEffects::hooks = {};
  FillCoreHooks();
  ASSERT_NE(BirdAudioEffects::hooks.birdCarriesObject, nullptr);
  ASSERT_NE(BirdAudioEffects::hooks.flashBirdLocator, nullptr);
  FlyingPetBrain::pet.Reset();
  EXPECT_FALSE(BirdAudioEffects::hooks.birdCarriesObject()) << "no active bird";
  auto* bird = MakeObject("bird")->AddComponent<FlyingPetBrain>();
  FlyingPetBrain::pet = bird;
  // An active bird with an empty beak gives the same answer as no bird, so the true below can only
  // come from the pickup.
  EXPECT_FALSE(BirdAudioEffects::hooks.birdCarriesObject());
  ASSERT_TRUE(bird->FinishPickup(MakeObject("stone")->AddComponent<BirdPickupableObject>(), false));
  EXPECT_TRUE(BirdAudioEffects::hooks.birdCarriesObject());

  // Set to a value the hook does not write, so that reading 1 afterwards proves the call reached
  // the locator.
  BirdMinder::birdVoice = -1.0f;
  BirdAudioEffects::hooks.flashBirdLocator();
  EXPECT_EQ(BirdMinder::birdVoice, 1.0f);
  FlyingPetBrain::pet.Reset();
  BirdAudioEffects::hooks = {};
}

TEST_F(InstallGameTest, StartUpAndTheSceneFlowReachTheHandsThroughTheHooks) {
  RaycastUpdateOrder::handInteractions = nullptr;
  ExtraStartup::initAutoPickup = nullptr;
  ExtraStartup::initSonar = nullptr;
  QuitToMainMenu::handToolsMenuMode = nullptr;
  FillCoreHooks();
  EXPECT_TRUE(ExtraStartup::initAutoPickup);
  ASSERT_TRUE(ExtraStartup::initSonar);
  // Being filled is not enough for this hook: it is run, and the valid handle shows that the sonar
  // manager registered itself.
  ExtraStartup::initSonar();
  EXPECT_TRUE(SonarObjectManager::instance().updateHandle.IsValid()) << "the sonar sweep is on the update list";

  auto* left = MakeObject("left")->AddComponent<CountingHand>();
  auto* right = MakeObject("right")->AddComponent<CountingHand>();
  HandInteraction::leftHand = left;
  HandInteraction::rightHand = right;
  ASSERT_TRUE(RaycastUpdateOrder::handInteractions);
  RaycastUpdateOrder::handInteractions();
  EXPECT_EQ(left->updates, 1);
  EXPECT_EQ(right->updates, 1);
  // Only the left hand remains, so its count goes from 1 to 2 while the empty right reference has
  // to be stepped over.
  HandInteraction::rightHand = nullptr;
  RaycastUpdateOrder::handInteractions();
  EXPECT_EQ(left->updates, 2) << "a missing hand is skipped";
  HandInteraction::leftHand = nullptr;

  ASSERT_TRUE(QuitToMainMenu::handToolsMenuMode);
  // The same address goes with both calls, so the menu mode is switched off by the same key that
  // switched it on.
  const int key = 0;
  // One call has to reach two separate places, the melee tool and the grabbing hand, and the
  // second call has to release both.
  QuitToMainMenu::handToolsMenuMode(&key, true);
  EXPECT_TRUE(PlayerToolMelee::InMenuMode());
  EXPECT_TRUE(PlayerGrabObject::Blocked());
  QuitToMainMenu::handToolsMenuMode(&key, false);
  EXPECT_FALSE(PlayerToolMelee::InMenuMode());
  EXPECT_FALSE(PlayerGrabObject::Blocked());
}

TEST_F(InstallGameTest, EveryTypeTheContentNamesIsKnown) {
  InstallGame();
  // Every scene and template of the game's content builds without an unknown type; the objects
  // are built asleep, nothing of them runs.
  int files = 0;
  // The iteration does not go into subfolders: a content file placed deeper than these two folders
  // is not covered here.
  for (const char* folder : {"scenes", "templates"}) {
    for (const auto& e : std::filesystem::directory_iterator(engine::ContentLibrary::root() + "/" + folder)) {
      // The engine scene module's own test content names its test types.
      if (e.path().extension() != ".yaml" || e.path().filename().string().rfind("engine_scene_test", 0) == 0) continue;
      const std::string file = std::string(folder) + "/" + e.path().filename().string();
      SCOPED_TRACE(file);
      auto text = engine::ContentLibrary::ReadText(file);
      ASSERT_TRUE(text);
      engine::SceneReader::Build(file, *text, nullptr);
      ++files;
    }
  }
  // Without a lower bound, empty folders would let the test pass with nothing built.
  EXPECT_GE(files, 5);
  EXPECT_FALSE(log.Contains(engine::LogType::Error, "unknown type"));
  EXPECT_FALSE(log.Contains(engine::LogType::Error, "no layer"));
}

TEST_F(InstallGameTest, ReadsTheNavigationSettingsFromContent) {
  // The source has to be set before InstallGame, which reads the settings while it runs.
  engine::ContentLibrary::SetSource(
      "assets/navigation.yaml",
      "agentTypes:\n  - {id: 0, name: Humanoid, radius: 0.75, height: 2, stepHeight: 0.4, maxSlope: 45, "
      "queryExtents: [1, 2, 1]}\n  - {id: 3, name: Goat, radius: 0.3, height: 1, stepHeight: 0.5, maxSlope: 60, "
      "queryExtents: [1, 1, 1]}\n");
  InstallGame();
  // The lookup goes by id, not by position: Goat is the second entry but is found under 3.
  ASSERT_NE(engine::NavigationSettings::FindAgentType(3), nullptr);
  EXPECT_EQ(engine::NavigationSettings::FindAgentType(3)->name, "Goat");
  EXPECT_FLOAT_EQ(engine::NavigationSettings::FindAgentType(0)->radius, 0.75f);
}

TEST_F(InstallGameTest, TheBundledNavigationSettingsAndLayersReadCleanly) {
  // The version is static and may already have been raised by other tests, so only its growth
  // across InstallGame is checked, not a fixed number.
  const int version = engine::NavigationSettings::version();
  InstallGame();
  EXPECT_GT(engine::NavigationSettings::version(), version);
  // Asserted, not merely expected, because the next line indexes the first entry.
  ASSERT_EQ(engine::NavigationSettings::agentTypes().size(), 1u);
  EXPECT_EQ(engine::NavigationSettings::agentTypes()[0].name, "Humanoid");
  EXPECT_EQ(engine::LayerMask::NameToLayer("Ground"), 8);
  for (const auto& e : log.Entries()) EXPECT_NE(e.type, engine::LogType::Error) << e.message;
}

}  // namespace
}  // namespace game
