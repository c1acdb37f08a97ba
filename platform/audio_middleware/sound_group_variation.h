#pragma once
// SoundGroupVariation: one voice of the middleware, the component beside an engine
// AudioSource that plays one clip of a sound group. A stock group owns one voice per clip; a
// virtual group borrows voices from the game's pool and binds them while they play.
//
// While a voice plays, its SoundGroupVariationUpdater (a component on the same object, added
// when missing) runs each frame: it follows the transform the voice was told to follow,
// steps fades, and notices when the audio source has stopped by itself (the clip played to
// its end), which stops the voice with return to its pool. An idle voice's updater is
// disabled, so idle voices cost nothing per frame.

#include <string>

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"

namespace engine {
class AudioSource;
}

namespace platform::audio_middleware {

class IPooledVoice;
class IVirtualSoundGroup;
class SonavixSoundGroup;
class SoundGroupVariationUpdater;

class SoundGroupVariation final : public engine::Behaviour {
  AERIE_COMPONENT(SoundGroupVariation, engine::Behaviour)
 public:
  // The game's view of a playing voice.
  bool IsPlaying() const;
  // Stops the voice. With `returnToPool`, a voice bound to a virtual group is released, unbound
  // and handed back to its pool, and a voice without a pool has its audio source disabled;
  // without, the voice is only stopped (a reset before it plays again).
  void Stop(bool returnToPool = true);
  // Fades the voice out over its group's fade-out time, then stops it with return; at once when
  // that time is 0 or less.
  void FadeOutNow();
  void FadeOutNow(float fadeSeconds);
  // Sets the voice's volume to this fraction of its group's (and bus's) volume.
  void AdjustVolume(float volumePercentage);
  // The audio source that plays it (none when the object has none).
  engine::AudioSource* VarAudio() const;

  // The name of the group it plays for (empty when it plays for none).
  const std::string& GroupName() const;
  // The group's clip it plays, by index (-1 when none).
  int clipIndex() const { return clipIndex_; }
  // The transform it plays at or follows (none for 2D and point plays).
  engine::Transform* ObjectToFollow() const { return followTarget_.Get(); }
  engine::Transform* PlayedAtTransform() const { return playedAt_.Get(); }
  bool isFollowing() const { return following_; }
  bool isFading() const { return fadeDuration_ > 0.0f; }
  float volumePercentage() const { return volumePercentage_; }

  // Pool hook: the game's pooled-voice component registers itself here; `owner` is the
  // component that implements `pooled`, so a destroyed owner is never called.
  void SetPooledVoice(engine::Component* owner, IPooledVoice* pooled);
  bool ComesFromPool() const;
  // Detaches the voice from any group, without stopping it (the pool calls this when it lends
  // or takes back a voice).
  void DetachFromGroup();
  bool IsBoundToVirtualGroup() const { return virtualGroup_ != nullptr; }
  IVirtualSoundGroup* BoundVirtualGroup() const;
  SonavixSoundGroup* ParentStockGroup() const;

  // The per-frame updater (added when the voice wakes).
  SoundGroupVariationUpdater* VariationUpdater() const;

  // --- Used by the middleware ---
  struct PlayRequest {
    float volumePercentage = 1.0f;
    float groupVolume = 1.0f;  // group and bus volume, random volume applied
    float pitch = 1.0f;
    float delay = 0.0f;
    float startTime = 0.0f;
    float fadeIn = 0.0f;
    bool is2D = true;
    bool following = false;
    engine::Transform* at = nullptr;
    bool hasPoint = false;
    engine::Vector3 point;
  };
  void BindToStockGroup(SonavixSoundGroup* group, int clipIndex);
  void BindToVirtualGroup(IVirtualSoundGroup* group, engine::Component* provider, int clipIndex);
  void Play(const PlayRequest& request);
  // The voice's volume and pitch before the group's settings (the audio source's authored or
  // configured values, kept at first play).
  float originalVolume() const { return originalVolume_; }
  float originalPitch() const { return originalPitch_; }
  void RememberOriginals();
  void EnsureOriginals();
  // Called by the updater each frame while it runs.
  void Tick(float unscaledDelta);
  void Pause();
  void Unpause();
  // Playing, waiting out a delay, fading or paused: taken until it stops.
  bool InUse() const { return inUse_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ApplyVolume();
  void Finish(bool returnToPool);
  void SetUpdating(bool on);

  engine::Ref<engine::Component> poolOwner_;
  IPooledVoice* pooled_ = nullptr;
  engine::Ref<SonavixSoundGroup> stockGroup_;
  IVirtualSoundGroup* virtualGroup_ = nullptr;
  engine::Ref<engine::Component> virtualOwner_;
  engine::Ref<SoundGroupVariationUpdater> updater_;
  engine::Ref<engine::Transform> followTarget_;
  engine::Ref<engine::Transform> playedAt_;
  int clipIndex_ = -1;
  bool following_ = false;
  bool originalsKnown_ = false;
  bool pausedByMiddleware_ = false;
  float originalVolume_ = 1.0f;
  float originalPitch_ = 1.0f;
  float volumePercentage_ = 1.0f;
  float groupVolume_ = 1.0f;
  float fadeFactor_ = 1.0f;
  float fadeFrom_ = 1.0f;
  float fadeTo_ = 1.0f;
  float fadeElapsed_ = 0.0f;
  float fadeDuration_ = 0.0f;
  bool stopAfterFade_ = false;
  bool inUse_ = false;
};

// The per-frame work of a playing voice; enabled only while it plays.
class SoundGroupVariationUpdater final : public engine::Behaviour {
  AERIE_COMPONENT(SoundGroupVariationUpdater, engine::Behaviour)
 public:
  SoundGroupVariation* variation() const { return variation_.Get(); }
  void SetVariation(SoundGroupVariation* v) { variation_ = v; }

 protected:
  void Update() override;

 private:
  engine::Ref<SoundGroupVariation> variation_;
};

}  // namespace platform::audio_middleware
