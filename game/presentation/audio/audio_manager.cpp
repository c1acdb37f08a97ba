/*
 * Passes the game's sound requests on to the SonavixAudio middleware and keeps the state around
 * them: the names of loaded sound groups, the cached listener and the voice of the background
 * music. Init brings up the middleware and the default groups, then moves the mixer to its default
 * snapshot. The 3D calls that take a transform fall back to the listener through SourceOrListener.
 * The music loop goes through the same play path as other sounds, and its result is kept so that
 * later calls can fade it, change its volume or ask whether it is playing.
 */
#include "game/presentation/audio/audio_manager.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_snapshot.h"
#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "platform/audio_middleware/playlist/playlist_controller.h"

namespace game {

namespace {

using platform::audio_middleware::PlaylistController;
using platform::audio_middleware::SonavixAudio;

// The constant exists for its initializer, which registers the hook during static initialization.
// MusicHasStarted is static and outlives a world, so its handlers are cleared on reset rather than
// carried into the next one.
const int resetHook = engine::World::AddResetHook([] { AudioManager::MusicHasStarted.Clear(); });

}  // namespace

void AudioManager::Describe(engine::TypeBuilder<AudioManager>& t) {
  t.Field("audioManagerData", &AudioManager::audioManagerData);
  t.Method("StopEverything", &AudioManager::StopEverything);
  t.Method("Pause", &AudioManager::Pause);
  t.Method("Unpause", &AudioManager::Unpause);
  t.Method("FadeOutAll", &AudioManager::FadeOutAll);
  t.Method("StopBackgroundMusicLoop", &AudioManager::StopBackgroundMusicLoop);
}

// Middleware that already reports its sounds ready is left as it is, and the default groups are
// not loaded again. Missing data is logged but does not end the call.
void AudioManager::Init() {
  AudioManagerData* data = audioManagerData.Get();
  if (data == nullptr) engine::Debug::LogError("AudioManager: audioManagerData is not set", this);
  if (!SonavixAudio::SoundsReady() && data != nullptr) {
    if (engine::GameObject* prefab = data->sonavixPrefab.Get()) {
      engine::GameObject* middleware = engine::Instantiate(prefab);
      // Keeps the middleware alive across scene loads, since sounds are requested from any scene.
      if (middleware != nullptr) engine::Object::DontDestroyOnLoad(middleware);
    } else {
      engine::Debug::Log("AudioManager: no middleware template is set; none is instantiated", this);
    }
    // Comes after the middleware is instantiated, and runs even when no template is set.
    LoadDefaultSoundGroups();
  }
  // A null snapshot selects the default one, reached over three seconds. Without data this logs a
  // second error and changes nothing.
  TransitionToSnapshot(nullptr, 3.0f);
}

// Loads a group at most once per name, by exact comparison. An empty name is ignored, as it would
// otherwise request the bare base path.
void AudioManager::LoadSoundGroup(std::string_view soundGroupName) {
  if (soundGroupName.empty()) return;
  if (std::find(loadedSoundGroupNames.begin(), loadedSoundGroupNames.end(), soundGroupName) !=
      loadedSoundGroupNames.end()) {
    return;
  }
  InstantiateSoundGroupResource(std::string(BASE_SOUNDGROUP_PATH) + std::string(soundGroupName), true);
  // Listed whether or not the resource was there, so a missing group is tried once.
  loadedSoundGroupNames.emplace_back(soundGroupName);
}

void AudioManager::LoadDefaultSoundGroups() {
  AudioManagerData* data = audioManagerData.Get();
  if (data == nullptr) return;
  // A copy: loading must not depend on the asset's list staying put while groups wake.
  const std::vector<std::string> names = data->defaultSoundGroups;
  for (const std::string& name : names) LoadSoundGroup(name);
}

// Answers null when the path yields nothing or something other than a game object. A persistent
// group is parented to this manager, so it shares the manager's lifetime; otherwise it is
// instantiated without a parent.
engine::Object* AudioManager::InstantiateSoundGroupResource(std::string_view resourcesPath, bool isPersistent) {
  auto* resource = dynamic_cast<engine::GameObject*>(engine::Resources::Load(resourcesPath));
  if (resource == nullptr) return nullptr;
  return engine::Instantiate(resource, isPersistent ? transform() : nullptr);
}

// The given snapshot wins, then the data's default. With neither, the mixer stays where it is and
// an error is logged.
void AudioManager::TransitionToSnapshot(engine::AudioMixerSnapshot* snapshot, float timeToReach) {
  if (snapshot == nullptr) {
    if (AudioManagerData* data = audioManagerData.Get()) snapshot = data->defaultSnapshot.Get();
  }
  if (snapshot == nullptr) {
    engine::Debug::LogError("AudioManager: no snapshot to move to; the default snapshot is not set", this);
    return;
  }
  snapshot->TransitionTo(timeToReach);
}

void AudioManager::FadeOutAll(float time) {
  AudioManagerData* data = audioManagerData.Get();
  engine::AudioMixerSnapshot* muted = data != nullptr ? data->mutedSnapshot.Get() : nullptr;
  if (muted == nullptr) {
    // Without a muted snapshot the call would ease into the default one instead of silence.
    engine::Debug::LogError("AudioManager: FadeOutAll needs a muted snapshot; none is set", this);
    return;
  }
  TransitionToSnapshot(muted, time);
}

engine::AudioMixer* AudioManager::GlobalAudioMixer() const {
  AudioManagerData* data = audioManagerData.Get();
  return data != nullptr ? data->globalAudioMixer.Get() : nullptr;
}

// Does nothing, without logging, when the data or its mixer is missing.
void AudioManager::SetGlobalMixerFloat(std::string_view variable, float value) {
  if (engine::AudioMixer* mixer = GlobalAudioMixer()) mixer->SetFloat(variable, value);
}

// Searches the scene when the cached reference no longer resolves, and remembers what it finds.
// While there is no listener, each call repeats the search.
engine::AudioListener* AudioManager::CurrentAudioListener() {
  if (engine::AudioListener* cached = _currentAudioListener.Get()) return cached;
  _currentAudioListener = engine::Object::FindObjectOfType<engine::AudioListener>();
  return _currentAudioListener.Get();
}

// Picks where a 3D sound is placed: the given transform, or the listener so that the sound is
// heard at the ear. The result is null when there is neither, and callers pass that on to the
// middleware.
engine::Transform* AudioManager::SourceOrListener(engine::Transform* sourceTrans) {
  if (sourceTrans != nullptr) return sourceTrans;
  engine::AudioListener* listener = CurrentAudioListener();
  return listener != nullptr ? listener->transform() : nullptr;
}

// Full volume, no delay, and an unset pitch, which leaves the choice of pitch to the middleware.
AudioManager::PlaySoundResult AudioManager::PlaySound(std::string_view sType) {
  return SonavixAudio::PlaySound(sType, 1.0f, std::nullopt, 0.0f);
}

// Unlike PlaySound, this requests a fixed pitch of 1.
AudioManager::PlaySoundResult AudioManager::PlaySoundWithDelay(std::string_view sType, float delayTime) {
  return SonavixAudio::PlaySound(sType, 1.0f, 1.0f, delayTime);
}

AudioManager::PlaySoundResult AudioManager::PlaySound3DAtTransform(std::string_view sType,
                                                                   engine::Transform* sourceTrans,
                                                                   float volumePercentage, std::optional<float> pitch,
                                                                   float delaySoundTime,
                                                                   std::string_view variationName) {
  return SonavixAudio::PlaySound3DAtTransform(sType, SourceOrListener(sourceTrans), volumePercentage, pitch,
                                              delaySoundTime, variationName);
}

// For callers that need no handle: with no result returned, the sound cannot later be passed to
// ChangePitch or ChangeVolume.
void AudioManager::PlaySound3DAtTransformAndForget(std::string_view sType, engine::Transform* sourceTrans,
                                                   float volumePercentage, std::optional<float> pitch,
                                                   float delaySoundTime, std::string_view variationName) {
  SonavixAudio::PlaySound3DAtTransformAndForget(sType, SourceOrListener(sourceTrans), volumePercentage, pitch,
                                                delaySoundTime, variationName);
}

// Differs from PlaySound3DAtTransform in the middleware call it uses; the fallback to the listener
// is the same.
AudioManager::PlaySoundResult AudioManager::PlaySound3DFollowTransform(std::string_view sType,
                                                                       engine::Transform* sourceTrans,
                                                                       float volumePercentage,
                                                                       std::optional<float> pitch, float delaySoundTime,
                                                                       std::string_view variationName) {
  return SonavixAudio::PlaySound3DFollowTransform(sType, SourceOrListener(sourceTrans), volumePercentage, pitch,
                                                  delaySoundTime, variationName);
}

void AudioManager::PlaySound3DFollowTransformAndForget(std::string_view sType, engine::Transform* sourceTrans,
                                                       float volumePercentage, std::optional<float> pitch,
                                                       float delaySoundTime, std::string_view variationName) {
  SonavixAudio::PlaySound3DFollowTransformAndForget(sType, SourceOrListener(sourceTrans), volumePercentage, pitch,
                                                    delaySoundTime, variationName);
}

// The position is used as given; there is no fallback to the listener as in the transform
// versions.
AudioManager::PlaySoundResult AudioManager::PlaySound3DAtVector3(std::string_view sType, engine::Vector3 sourcePosition,
                                                                 float volumePercentage, std::optional<float> pitch,
                                                                 float delaySoundTime, std::string_view variationName) {
  return SonavixAudio::PlaySound3DAtVector3(sType, sourcePosition, volumePercentage, pitch, delaySoundTime,
                                            variationName);
}

void AudioManager::PlaySound3DAtVector3AndForget(std::string_view sType, engine::Vector3 sourcePosition,
                                                 float volumePercentage) {
  SonavixAudio::PlaySound3DAtVector3AndForget(sType, sourcePosition, volumePercentage);
}

void AudioManager::PlaySound3DAndForget(std::string_view sType, engine::Transform* sourceTrans, bool attachToSource) {
  engine::Transform* at = SourceOrListener(sourceTrans);
  if (attachToSource) {
    SonavixAudio::PlaySound3DAtTransformAndForget(sType, at);
  } else {
    SonavixAudio::PlaySound3DFollowTransformAndForget(sType, at);
  }
}

void AudioManager::StopAllOfSound(std::string_view sType) { SonavixAudio::StopAllOfSound(sType); }

void AudioManager::StopSoundGroupOfTransform(engine::Transform* trans, std::string_view sType) {
  SonavixAudio::StopSoundGroupOfTransform(trans, sType);
}

void AudioManager::StopEverything() { SonavixAudio::StopEverything(); }
void AudioManager::Pause() { SonavixAudio::PauseEverything(); }
void AudioManager::Unpause() { SonavixAudio::UnpauseEverything(); }

// A null transform is passed on as it is, without the listener taking its place.
void AudioManager::FireCustomEvent(std::string_view customEventName, engine::Transform* myTransform) {
  SonavixAudio::FireCustomEvent(customEventName, myTransform, true);
}

// Empty names are caller errors and are logged; an unknown group just answers false. The variation
// name is checked for being non-empty, not for existing in the group.
bool AudioManager::GetIsValidSoundGroupRequest(std::string_view sType, std::string_view variationName) {
  if (sType.empty()) {
    engine::Debug::LogErrorFormat("GetVariationLength missing sType for variation {}", variationName);
    return false;
  }
  if (variationName.empty()) {
    engine::Debug::LogErrorFormat("GetVariationLength: Empty variationName given for sound group {}", sType);
    return false;
  }
  return SonavixAudio::SoundGroupExists(sType);
}

// Acts on the playlist controller. The loop started by StartBackgroundMusicLoop is a separate
// voice, adjusted by SetBackgroundMusicVolumePercentage.
void AudioManager::UpdatePlaylistVolume(float value) { PlaylistController::SetPlaylistMasterVolume(value); }

void AudioManager::ChangePitch(const PlaySoundResult& playResult, float pitch) {
  // An empty result must be turned away first, since ActingVariation is dereferenced next.
  if (playResult.IsEmpty()) return;
  if (engine::AudioSource* source = playResult.ActingVariation->VarAudio()) source->SetPitch(pitch);
}

void AudioManager::ChangeVolume(const PlaySoundResult& playResult, float volume) {
  if (playResult.IsEmpty()) return;
  playResult.ActingVariation->AdjustVolume(volume);
}

// The loop is a variation inside a sound group: groupName goes out as the sound type and loopName
// as the variation name.
void AudioManager::StartBackgroundMusicLoop(std::string_view loopName, std::string_view groupName,
                                            engine::Transform* position) {
  // Fades the old loop before its result is overwritten below; after that nothing here could reach
  // the voice.
  if (LoopingLevelMusicPlaying()) StopBackgroundMusicLoop();
  // Raised before the sound is requested, so handlers run while backgroundMusicResult does not yet
  // hold the new voice.
  MusicHasStarted.Invoke(std::string(loopName));
  backgroundMusicResult = PlaySound3DAtTransform(groupName, position, 1.0f, std::nullopt, 0.0f, loopName);
}

// Clearing the result right after starting the fade means that LoopingLevelMusicPlaying answers
// false and volume changes do nothing, even while the old voice is still fading. With no voice
// held, the call is harmless.
void AudioManager::StopBackgroundMusicLoop() {
  if (auto* voice = backgroundMusicResult.ActingVariation.Get()) voice->FadeOutNow();
  backgroundMusicResult = {};
}

// Applies to the voice playing now and is not stored, so the next loop starts at full volume
// again.
void AudioManager::SetBackgroundMusicVolumePercentage(float volume) {
  if (auto* voice = backgroundMusicResult.ActingVariation.Get()) voice->AdjustVolume(volume);
}

// Both tests are needed: the voice may be gone, or still exist after it has finished playing.
bool AudioManager::LoopingLevelMusicPlaying() const {
  auto* voice = backgroundMusicResult.ActingVariation.Get();
  return voice != nullptr && voice->IsPlaying();
}

}  // namespace game
