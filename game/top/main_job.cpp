/*
 * Watches the running game and keeps what it sees in report structures held by one lazily made
 * MainJob. FrameStep samples the rig, the surface at the head, the screen fades and the lighting
 * blends; PlayStep runs the samplers for sound, scene, hands, interactions and the bird, then
 * drives a single navigation cost query from start to result. Most histories gain an entry only
 * when a value differs from the last one recorded, so the samplers rely on being called again and
 * again. Scene objects are looked up by name on each pass, and a missing one leaves its part of
 * the report as it was. In frame fields, -1 stands for something that has not happened yet.
 */
#include "game/top/main_job.h"

#include <algorithm>
#include <memory>

#include "engine/anim/animator.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_snapshot.h"
#include "engine/loop/time.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_world.h"
#include "engine/nav/navigation_settings.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_manager.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_asset.h"
#include "game/bird/flight/brain/fly_to_target.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/flight_model/fly_stats.h"
#include "game/bird/flight/flight_model/physics_fly_maneuvers.h"
#include "game/bird/flight/fly_to/fly_to.h"
#include "game/bird/flight/nav3d/global_nav_queries.h"
#include "game/bird/flight/nav3d/nav_graph_3d.h"
#include "game/bird/flight/nav3d/pathfinding_test_component.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/loading_screen.h"
#include "game/presentation/audio/anim_events/anim_event_audio.h"
#include "game/presentation/audio/audio_manager.h"
#include "game/presentation/audio/music/music_config.h"
#include "game/presentation/audio/music/music_manager.h"
#include "game/presentation/audio/virtual_groups/audio_source_pool.h"
#include "game/presentation/effects/animator_whip.h"
#include "game/presentation/effects/combined_fade.h"
#include "game/presentation/effects/light_timed_fader.h"
#include "game/presentation/environment/environment_lighting_manager.h"
#include "game/presentation/post_process/post_process_override_manager.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_farm_plot.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_pump.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/input/general_input_handler.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/player_pickupable_object.h"
#include "platform/audio_middleware/playlist/playlist_controller.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

namespace {

// Used for the settings lookup, the cost query and the mapped location alike, so that all three
// speak of the same kind of agent.
constexpr int kAgentType = 0;
constexpr int kQueryNodes = 256;
constexpr int kIterations = 256;

// Never destroyed: a computation still held at exit is not waited for after the job system
// has gone. The engine world's reset replaces it.
std::unique_ptr<MainJob>& Slot() {
  static auto* slot = new std::unique_ptr<MainJob>();
  return *slot;
}

// The comma expression registers the hook during static initialisation and yields true only to
// give the constant a value. After a world reset the slot is empty, and the next instance() starts
// with fresh reports.
const bool kResetRegistered = (engine::World::AddResetHook([] { Slot().reset(); }), true);

// Looks at the root objects alone, not at their children, and gives the first of that name or
// null. The scene itself must not be null.
engine::GameObject* RootNamed(engine::Scene* scene, std::string_view name) {
  for (engine::GameObject* root : scene->GetRootGameObjects())
    if (root->name() == name) return root;
  return nullptr;
}

}  // namespace

// Built on first use and again after each world reset, so a reference kept across a reset would
// dangle.
MainJob& MainJob::instance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<MainJob>();
  return *slot;
}

// The pool lists its sources and freeList the idle ones, so the difference is what is lent out: 8
// pooled and 3 free gives 5. Both sizes are cast first, which keeps the subtraction signed.
int MainJob::PooledSourcesInUse() {
  AudioSourcePool* pool = AudioSourcePool::instance();
  if (pool == nullptr) return 0;
  return static_cast<int>(pool->pool.size()) - static_cast<int>(pool->freeList.size());
}

const char* StateName(MusicManager::ConfigTransitionState state) {
  switch (state) {
    case MusicManager::ConfigTransitionState::NONE: return "NONE";
    case MusicManager::ConfigTransitionState::WAITING_FOR_OUTTRO: return "WAITING_FOR_OUTTRO";
    case MusicManager::ConfigTransitionState::WAITING_FOR_INTRO: return "WAITING_FOR_INTRO";
    case MusicManager::ConfigTransitionState::WAITING_FOR_MAIN: return "WAITING_FOR_MAIN";
    case MusicManager::ConfigTransitionState::WAITING_FOR_TIMER: return "WAITING_FOR_TIMER";
  }
  // Reached only by a value outside the listed states; with no default in the switch, a compiler
  // can warn when a new state has no name here.
  return "?";
}

