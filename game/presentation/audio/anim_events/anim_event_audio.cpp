/*
 * Turns animation events into sounds, shader values and player damage. A footstep event resolves
 * the foot's transform, then the surface kind under it, and uses that kind as an index into the
 * walk, run or shuffle array. Emitters with a positive range also register with
 * AnimEventAudioManager while enabled, and CheckRange switches their animator's events as the
 * camera enters or leaves the box. Authoring mistakes are logged once per component through the
 * bits in `logged_`.
 */
#include "game/presentation/audio/anim_events/anim_event_audio.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "game/core/vr_services/vr_services.h"
#include "game/player/player_state/player_damageable.h"
#include "game/presentation/audio/anim_events/anim_event_audio_manager.h"
#include "game/presentation/environment/always_on_terrain.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

namespace {
using platform::audio_middleware::SonavixAudio;

// BellsOn is static and outlives any single world, so without this hook a bell worn in one world
// would still ring in the next.
const int resetHook = engine::World::AddResetHook([] { AnimEventAudio::BellsOn = false; });
}  // namespace

void AnimEventAudio::Describe(engine::TypeBuilder<AnimEventAudio>& t) {
  t.Field("footstepSounds", &AnimEventAudio::footstepSounds);
  t.Field("runFootstepSounds", &AnimEventAudio::runFootstepSounds);
  t.Field("shuffleFootstepSounds", &AnimEventAudio::shuffleFootstepSounds);
  t.Field("emitterName", &AnimEventAudio::emitterName);
  t.Field("footNames", &AnimEventAudio::footNames);
  t.Field("emitterTransform", &AnimEventAudio::emitterTransform);
  t.Field("footTransforms", &AnimEventAudio::footTransforms);
  t.Field("legContactAnimator", &AnimEventAudio::legContactAnimator);
  t.Field("soundCollection", &AnimEventAudio::soundCollection);
  t.Field("maxEventAABSRange", &AnimEventAudio::maxEventAABSRange);
  t.Field("anim", &AnimEventAudio::anim);
  t.Event("PlaySound", &AnimEventAudio::PlaySound);
  t.Event("PlaySoundFollow", &AnimEventAudio::PlaySoundFollow);
  t.Event("PlaySoundIfBell", &AnimEventAudio::PlaySoundIfBell);
  t.Event("PlayFootstep", &AnimEventAudio::PlayFootstep);
  t.Event("PlayRunFootstep", &AnimEventAudio::PlayRunFootstep);
  t.Event("PlayShuffle", &AnimEventAudio::PlayShuffle);
  t.Event("PlaySoundFromCollection", &AnimEventAudio::PlaySoundFromCollection);
  t.Event("PlaySoundFromCollectionFollow", &AnimEventAudio::PlaySoundFromCollectionFollow);
  t.Event("PlaySoundFromCollectionIfBell", &AnimEventAudio::PlaySoundFromCollectionIfBell);
  t.Event("TransistorToyAudio", &AnimEventAudio::TransistorToyAudio);
  t.Event("DamagePlayer", &AnimEventAudio::DamagePlayer);
}

// The shader property names are resolved to ids once here, so TransistorToyAudio works with ids
// and no strings.
AnimEventAudio::AnimEventAudio()
    : audioIndexId_(engine::Shader::PropertyToID("_AudioIndex")),
      audioSpeedId_(engine::Shader::PropertyToID("_AudioSpeed")),
      audioStartId_(engine::Shader::PropertyToID("_AudioStart")) {}

void AnimEventAudio::Awake() {
  // GetSoundTypeInternal later reads the surface kinds recorded by the leg animator, so tracking
  // is requested before any footstep event needs them.
  if (LegContactAnimator* legs = legContactAnimator.Get()) legs->SetTrackSoundTypes(true);
  if (maxEventAABSRange > 0.0f) {
    // An authored animator is kept; the component lookup only fills an empty reference.
    if (anim.Get() == nullptr) anim = GetComponent<engine::Animator>();
    // Starts as true on the assumption that the animator fires events by default. The first
    // CheckRange then calls the animator only if the camera is outside the box.
    firing = true;
  }
}

void AnimEventAudio::OnEnable() {
  if (maxEventAABSRange <= 0.0f) return;
  AnimEventAudioManager::Add(this);
  // Checks at once, so that an emitter enabled far from the camera does not keep firing until the
  // manager's round robin reaches it.
  CheckRange();
}

