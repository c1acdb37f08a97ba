#include "game/top/install_game.h"

#include <optional>
#include <string>

#include "engine/nav/navigation_settings.h"
#include "engine/object/game_object.h"
#include "engine/scene/content_library.h"
#include "game/bird/companion/bird_tools/player_whistle.h"
#include "game/bird/companion/bird_tools/whistle_target_base.h"
#include "game/bird/companion/care/bird_audio_effects.h"
#include "game/bird/companion/equipment/bird_equipment_manager.h"
#include "game/bird/companion/interactables/sonar_object_manager.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/baby_bird_flight_limiter.h"
#include "game/core/pools/object_destroyer.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/batched_activation_trigger.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/scenes/quit_to_main_menu.h"
#include "game/core/startup/boot_session.h"
#include "game/core/startup/extra_startup.h"
#include "game/core/startup/raycast_update_order.h"
#include "game/core/vr_services/vr_services.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/player/player_state/player_damageable.h"
#include "game/player/player_state/player_inventory.h"
#include "game/presentation/audio/anim_events/anim_event_audio_manager.h"
#include "game/presentation/audio/audio_manager.h"
#include "game/presentation/audio/music/music_manager.h"
#include "game/presentation/audio/wait_for_sonavix.h"
#include "game/presentation/bird_glows/bird_minder.h"
#include "game/presentation/environment/environment_lighting_manager.h"
#include "game/presentation/post_process/camera_field_of_view_manager.h"
#include "game/presentation/post_process/hmd_roll_tracker.h"
#include "game/presentation/post_process/post_process_override_manager.h"
#include "game/top/content_types.h"
#include "game/top/game_layers.h"
#include "game/top/main_job.h"
#include "game/ui/hud/screen_position_anchor_manager.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/input/general_input_handler.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/auto_pickup_off_ground.h"