// Mixes two kinds of figures: voices, pool size, music state and snapshot are overwritten with the
// latest value, while mostPlaying and mostBorrowed only ever rise. Without a middleware root
// nothing is touched, and sampled is not set.
void MainJob::SampleAudio() {
  using platform::audio_middleware::SonavixAudio;
  SonavixAudio* root = SonavixAudio::Instance();
  if (root == nullptr) return;
  audio_.sampled = true;
  for (const std::string& name : root->GroupNames()) {
    auto it =
        std::find_if(audio_.groups.begin(), audio_.groups.end(), [&](const GroupAudio& g) { return g.group == name; });
    // A group seen for the first time is appended, and insert returns its position, so the lines
    // below work the same for new and known groups.
    if (it == audio_.groups.end()) it = audio_.groups.insert(audio_.groups.end(), GroupAudio{name});
    it->voices = SonavixAudio::VoiceCount(name);
    it->mostPlaying = std::max(it->mostPlaying, SonavixAudio::PlayingVoiceCount(name));
  }
  if (AudioSourcePool* pool = AudioSourcePool::instance()) audio_.poolSize = static_cast<int>(pool->pool.size());
  audio_.mostBorrowed = std::max(audio_.mostBorrowed, PooledSourcesInUse());

  if (MusicManager* music = MusicManager::instance()) {
    const MusicConfig* config = music->currentConfig.Get();
    audio_.musicConfig = config != nullptr ? config->name() : "none";
    audio_.musicState = StateName(music->configTransitionState);
    if (auto* controller = music->playlistController.Get()) {
      const std::string song = controller->CurrentSongName();
      // Only a change of song is added, and an empty name is passed over: A, A, nothing, A, B is
      // kept as A, B, while A, B, A keeps all three.
      if (!song.empty() && (audio_.songs.empty() || audio_.songs.back() != song)) audio_.songs.push_back(song);
    }
  }
  AudioManager* manager = AudioManager::instance();
  // The mixer is asked for only when there is a manager; either one missing leaves the last
  // snapshot name standing.
  if (engine::AudioMixer* mixer = manager != nullptr ? manager->GlobalAudioMixer() : nullptr) {
    const engine::AudioMixerSnapshot* snapshot = mixer->currentSnapshot();
    audio_.snapshot = snapshot != nullptr ? snapshot->name() : "none";
  }
}

const char* OverrideName(PostProcessOverrideManager::PostProcessOverride level) {
  switch (level) {
    case PostProcessOverrideManager::NONE: return "NONE";
    case PostProcessOverrideManager::MODALUI: return "MODALUI";
    case PostProcessOverrideManager::OFF: return "OFF";
  }
  return "?";
}

const char* ApiName(VRModeManager::APIType api) {
  switch (api) {
    case VRModeManager::NONE: return "none (desktop)";
    case VRModeManager::OCULUS: return "standalone headset";
    case VRModeManager::STEAM: return "desktop VR";
    case VRModeManager::PSVR: return "motion controllers";
    // Any other value is still named, so the report always has a text for the configuration.
    default: return "invalid";
  }
}

const char* ModeName(VRModeManager::ControllerModes mode) {
  switch (mode) {
    case VRModeManager::MOTIONTELEPORT: return "MOTIONTELEPORT";
    case VRModeManager::GAMEPADFPS: return "GAMEPADFPS";
    case VRModeManager::GAMEPADVR: return "GAMEPADVR";
    case VRModeManager::MOTIONFPS: return "MOTIONFPS";
    default: return "?";
  }
}

std::string MainJob::GlobalInputSummary() { return GeneralInputHandler::instance().Summary(); }

void MainJob::SampleRig() {
  // Availability is asked before the instance is fetched, so a game without a rig manager just
  // leaves the rig report unsampled.
  VRModeManager* manager = VRModeManager::available() ? VRModeManager::instance() : nullptr;
  if (manager == nullptr) return;
  rig_.sampled = true;
  rig_.configuration = ApiName(manager->CurrentAPIType());
  const std::string mode = ModeName(manager->controllerMode);
  // Each entry marks the frame in which a mode was first seen; it holds until the frame of the
  // next entry.
  if (rig_.modes.empty() || rig_.modes.back().mode != mode) rig_.modes.push_back({engine::Time::frameCount(), mode});
}

