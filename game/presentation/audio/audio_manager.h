#pragma once
// AudioManager: the game's front to the audio middleware. It makes sure the middleware exists
// with its default sound groups, loads more sound groups by name from the packaged resources,
// moves the main mixer between snapshots, keeps one background music loop, and offers the
// play, stop and pause calls that take a sound-group name (`sType`).
//
// Its own rule is the listener fallback: a 3D play given a transform that is missing plays at
// the current audio listener. The point forms never fall back. Code that needs none of this
// (no fallback, no kept result, no mixer, no loop) calls the middleware's own play calls.
//
// Volumes are fractions of the group's own volume (1 = unchanged); a pitch that is absent
// leaves the group's own pitch settings in charge. A play result is empty when nothing
// played, and a voice destroyed since reads as empty too: the pitch, volume and loop calls
// ignore an empty result.
//
// The one instance lives in the persistent scene; callers reach it through `instance()`,
// which runs `Init` once, when the component wakes or on first use.

#include <memory>  // before the callback list, which uses std::shared_ptr
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/events/callback_list.h"
#include "engine/events/delegate.h"
#include "engine/math/vector3.h"
#include "engine/object/transform.h"
#include "game/core/updater/singleton.h"
#include "game/presentation/audio/audio_manager_data.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace engine {
class AudioMixer;
class AudioMixerSnapshot;
class Object;
}  // namespace engine

namespace game {

class AudioManager : public Singleton<AudioManager> {
  AERIE_COMPONENT(AudioManager, engine::Behaviour)

 public:
  using PlaySoundResult = platform::audio_middleware::PlaySoundResult;
  // Hears a background loop start, with the loop's name.
  using MusicStartHandler = engine::Delegate<void(const std::string&)>;

  static void Describe(engine::TypeBuilder<AudioManager>& t);

  // Where sound groups live among the packaged resources.
  static constexpr const char* BASE_SOUNDGROUP_PATH = "SoundGroups/";

  // Without a middleware whose sounds are ready: instantiates the middleware template (kept
  // across scene loads) and loads the default sound groups. Always: a 3-second move to the
  // default snapshot.
  void Init() override;

  // Loads "SoundGroups/<name>" once per name; a missing resource is tried once, silently.
  void LoadSoundGroup(std::string_view soundGroupName);
  void LoadDefaultSoundGroups();
  // An instance of the object template at that resource path (parented under the manager's
  // object when `isPersistent`); none when the resource is missing or not a template.
  engine::Object* InstantiateSoundGroupResource(std::string_view resourcesPath, bool isPersistent);

  // Moves the mixer to the snapshot over `timeToReach` seconds; none means the default
  // snapshot.
  void TransitionToSnapshot(engine::AudioMixerSnapshot* snapshot, float timeToReach);
  void FadeOutAll(float time);
  engine::AudioMixer* GlobalAudioMixer() const;
  void SetGlobalMixerFloat(std::string_view variable, float value);

  // The cached listener; looked up among the loaded scenes whenever the cache is empty or its
  // listener destroyed. None when no listener is active.
  engine::AudioListener* CurrentAudioListener();

  // 2D at volume 1 with the group's own pitch.
  PlaySoundResult PlaySound(std::string_view sType);
  // 2D at volume 1 and pitch 1, after `delayTime` seconds.
  PlaySoundResult PlaySoundWithDelay(std::string_view sType, float delayTime);
  // At the transform's position when the sound starts, without following it.
  PlaySoundResult PlaySound3DAtTransform(std::string_view sType, engine::Transform* sourceTrans,
                                         float volumePercentage = 1.0f, std::optional<float> pitch = {},
                                         float delaySoundTime = 0.0f, std::string_view variationName = {});
  void PlaySound3DAtTransformAndForget(std::string_view sType, engine::Transform* sourceTrans,
                                       float volumePercentage = 1.0f, std::optional<float> pitch = {},
                                       float delaySoundTime = 0.0f, std::string_view variationName = {});
  // At the transform, following it while the sound plays.
  PlaySoundResult PlaySound3DFollowTransform(std::string_view sType, engine::Transform* sourceTrans,
                                             float volumePercentage = 1.0f, std::optional<float> pitch = {},
                                             float delaySoundTime = 0.0f, std::string_view variationName = {});
  void PlaySound3DFollowTransformAndForget(std::string_view sType, engine::Transform* sourceTrans,
                                           float volumePercentage = 1.0f, std::optional<float> pitch = {},
                                           float delaySoundTime = 0.0f, std::string_view variationName = {});
  // At a fixed world point; no listener fallback.
  PlaySoundResult PlaySound3DAtVector3(std::string_view sType, engine::Vector3 sourcePosition,
                                       float volumePercentage = 1.0f, std::optional<float> pitch = {},
                                       float delaySoundTime = 0.0f, std::string_view variationName = {});
  void PlaySound3DAtVector3AndForget(std::string_view sType, engine::Vector3 sourcePosition,
                                     float volumePercentage = 1.0f);
  // Volume 1, the group's pitch, no delay. With `attachToSource` the sound plays where the
  // transform is and stays there; without it, it follows the transform. (The flag reads the
  // other way round from its name; callers depend on what it does.)
  void PlaySound3DAndForget(std::string_view sType, engine::Transform* sourceTrans, bool attachToSource);

  void StopAllOfSound(std::string_view sType);
  // The voices of that group playing on that transform.
  void StopSoundGroupOfTransform(engine::Transform* trans, std::string_view sType);
  void StopEverything();
  void Pause();
  void Unpause();
  // A middleware custom event at the transform, logging duplicates.
  void FireCustomEvent(std::string_view customEventName, engine::Transform* myTransform);
  // False, with an error, when either name is empty; otherwise whether the group exists.
  bool GetIsValidSoundGroupRequest(std::string_view sType, std::string_view variationName);
  // The middleware's playlist master volume.
  void UpdatePlaylistVolume(float value);
  // The pitch of the acting voice's audio source; nothing for an empty result.
  void ChangePitch(const PlaySoundResult& playResult, float pitch);
  // The acting voice's volume percentage; nothing for an empty result.
  void ChangeVolume(const PlaySoundResult& playResult, float volume);

  // Replaces the running loop (fading it out), tells the MusicHasStarted listeners, and plays
  // the variation `loopName` of the group at `position` (the listener when missing).
  void StartBackgroundMusicLoop(std::string_view loopName, std::string_view groupName, engine::Transform* position);
  // Fades the held loop out at once and forgets it.
  void StopBackgroundMusicLoop();
  void SetBackgroundMusicVolumePercentage(float volume);
  // A loop is held and its voice plays.
  bool LoopingLevelMusicPlaying() const;

  // Raised with the loop's name when a background loop starts. Emptied by the World's reset.
  static inline engine::CallbackList<const std::string&> MusicHasStarted;

  engine::Ref<AudioManagerData> audioManagerData;
  // Names already passed to LoadSoundGroup; only grows.
  std::vector<std::string> loadedSoundGroupNames;
  engine::Ref<engine::AudioListener> _currentAudioListener;
  PlaySoundResult backgroundMusicResult;

 private:
  // The transform to play at: the given one, or the current listener's.
  engine::Transform* SourceOrListener(engine::Transform* sourceTrans);
};

}  // namespace game