// Also runs for emitters whose range is 0 or less, which OnEnable never added, so Remove has to
// accept an unknown emitter.
void AnimEventAudio::OnDisable() { AnimEventAudioManager::Remove(this); }

void AnimEventAudio::CheckRange() {
  IVRModeManager* vr = IVRModeManager::instance();
  // With no mode manager or camera there is nothing to measure against, and the last on or off
  // state stays in force.
  if (vr == nullptr) return;
  engine::Camera* camera = vr->ActiveConfig().camera.Get();
  if (camera == nullptr) return;
  const engine::Vector3 cameraPosition = camera->transform()->position();
  const engine::Vector3 own = transform()->position();
  const float dx = cameraPosition.x - own.x;
  const float dy = cameraPosition.y - own.y;
  // The bounds are inclusive: with a range of 10, offsets of dx = 10 and dy = -3 are inside, while
  // dx = 10.5 is outside whatever dy is.
  const bool inside = std::fabs(dx) <= maxEventAABSRange && std::fabs(dy) <= maxEventAABSRange;
  // Only a crossing of the box edge reaches the animator; repeated checks on the same side end
  // here.
  if (inside == firing) return;
  firing = inside;
  if (engine::Animator* animator = anim.Get()) animator->SetFireEvents(inside);
}

void AnimEventAudio::PlaySound(const std::string& soundGroupName) {
  SonavixAudio::PlaySound3DAtTransformAndForget(soundGroupName, emitterTransform.Get(), 1.0f);
}

void AnimEventAudio::PlaySoundFollow(const std::string& soundGroupName) {
  SonavixAudio::PlaySound3DFollowTransformAndForget(soundGroupName, emitterTransform.Get(), 1.0f);
}

void AnimEventAudio::PlaySoundIfBell(const std::string& soundGroupName) {
  if (BellsOn) PlaySound(soundGroupName);
}

void AnimEventAudio::PlayFootstep(int footIndex) {
  PlayFootstepOf(footstepSounds, "footstepSounds", kLoggedFootsteps, footIndex);
}

void AnimEventAudio::PlayRunFootstep(int footIndex) {
  PlayFootstepOf(runFootstepSounds, "runFootstepSounds", kLoggedRunFootsteps, footIndex);
}

void AnimEventAudio::PlayShuffle(int footIndex) {
  PlayFootstepOf(shuffleFootstepSounds, "shuffleFootstepSounds", kLoggedShuffles, footIndex);
}

// Shared by the three footstep handlers. `arrayName` only serves the log text, and `problem` gives
// each array its own log bit, so a short run array is still reported after a short walk array.
void AnimEventAudio::PlayFootstepOf(const std::vector<std::string>& sounds, const char* arrayName,
                                    LoggedProblem problem, int footIndex) {
  engine::Transform* foot = FootTransform(footIndex);
  if (foot == nullptr) return;
  const TerrainSoundType kind = GetSoundTypeInternal(footIndex);
  // A kind of NONE (a terrain channel authored without a kind) or one past the end of the
  // array has no sound: nothing plays rather than a name from outside the array.
  if (kind < 0 || static_cast<size_t>(kind) >= sounds.size()) {
    if (LogOnce(problem)) {
      engine::Debug::LogError(fmt::format("AnimEventAudio {}: {} has {} entries, none for surface kind {}", name(),
                                          arrayName, sounds.size(), static_cast<int>(kind)),
                              this);
    }
    return;
  }
  SonavixAudio::PlaySound3DAtTransformAndForget(sounds[static_cast<size_t>(kind)], foot, 1.0f);
}

engine::Transform* AnimEventAudio::FootTransform(int footIndex) {
  // With no feet authored, every index is accepted, even a negative one. Otherwise, with 4
  // authored feet, indices 0 to 3 are looked up and 4 or -1 gives null.
  if (footTransforms.empty()) return transform();
  engine::Transform* foot = nullptr;
  if (footIndex >= 0 && static_cast<size_t>(footIndex) < footTransforms.size()) {
    foot = footTransforms[static_cast<size_t>(footIndex)].Get();
  }
  // One bit covers all feet, so after the first missing foot is logged, a different missing foot
  // on this component stays silent.
  if (foot == nullptr && LogOnce(kLoggedFoot)) {
    engine::Debug::LogError(fmt::format("AnimEventAudio {}: no foot transform for foot {} ({} authored)", name(),
                                        footIndex, footTransforms.size()),
                            this);
  }
  return foot;
}