// Counts are per call, so this has to run once a frame for the frame totals to mean frames. The
// override and the fade are read as they stand at the moment of the call.
void MainJob::FrameStep() {
  SampleRig();
  if (const engine::Camera* head = engine::Camera::main()) {
    const char* surface = SurfaceName(AnimEventAudio::GetSoundType(head->transform()->position()));
    auto& surfaces = effects_.surfaces;
    // A new entry is made only when the surface changes, so standing on the same ground for many
    // frames leaves one.
    if (surfaces.empty() || surfaces.back().type != surface) surfaces.push_back({engine::Time::frameCount(), surface});
  }
  Presentation& p = presentation_;
  p.sampled = true;
  const auto level = PostProcessOverrideManager::currentOverride;
  const bool off = level == PostProcessOverrideManager::OFF;
  if (off) {
    ++p.overrideOffFrames;
    // A spell is a run of frames with the override off, counted at its first frame. Off, off, on,
    // off makes three frames but two spells, which is why wasOff_ is carried to the next call.
    if (!wasOff_) ++p.overrideOffSpells;
  }
  wasOff_ = off;
  p.overrideAtEnd = OverrideName(level);
  const bool loading = LoadingScreen::IsShowing();
  if (CombinedFade::FadeOpacity > 0.0f) {
    ++p.fadeFrames;
    // Frames under the loading screen are left out of the seen counts. The full-fade frames below
    // are also part of fadeFrames, since an opacity of 1 passes both tests.
    if (!loading) ++p.fadeSeenFrames;
  }
  if (CombinedFade::FadeOpacity >= 1.0f) {
    ++p.fadeFullFrames;
    if (!loading) ++p.fadeSeenFullFrames;
  }
  const int frame = engine::Time::frameCount();
  // The lighting manager gives only a running count of blends, so entries are added until the list
  // catches up. Two blends begun since the last call both get this frame and the current fade
  // time.
  while (static_cast<int>(p.blends.size()) < EnvironmentLightingManager::blendsStarted())
    p.blends.push_back({frame, -1, EnvironmentLightingManager::fadeTime()});
  // Blends are taken to end in the order they began: with 3 started and 2 finished, entries 0 and
  // 1 are closed. The test for a negative endFrame keeps the first frame noted, and the second
  // bound stops the index at the entries that exist.
  for (int i = 0; i < EnvironmentLightingManager::blendsFinished() && i < static_cast<int>(p.blends.size()); ++i) {
    if (p.blends[static_cast<size_t>(i)].endFrame < 0) p.blends[static_cast<size_t>(i)].endFrame = frame;
  }
}

void MainJob::SamplePresentation() {
  Presentation& p = presentation_;
  engine::Light* sun = engine::RenderSettings::sun();
  p.sun = sun != nullptr ? sun->gameObject()->name() : "none";
  p.fogRamp = engine::Shader::GetGlobalFloat(EnvironmentLightingManager::kUseFogRampName) != 0.0f;

  engine::Scene* world = engine::SceneManager::GetSceneByName(kWorldScene);
  engine::GameObject* centre = world->isLoaded() ? RootNamed(world, kCentre) : nullptr;
  // Without the centre there is neither intro nor gate to look at, and what was read on earlier
  // passes is kept.
  if (centre == nullptr) return;
  engine::Transform* intro = centre->transform()->Find(kIntro);
  auto* director = intro != nullptr ? intro->GetComponent<engine::PlayableDirector>() : nullptr;
  if (director != nullptr && director->playableAsset() != nullptr) {
    engine::TimelineAsset* timeline = director->playableAsset();
    // The name and the clips are copied once, when the timeline is first seen; later passes only
    // extend the played range.
    if (p.timeline.empty()) {
      p.timeline = timeline->name();
      for (const auto& track : timeline->tracks()) {
        for (const engine::TimelineClip& clip : track->clips())
          p.clips.push_back({track->name(), clip.displayName, clip.start, clip.end()});
      }
    }
    if (director->state() == engine::PlayState::Playing) {
      const int frame = engine::Time::frameCount();
      // playedFrom keeps the first playing frame and playedTo moves with the latest, so a pause in
      // between does not show in the range.
      if (p.playedFrom < 0) p.playedFrom = frame;
      p.playedTo = frame;
    }
  }
  engine::Transform* gate = centre->transform()->Find(kGate);
  auto* animator = gate != nullptr ? gate->GetComponent<engine::Animator>() : nullptr;
  if (animator == nullptr) return;
  const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
  // Reset on each pass, so that a gate whose base layer is in none of the three states reads as
  // unknown and not as its last known state.
  p.gateState = "?";
  for (const char* name : {"Shut", "Opening", "Open"}) {
    if (state.IsName(name)) p.gateState = name;
  }
}

