#pragma once
// SonavixAudio: the audio middleware's root component. The object template `sonavixPrefab`
// carries it; there is one instance (a second logs an error and stays idle). Its game object
// holds the stock groups as children, the buses as a field, and, in a game component beside
// it, the virtual groups (virtual_sound_group.h).
//
// Start-up (the root's Start): the stock groups found so far register, in creation order,
// then the virtual groups in their list order, each unless its name is already taken; from
// then on the sounds are ready. Groups that wake later (sound-group resources) register
// when they wake.
//
// The static play calls are what the game calls; each returns an empty result (and plays
// nothing) without a ready root, for a group it does not have (a warning once per name), for
// a variation name the group does not have (a warning), and when a virtual group has no voice
// to give. Volumes are fractions of the group's own volume; a pitch, when given, replaces
// the group's pitch settings; a delay is in seconds of real time.
//
// Everything here is reset with the World.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "platform/audio_middleware/sonavix_types.h"
#include "platform/audio_middleware/sound_group_variation.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

namespace platform::audio_middleware {

class IVirtualGroupProvider;
class IVirtualSoundGroup;
class SonavixSoundGroup;

// What a keeping play call returns: the voice that plays, or nothing. A destroyed voice reads
// as an empty result.
struct PlaySoundResult {
  engine::Ref<SoundGroupVariation> ActingVariation;
  bool SoundPlayed = false;

  bool IsEmpty() const { return !SoundPlayed || ActingVariation.Get() == nullptr; }
  explicit operator bool() const { return !IsEmpty(); }
};

// One custom event as fired.
struct CustomEventRecord {
  std::string eventName;
  engine::Ref<engine::Transform> origin;
  int frame = 0;
};

class SonavixAudio final : public engine::Behaviour {
  AERIE_COMPONENT(SonavixAudio, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<SonavixAudio>& t);

  SonavixAudio();
  ~SonavixAudio() override;

  // Authored.
  std::vector<GroupBus> groupBuses;
  // The seed of the groups' shuffles (each group draws from its own stream of this seed).
  int randomSeed = 1;

  // The root, or none.
  static SonavixAudio* Instance();
  // The root exists and has finished its start-up.
  static bool SoundsReady();
  static bool SoundGroupExists(std::string_view sType);
  // The group exists and has finished loading.
  static bool IsSoundGroupFullyLoaded(std::string_view sType);
  // The distance within which the group is heard (0 for a missing group): a stock group's
  // voices' max distance; a virtual group's first config's.
  static float GetGroupAudibleRange(std::string_view sType);
  // Whether `position` lies within the group's audible range of `listener`.
  static bool IsWithinAudibleRange(std::string_view sType, engine::Vector3 position, engine::Vector3 listener);

  // 2D.
  static PlaySoundResult PlaySound(std::string_view sType, float volumePercentage = 1.0f,
                                   std::optional<float> pitch = std::nullopt, float delaySoundTime = 0.0f,
                                   std::string_view variationName = {});
  static bool PlaySoundAndForget(std::string_view sType, float volumePercentage = 1.0f,
                                 std::optional<float> pitch = std::nullopt, float delaySoundTime = 0.0f,
                                 std::string_view variationName = {});
  // 3D at the transform's position when it starts, not following it.
  static PlaySoundResult PlaySound3DAtTransform(std::string_view sType, engine::Transform* sourceTrans,
                                                float volumePercentage = 1.0f,
                                                std::optional<float> pitch = std::nullopt, float delaySoundTime = 0.0f,
                                                std::string_view variationName = {});
  static bool PlaySound3DAtTransformAndForget(std::string_view sType, engine::Transform* sourceTrans,
                                              float volumePercentage = 1.0f, std::optional<float> pitch = std::nullopt,
                                              float delaySoundTime = 0.0f, std::string_view variationName = {});
  // 3D at the transform, following it while it plays.
  static PlaySoundResult PlaySound3DFollowTransform(std::string_view sType, engine::Transform* sourceTrans,
                                                    float volumePercentage = 1.0f,
                                                    std::optional<float> pitch = std::nullopt,
                                                    float delaySoundTime = 0.0f, std::string_view variationName = {});
  static bool PlaySound3DFollowTransformAndForget(std::string_view sType, engine::Transform* sourceTrans,
                                                  float volumePercentage = 1.0f,
                                                  std::optional<float> pitch = std::nullopt,
                                                  float delaySoundTime = 0.0f, std::string_view variationName = {});
  // 3D at a fixed world point.
  static PlaySoundResult PlaySound3DAtVector3(std::string_view sType, engine::Vector3 sourcePosition,
                                              float volumePercentage = 1.0f, std::optional<float> pitch = std::nullopt,
                                              float delaySoundTime = 0.0f, std::string_view variationName = {});
  static bool PlaySound3DAtVector3AndForget(std::string_view sType, engine::Vector3 sourcePosition,
                                            float volumePercentage = 1.0f, std::optional<float> pitch = std::nullopt,
                                            float delaySoundTime = 0.0f, std::string_view variationName = {});

  // Stops (with return to the pool) every voice of the group.
  static void StopAllOfSound(std::string_view sType);
  // Stops the group's voices that play at or follow the transform.
  static void StopSoundGroupOfTransform(engine::Transform* trans, std::string_view sType);
  // Stops every voice of every group.
  static void StopEverything();
  // Pauses and resumes every playing voice (voices started while paused play).
  static void PauseEverything();
  static void UnpauseEverything();
  static bool IsEverythingPaused();

  // Custom events: recorded in order. With `logDupe`, a second firing of the same name in one
  // frame is logged as a warning (and still recorded).
  static void FireCustomEvent(std::string_view customEventName, engine::Transform* originObject, bool logDupe = true);
  static const std::vector<CustomEventRecord>& FiredCustomEvents();
  static int CustomEventCount(std::string_view customEventName);

  // Voices of the group now playing (0 for a missing group).
  static int PlayingVoiceCount(std::string_view sType);
  // The group's voice count: its clip count.
  static int VoiceCount(std::string_view sType);
  // The bus by number (none when out of range).
  GroupBus* GetBus(int index);
  int BusCount() const { return static_cast<int>(groupBuses.size()); }
  // Registered group names, in registration order.
  std::vector<std::string> GroupNames() const;

  // Every volume the middleware gives a voice goes through this one writer; the game may
  // install its own (none: the audio source's SetVolume). It is kept across World resets.
  using VoiceVolumeWriter = void (*)(engine::AudioSource* source, float volume);
  static void SetVoiceVolumeWriter(VoiceVolumeWriter writer);
  static void WriteVoiceVolume(engine::AudioSource* source, float volume);

  // Used by stock groups.
  static void RegisterStockGroup(SonavixSoundGroup* group);
  static void UnregisterStockGroup(SonavixSoundGroup* group);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool idle_ = false;  // a second root: it does nothing
};

}  // namespace platform::audio_middleware