AnimEventAudio::TerrainSoundType AnimEventAudio::GetSoundTypeInternal(int footIndex) {
  // The movement override is consulted only when there is no leg animator. If the legs recorded
  // NONE for this foot, the choice falls through to the terrain and `overrideSoundType` is
  // ignored.
  if (LegContactAnimator* legs = legContactAnimator.Get()) {
    const TerrainSoundType recorded = legs->GetSoundOverride(footIndex);
    if (recorded != TerrainLoadTracker::NONE) return recorded;
  } else if (overrideSoundType >= 0) {
    return overrideSoundType;
  }
  engine::Transform* foot = FootTransform(footIndex);
  // Falls back to the component's own position, so a direct caller with a bad foot index still
  // gets a surface kind. PlayFootstepOf has already returned in that case.
  return GetSoundType((foot != nullptr ? foot : transform())->position());
}

AnimEventAudio::TerrainSoundType AnimEventAudio::GetSoundType(engine::Vector3 point) {
  TerrainLoadTracker* tracker = nullptr;
  const engine::Vector2 splat = AlwaysOnTerrain::FindTerrainForPoint(point, tracker);
  // FindTerrainForPoint reports its terrain through `tracker`; if that is still null, the splat
  // coordinates mean nothing and are not used.
  if (tracker == nullptr) return TerrainLoadTracker::DEFAULT;
  return tracker->GetSoundTypeAt(splat);
}

const SoundCollection* AnimEventAudio::Collection() {
  const SoundCollection* collection = soundCollection.Get();
  if (collection == nullptr && LogOnce(kLoggedCollection)) {
    engine::Debug::LogError(fmt::format("AnimEventAudio {}: no sound collection to play from", name()), this);
  }
  return collection;
}

void AnimEventAudio::PlaySoundFromCollection(int soundIndex) {
  const SoundCollection* collection = Collection();
  if (collection == nullptr) return;
  const std::string& sound = collection->GetString(soundIndex);
  // An empty entry is a silent one: no sound is requested and nothing is logged.
  if (!sound.empty()) PlaySound(sound);
}

void AnimEventAudio::PlaySoundFromCollectionFollow(int soundIndex) {
  const SoundCollection* collection = Collection();
  if (collection == nullptr) return;
  const std::string& sound = collection->GetString(soundIndex);
  if (!sound.empty()) PlaySoundFollow(sound);
}

void AnimEventAudio::PlaySoundFromCollectionIfBell(int soundIndex) {
  // Tested before the collection is fetched, so a missing collection is not logged while the bell
  // is off. PlaySoundIfBell tests the flag again.
  if (!BellsOn) return;
  const SoundCollection* collection = Collection();
  if (collection == nullptr) return;
  const std::string& sound = collection->GetString(soundIndex);
  if (!sound.empty()) PlaySoundIfBell(sound);
}

void AnimEventAudio::TransistorToyAudio(int index) {
  // Keeps the index within the three entries of kTransistorSpeeds. Index 1, for instance,
  // publishes speed 1.4084507, while 3 would read past the end.
  if (index < 0 || index > 2) return;
  engine::Shader::SetGlobalFloat(audioSpeedId_, kTransistorSpeeds[index]);
  engine::Shader::SetGlobalInt(audioIndexId_, index);
  // These values are global to all shaders, so a later event from any toy replaces the tune, speed
  // and start time of the earlier one.
  engine::Shader::SetGlobalFloat(audioStartId_, engine::Time::timeSinceLevelLoad());
}

void AnimEventAudio::DamagePlayer(float amount) { PlayerDamageable::instance().ReduceHealth(amount, false); }

// Tests and sets in one call, so callers must ask only when the problem has really occurred. With
// `logged_` at 1, kLoggedFoot (8) returns true and leaves 9; asking again returns false. No code
// here clears the bits, so disabling and enabling the component does not bring a message back.
bool AnimEventAudio::LogOnce(LoggedProblem problem) {
  if ((logged_ & problem) != 0) return false;
  logged_ |= problem;
  return true;
}

}  // namespace game