namespace {

// Serves both hands, each with its own output. Tool, choice, hold and pose are recorded
// independently, so a missing interaction or glove skips only its own part.
void SampleHand(MainJob::Hand& out, PlayerToolHand* hand, HandInteraction* interaction) {
  if (hand == nullptr) return;
  const int frame = engine::Time::frameCount();
  const PlayerHandTool* tool = hand->CurrentTool();
  out.tool = tool != nullptr ? tool->GetType().name() : "none";

  if (interaction != nullptr) {
    const PlayerHandTrigger* active = interaction->ActiveTrigger();
    const std::string name = active != nullptr ? active->gameObject()->name() : std::string();
    // While the list is empty, only a real trigger starts it, so a hand that has touched nothing
    // leaves no entry. After that, a change to no trigger is recorded too, with an empty name.
    if (out.choices.empty() ? active != nullptr : out.choices.back().trigger != name) {
      bool touched = false;
      // The last field of the entry is true when the active trigger is not among the ones
      // currently touched, which means it was chosen in some other way than by touch.
      for (const auto& t : interaction->currentTriggers) touched = touched || t.Get() == active;
      out.choices.push_back({frame, name, active != nullptr && !touched});
    }
  }

  const auto* grab = dynamic_cast<const PlayerGrabObject*>(tool);
  // The grabbing tool need not be the current one; it is then looked up under the hand, so that a
  // held object is still noticed.
  if (grab == nullptr) grab = hand->GetComponentInChildren<PlayerGrabObject>(true);
  const engine::Object* held = grab != nullptr ? grab->HeldObject.Get() : nullptr;
  const std::string heldName = held != nullptr ? held->name() : std::string();
  MainJob::Hand::Held* last = out.held.empty() ? nullptr : &out.held.back();
  // An open hold ends when the name differs from what is held now, an empty hand included. Going
  // straight from a stone to a seed closes the stone here and opens the seed below, both with the
  // same frame.
  if (last != nullptr && last->releaseFrame < 0 && last->object != heldName) last->releaseFrame = frame;
  // A new hold begins only when none is open, so an object kept in the hand for a hundred frames
  // makes one entry.
  if (held != nullptr && (last == nullptr || last->releaseFrame >= 0 || last->object != heldName))
    out.held.push_back({frame, -1, heldName});

  if (const HandAnimator* glove = hand->Anim()) {
    const std::string& pose = glove->currentTrigger;
    if (out.poses.empty() || out.poses.back().pose != pose) out.poses.push_back({frame, pose});
    if (const engine::Animator* animator = glove->anim.Get()) {
      const float fist = animator->GetFloat("fistblend");
      // Strictly greater, so the frame kept is the first one in which the peak was reached.
      if (fist > out.peakFist) {
        out.peakFist = fist;
        out.peakFistFrame = frame;
      }
    }
  }
}

}  // namespace

void MainJob::SampleHands() {
  hands_.sampled = true;
  SampleHand(hands_.left, PlayerToolHand::leftHand.Get(), HandInteraction::leftHand.Get());
  SampleHand(hands_.right, PlayerToolHand::rightHand.Get(), HandInteraction::rightHand.Get());
}

