/*
 * Starts the game's services once per world and registers the types that the save system handles
 * by class. Start guards the run with the shared hasRun flag, RunStartup then calls the services
 * in a fixed order, and OnDestroy releases three of them again. The boot session also watches
 * hasRun to note that the services have started.
 */
#include "game/core/startup/extra_startup.h"

#include "engine/object/world.h"
#include "game/control_hints/hint_queue/hint_manager.h"
#include "game/core/options/audio_options.h"
#include "game/core/options/options.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/gc_manager.h"
#include "game/core/startup/raycast_update_order.h"
#include "game/core/timers/time_manager.h"
#include "game/core/vr_services/vr_services.h"
#include "game/enemies/creature_anim/leg_contact_manager.h"
#include "game/enemies/drones/drone_raycast_manager.h"
#include "game/player/player_state/spawn_point_manager.h"
#include "game/story/conversation/ink_manager.h"
#include "game/story/conversation/ink_story_loader.h"
#include "game/story/trophies/trophy_manager.h"
#include "game/ui/maps/megamap_icon_manager.h"
#include "game/world/interactables/prey_spawn_manager.h"

namespace game {

namespace {
// The flag is static, so without this reset a new world would skip its start-up.
const int resetHook = engine::World::AddResetHook([] { ExtraStartup::hasRun = false; });
}  // namespace

void ExtraStartup::Describe(engine::TypeBuilder<ExtraStartup>& t) {
  t.Field("options", &ExtraStartup::options);
  t.Field("mixer", &ExtraStartup::mixer);
  t.Field("extraReferences", &ExtraStartup::extraReferences);
}

const std::vector<std::string>& ExtraStartup::SavedClassTypeNames() {
  // These must match the registered type names exactly, as RunStartup looks them up by text.
  static const std::vector<std::string> names = {"Damageable",
                                                 "AntiBirdTurret",
                                                 "PrefabRegrower",
                                                 "SpiderSpawnerAlarmTarget",
                                                 "PlayerHandTriggerFarmPlot",
                                                 "FarmProgressionTracker",
                                                 "PlayerBarrier"};
  return names;
}

void ExtraStartup::Start() {
  if (hasRun) return;
  // Set before the work begins, so a second Start ends at the check above. ran_ belongs to this
  // instance and marks it as the one that must clean up.
  hasRun = true;
  ran_ = true;
  RunStartup();
}

void ExtraStartup::RunStartup() {
  Options::Init();
  GameSave::Initialize();
  Options::SetDefinitions(options.Get());
  HintManager::Initialize();
  SpawnPointManager::Initialize();
  InkStoryLoader::Initialize();
  InkManager::Initialize();
  GeneralInput::Initialize();
  TimeManager::instance().Initialize();
  LegContactManager::instance().Initialize();
  GCManager::instance().Initialize();
  // The init hooks are optional: an empty one is passed over and the sequence goes on with the
  // next service.
  if (initSonar) initSonar();
  TrophyManager::instance()->Init();
  if (initEnvironmentLighting) initEnvironmentLighting();
  MegamapIconManager::Init();
  if (initPlayerHealth) initPlayerHealth();
  DroneRaycastManager::Init();
  AudioOptions::instance().Init(mixer.Get());
  PreySpawnManager::Init();
  if (initRollTracker) initRollTracker();
  RaycastUpdateOrder::Init();
  if (initAnimEventAudio) initAnimEventAudio();
  if (initAutoPickup) initAutoPickup();
  for (const std::string& name : SavedClassTypeNames()) {
    // A name with no registered type is skipped without a message. This comes after
    // GameSave::Initialize, so the save system is set up before it receives class types.
    if (const engine::TypeInfo* type = engine::TypeRegistry::Find(name)) GameSave::AddClassType(*type);
  }
}

void ExtraStartup::OnDestroy() {
  // An instance that found the services already started must not dispose of them, since they are
  // still in use through the one that ran.
  if (!ran_) return;
  InkStoryLoader::Destroy();
  LegContactManager::instance().Dispose();
  DroneRaycastManager::Dispose();
}

}  // namespace game