namespace game {

namespace {
constexpr const char* kNavigationFile = "assets/navigation.yaml";

// The animator of the left hand's glove, or none.
HandAnimator* LeftGlove() {
  HandInteraction* left = HandInteraction::leftHand.Get();
  return left != nullptr ? left->Anim() : nullptr;
}
}  // namespace

void FillCoreHooks() {
  // Scene flow -> object pools: an activation trigger returns an object's pooled parts before
  // it switches the object.
  ObjectActivationTrigger::disableDestroyerGetters = [](engine::GameObject* go) {
    if (ObjectDestroyer* destroyer = go->GetComponent<ObjectDestroyer>()) destroyer->ReturnPooledSubobjects();
  };
  // Start-up session -> the main job's steps during play.
  BootSession::playStep = [] { MainJob::instance().PlayStep(); };
  BootSession::frameStep = [] { MainJob::instance().FrameStep(); };
  // Start-up -> the animation-event sounds' round robin.
  ExtraStartup::initAnimEventAudio = [] { AnimEventAudioManager::Init(); };
  // Start-up and the loading screen -> the camera services.
  ExtraStartup::initRollTracker = [] { HMDRollTracker::Init(); };
  ExtraStartup::initEnvironmentLighting = [] { EnvironmentLightingManager::instance(); };
  LoadingScreen::postProcessOff = &PostProcessOverrideManager::LoadingScreenRequest;
  // The core and the presentation -> the player rig's manager and the global input.
  IVRModeManager::lookups.instance = [] { return static_cast<IVRModeManager*>(VRModeManager::instance()); };
  IVRModeManager::lookups.available = &VRModeManager::available;
  IVRModeManager::lookups.enableCameras = &VRModeManager::EnableCameras;
  GeneralInput::initialize = &GeneralInputHandler::Initialize;
  // Start-up and the scene flow -> the hands: their interaction passes (left, then right), the
  // pickups that return to a hand, and the tools' menu mode while the main menu loads.
  RaycastUpdateOrder::handInteractions = [] {
    if (HandInteraction* left = HandInteraction::leftHand.Get()) left->DoUpdate();
    if (HandInteraction* right = HandInteraction::rightHand.Get()) right->DoUpdate();
  };
  ExtraStartup::initAutoPickup = [] { AutoPickupOffGround::AutoPickupOffGroundManager::Init(); };
  // Start-up -> the bird's sonar sweep.
  ExtraStartup::initSonar = [] { SonarObjectManager::Init(); };
  // Start-up and the quit flow -> the player's health and inventory. The health's container
  // count is read from the slot's record of its fixed GUID, read again on every reload and
  // written with every save.
  PlayerDamageable::services.loadContainers = [](int32_t& value) {
    const Guid& guid = PlayerDamageable::guid;
    return GameSave::LoadFieldValue(guid, GuidText::Base64(guid), "numHealthContainers", engine::TypeOf<int32_t>(),
                                    &value, nullptr);
  };
  PlayerDamageable::services.registerSave = [](PlayerDamageable& player) {
    GameSave::AddClassType(PlayerDamageable::SavedState::StaticType());
    GameSave::AddSaveObject(&player);
    GameSave::AddReload(&player);
  };
  // The player's sounds are 2D sounds.
  PlayerDamageable::services.play2D = [](const char* sound) {
    if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(sound);
  };
  ExtraStartup::initPlayerHealth = [] { PlayerDamageable::instance().Init(); };
  QuitToMainMenu::respawnPlayer = [] { PlayerDamageable::instance().RespawnNow(); };
  QuitToMainMenu::clearPlayerInventory = [] { PlayerInventory::instance().ClearAll(); };
  QuitToMainMenu::handToolsMenuMode = [](const void* key, bool menuMode) {
    if (menuMode) {
      PlayerToolMelee::AddBatonMenuModeObject(key);
      PlayerGrabObject::AddBlocker(key);
      PlayerWhistle::AddBlocker(key);
    } else {
      PlayerToolMelee::RemoveBatonMenuModeObject(key);
      PlayerGrabObject::RemoveBlocker(key);
      PlayerWhistle::RemoveBlocker(key);
    }
  };
  // The pet brain -> the left glove's whistle pose and take-off anticipation.
  FlyingPetBrain::hooks.setLeftGloveWhistle = [](bool on) {
    if (HandAnimator* glove = LeftGlove()) glove->SetWhistle(on);
  };
  FlyingPetBrain::hooks.setLeftGlovePreTakeoff = [](bool on) {
    if (HandAnimator* glove = LeftGlove()) glove->SetPreTakeoff(on);
  };
  FlyingPetBrain::hooks.leftHandLandingTarget = []() -> FlyToTarget* {
    const PlayerWhistle* whistle = PlayerWhistle::left.Get();
    return whistle != nullptr ? whistle->HandLandingTarget() : nullptr;
  };
  FlyingPetBrain::hooks.updateAllWhistleRequirements = [] { WhistleTargetBase::UpdateAllRequirements(); };
  // The bird's voice -> whether the bird's beak is full, and the locator's flash on a call.
  BirdAudioEffects::hooks.birdCarriesObject = [] {
    FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
    return bird != nullptr && bird->HeldObject() != nullptr;
  };
  BirdAudioEffects::hooks.flashBirdLocator = [] { BirdMinder::birdVoice = 1.0f; };
  // The quit flow -> the active bird's equipment, cleared on the way to the main menu.
  QuitToMainMenu::clearBirdEquipment = [] {
    if (FlyingPetBrain* bird = FlyingPetBrain::pet.Get()) bird->ClearEquipment();
  };
  // The quit flow -> the hatchling's flight limiter, held while the main menu is up.
  QuitToMainMenu::mainMenuBlocking = [](bool blocking) { BabyBirdFlightLimiter::MainMenuBlocking = blocking; };
  // The field of view -> the interface's screen anchors.
  CameraFieldOfViewManager::anchorUpdateFlag = &ScreenPositionAnchorManager::needsUpdate;
  CameraFieldOfViewManager::updateAnchors = &ScreenPositionAnchorManager::UpdateAnchors;
  // Audio start-up step -> the music's first setup of the middleware, before the content
  // that needs the middleware wakes.
  WaitForSonavix::onMiddlewareFound = [] { MusicManager::InitSonavix(); };
}

bool LoadNavigationSettings() {
  std::optional<std::string> text = engine::ContentLibrary::ReadText(kNavigationFile);
  return text && engine::NavigationSettings::Load(*text, kNavigationFile);
}

void InstallGame() {
  RegisterContentTypes();
  FillCoreHooks();
  LoadNavigationSettings();
  GameLayers::LoadFromContent();
}

}  // namespace game