void MainJob::SampleInteractions() {
  Interactions& out = interactions_;
  out.sampled = true;
  const int frame = engine::Time::frameCount();

  const bool saving = GameSave::service().performingSave;
  // Only the step from not saving to saving is counted; a save that lasts several frames gives one
  // entry.
  if (saving && !wasSaving_) out.savesStarted.push_back(frame);
  wasSaving_ = saving;

  for (PlayerHandTriggerPump* pump : engine::Object::FindObjectsOfType<PlayerHandTriggerPump>()) {
    const int state = static_cast<int>(pump->currentState);
    // The pump's previous state is kept here, found again through the tracked reference, because a
    // stroke shows only as a change between two passes.
    auto it =
        std::find_if(pumpStates_.begin(), pumpStates_.end(), [&](const auto& e) { return e.first.Get() == pump; });
    if (it == pumpStates_.end()) {
      pumpStates_.emplace_back(pump, state);
      // A pump seen for the first time has no earlier state to compare, so it cannot yield a
      // stroke until the next pass.
      continue;
    }
    // A stroke is complete when the handle, last at the top, reaches the bottom.
    if (it->second == static_cast<int>(PlayerHandTriggerPump::PumpState::LAST_AT_TOP) &&
        state == static_cast<int>(PlayerHandTriggerPump::PumpState::LAST_AT_BOTTOM))
      out.strokes.push_back(frame);
    it->second = state;
  }

  // Pickups that were in a hand: where they went when they left it; one let fall into the world
  // is followed until it comes to a hand again or is gone (a seed a plot took).
  for (auto it = heldPickups_.begin(); it != heldPickups_.end();) {
    auto* pickup = dynamic_cast<PlayerPickupableObject*>(it->pickup.Get());
    // The tracked reference no longer gives an object once the pickup is destroyed, so the name
    // comes from the entry, which stored it while the object was alive.
    if (pickup == nullptr) {
      out.placed.push_back({frame, it->name, "gone"});
      it = heldPickups_.erase(it);
      continue;
    }
    // True only on the pass where the hand lets go. A pickup with a new parent has found its place
    // and is dropped from the list; one without stays watched, so its later end can still be
    // reported.
    if (it->held && !pickup->Held()) {
      const engine::Transform* parent = pickup->transform()->parent();
      out.placed.push_back({frame, it->name, parent != nullptr ? parent->name() : "the world"});
      if (parent != nullptr) {
        it = heldPickups_.erase(it);
        continue;
      }
    }
    // Kept current so that a pickup taken up again from the ground and let go once more gives a
    // second entry.
    it->held = pickup->Held();
    ++it;
  }
  // Run after the loop above, so a newly held pickup is first checked for release on the next
  // pass. One that was dropped from the list at a parent is entered afresh when a hand takes it
  // again.
  for (PlayerPickupableObject* pickup : engine::Object::FindObjectsOfType<PlayerPickupableObject>()) {
    if (!pickup->Held()) continue;
    const bool known = std::any_of(heldPickups_.begin(), heldPickups_.end(),
                                   [&](const WatchedPickup& e) { return e.pickup.Get() == pickup; });
    if (!known) heldPickups_.push_back({pickup, pickup->gameObject()->name(), true});
  }

  // The list of plots is rebuilt on each pass, so the frame of planting cannot live in it;
  // plotSeen_ carries that frame from pass to pass by the plot's name.
  out.plots.clear();
  for (const PlayerHandTriggerFarmPlot* plot : engine::Object::FindObjectsOfType<PlayerHandTriggerFarmPlot>()) {
    out.plots.push_back({plot->gameObject()->name(), plot->HasPlant() ? plot->plantedPrefab : std::string(), -1});
  }
  for (auto& p : out.plots) {
    auto known = std::find_if(plotSeen_.begin(), plotSeen_.end(), [&](const auto& e) { return e.plot == p.plot; });
    if (known == plotSeen_.end()) {
      // A plot that already bears a plant when first seen gets this frame, as the true time of
      // planting is not known.
      plotSeen_.push_back({p.plot, p.plant, p.plant.empty() ? -1 : frame});
      // push_back may move the vector's storage, so the iterator is taken again from the end
      // before it is used below.
      known = plotSeen_.end() - 1;
    } else if (known->plant != p.plant) {
      // Any change of plant restarts the frame and an emptied plot goes back to -1: a seed seen at
      // frame 40 keeps 40 until the plot changes.
      known->plant = p.plant;
      known->frame = p.plant.empty() ? -1 : frame;
    }
    p.frame = known->frame;
  }
}

// The samplers run before the navigation part because that part returns early on the steps where
// it is still trying to start.
void MainJob::PlayStep() {
  SampleAudio();
  SamplePresentation();
  SampleHands();
  SampleInteractions();
  SampleBirdFlight();
  SampleBirdBrain();
  SampleWhistle();
  SampleBirdCare();
  SampleBirdGear();
  SampleEffects();
  if (!navigation_.costStarted) {
    StartNavigation();
    return;
  }
  // The handle is polled and the result fetched only once the job is complete, so the query is
  // spread over frames and no step waits for it. The query is disposed of before the optional
  // holding it is emptied.
  if (!navigation_.costTaken && cost_ && cost_->LastHandle().IsCompleted()) {
    navigation_.cost = cost_->EndFindCost();
    navigation_.costTaken = true;
    cost_->Dispose();
    cost_.reset();
  }
}

// Called on each play step until it succeeds. Every early return leaves costStarted false, which
// is what makes the next step try again while the world loads or a mesh is being built.
void MainJob::StartNavigation() {
  engine::Scene* world = engine::SceneManager::GetSceneByName(kWorldScene);
  if (!world->isLoaded() || engine::NavMeshBuilder::IsBuilding() || !engine::NavMeshWorld::GetDefaultWorld().IsValid())
    return;
  engine::GameObject* centre = RootNamed(world, kCentre);
  engine::GameObject* perch = RootNamed(world, kPerch);
  engine::GameObject* lookout = RootNamed(world, kLookout);
  if (centre == nullptr || perch == nullptr || lookout == nullptr) return;

  const engine::NavMeshAgentType* agent = engine::NavigationSettings::FindAgentType(kAgentType);
  // Falls back to fixed extents when the settings have no such agent, so the query can still be
  // made.
  const engine::Vector3 extents = agent != nullptr ? agent->queryExtents : engine::Vector3(1, 2, 1);
  // Set only once the scene, the mesh and all three objects are there; from here on, PlayStep
  // waits for the result and does not come back.
  navigation_.costStarted = true;
  cost_.emplace(kQueryNodes, extents, kAgentType, kIterations, -1);
  cost_->StartFindCost(centre->transform()->position(), perch->transform()->position(), true);

  navigation_.lookout = GlobalNavQueries::MapLocation(lookout->transform()->position(), extents, kAgentType, -1);
  navigation_.lookoutValid = GlobalNavQueries::IsValid(navigation_.lookout);
  navigation_.lookoutMapped = true;

  navigation_.scenes.clear();
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
    engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
    const engine::NavMeshBuilder::SceneMeshes m = engine::NavMeshBuilder::ForScene(scene);
    // Scenes without a mesh tile are left out, so the list names just those that add to the
    // navigation mesh.
    if (m.tiles > 0) navigation_.scenes.push_back({scene->name(), m.tiles, m.polygons});
  }
}

// ---- The bird's flight ----

const char* MainJob::FlightStateName(int state) {
  // The index is the flight state cast to a number, so the order here must follow that
  // enumeration; a state added in its middle would shift each name after it.
  static constexpr std::array<const char*, 10> kNames = {
      "Wait", "DiveAttack", "Recover", "GainAltitude", "Circle", "FlyDirect", "LandOn", "Landed", "TakeOff", "Falling"};
  return state >= 0 && state < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(state)] : "unknown";
}

// Reads the graph and the test route from the world, then the active bird. The two parts do not
// depend on each other: figures for the graph are taken even when there is no bird.
void MainJob::SampleBirdFlight() {
  birdFlight_.sampled = true;
  engine::Scene* world = engine::SceneManager::GetSceneByName(kWorldScene);
  engine::GameObject* centre = world != nullptr && world->isLoaded() ? RootNamed(world, kCentre) : nullptr;
  if (centre != nullptr) {
    if (engine::Transform* g = centre->transform()->Find(kFlightGraph))
      if (const NavGraph3D* graph = g->GetComponent<NavGraph3D>()) {
        birdFlight_.nodes = graph->NumNodes();
        birdFlight_.connections = static_cast<int>(graph->nativeGraph3D.connections.Length());
      }
    if (engine::Transform* r = centre->transform()->Find(kLookoutRoute))
      if (const PathfindingTest* route = r->GetComponent<PathfindingTest>()) {
        birdFlight_.searches = route->searchesByResult;
        birdFlight_.longestRoute = route->longestRoute;
      }
  }
  // Set back before the bird is looked for, so that a bird that has gone does not leave its last
  // state and perch in the report.
  birdFlight_.state = "none";
  birdFlight_.perch = "none";
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  if (bird == nullptr) return;
  if (const PhysicsFlyManeuvers* fly = bird->GetComponent<PhysicsFlyManeuvers>()) {
    birdFlight_.state = FlightStateName(static_cast<int>(fly->state()));
    if (fly->isLanded())
      if (const FlyToTarget* perch = fly->landTarget.Get()) birdFlight_.perch = perch->gameObject()->name();
  }
  // A route node counts as followed once the follower sends the bird to it.
  if (const auto* follower = dynamic_cast<const FlyTo*>(bird->flyTo.Get())) {
    // The address serves only to tell one route from another and is never followed, so it does no
    // harm if that route has since been replaced.
    const void* route = follower->begunExecutingCurrentPath ? follower->currentPath : nullptr;
    // A node counts when either the route or the next node differs from the last pass: next nodes
    // 1, 1, 2 on one route add two, and a new route adds one even if it starts at the same number.
    if (route != nullptr && (route != followedRoute_ || follower->nextPathNode != followedNode_))
      ++birdFlight_.routeNodesFollowed;
    followedRoute_ = route;
    followedNode_ = follower->nextPathNode;
  }
  std::vector<BirdFlight::Change>& changes = birdFlight_.changes;
  // State and perch are compared together, so moving the landing to another perch counts as a
  // change even if the state stays Landed.
  if (!changes.empty() && changes.back().state == birdFlight_.state && changes.back().perch == birdFlight_.perch)
    return;
  changes.push_back({engine::Time::frameCount(), birdFlight_.state, birdFlight_.perch});
  // Reached only after a change, so each landing adds its perch once, and coming back to the same
  // perch later adds it again.
  if (birdFlight_.state == "Landed" && birdFlight_.perch != "none") birdFlight_.perches.push_back(birdFlight_.perch);
}

const char* MainJob::SurfaceName(int soundType) {
  switch (soundType) {
    case TerrainLoadTracker::NONE: return "NONE";
    case TerrainLoadTracker::DEFAULT: return "DEFAULT";
    case TerrainLoadTracker::DIRT: return "DIRT";
    case TerrainLoadTracker::METAL: return "METAL";
    case TerrainLoadTracker::ROCK: return "ROCK";
    case TerrainLoadTracker::WOOD: return "WOOD";
    case TerrainLoadTracker::WATER: return "WATER";
    case TerrainLoadTracker::GRASS: return "GRASS";
    case TerrainLoadTracker::SAND: return "SAND";
    default: return "?";
  }
}

// Notes the frame of each step of the scarecrow's whip and of the lantern's rise. The frame fields
// are filled once and then left alone, so they describe the first throw and the first full light
// only.
void MainJob::SampleEffects() {
  Effects& out = effects_;
  out.sampled = true;
  const int frame = engine::Time::frameCount();

  engine::Scene* world = engine::SceneManager::GetSceneByName(kWorldScene);
  if (world == nullptr || !world->isLoaded()) return;
  if (engine::GameObject* centre = RootNamed(world, kCentre)) {
    engine::Transform* t = centre->transform()->Find(kScarecrow);
    if (const AnimatorWhip* whip = t != nullptr ? t->GetComponent<AnimatorWhip>() : nullptr) {
      // Out from the throw until the rope is home; at the post once it stops flying out.
      if (whip->doWhip && !whipWasOut_ && out.whipThrown < 0) out.whipThrown = frame;
      // Needs a recorded throw, so a whip at rest, which is not flying out either, is not mistaken
      // for one that has reached the post.
      if (out.whipThrown >= 0 && out.whipAtPost < 0 && whip->doWhip && !whip->doWhipProj) out.whipAtPost = frame;
      if (out.whipPulled < 0 && whip->doWhipProjRetract) out.whipPulled = frame;
      if (whipWasOut_ && !whip->doWhip && out.whipHome < 0) out.whipHome = frame;
      // Updated after the tests above, which need the value of the pass before to see the throw
      // and the return.
      whipWasOut_ = whip->doWhip;
    }
  }
  if (engine::GameObject* lantern = RootNamed(world, kLantern)) {
    const engine::Transform* t = lantern->transform()->Find(kLanternLight);
    const engine::Light* light = t != nullptr ? t->GetComponent<engine::Light>() : nullptr;
    const LightTimedFader* fader = lantern->GetComponent<LightTimedFader>();
    // The fader's list of starting intensities may still be empty; front() below is only valid
    // once it has an entry.
    if (light != nullptr && fader != nullptr && !fader->_initialIntensities.empty()) {
      // An inactive light gives no light whatever its intensity says, so it counts as zero and
      // cannot pass for full.
      out.lanternLevel = light->gameObject()->activeInHierarchy() ? light->intensity() : 0.0f;
      out.lanternFull = fader->_initialIntensities.front();
      if (out.lanternFullFrame < 0 && out.lanternLevel >= out.lanternFull) out.lanternFullFrame = frame;
    }
  }
}

}  // namespace game
