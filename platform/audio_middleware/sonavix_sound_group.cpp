/*
 * Builds and keeps the voices of a stock group. Waking derives the group's name, makes one voice
 * per clip and then registers with SonavixAudio, in that order, so the voices exist by the time
 * the group is registered. Position in the voice list equals position in `clips`, so one index
 * serves for both. A load that the group has begun is counted in SoundLoading until its frames run
 * out or the group goes away.
 */
#include "platform/audio_middleware/sonavix_sound_group.h"

#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "platform/audio_middleware/sonavix_audio.h"
#include "platform/audio_middleware/sound_group_variation.h"
#include "platform/audio_middleware/sound_loading.h"

namespace platform::audio_middleware {

void SonavixSoundGroup::Describe(engine::TypeBuilder<SonavixSoundGroup>& t) {
  t.Field("clips", &SonavixSoundGroup::clips);
  t.Field("outputAudioMixerGroup", &SonavixSoundGroup::outputAudioMixerGroup);
  t.Field("loop", &SonavixSoundGroup::loop);
  t.Field("volume", &SonavixSoundGroup::volume);
  t.Field("pitch", &SonavixSoundGroup::pitch);
  t.Field("spatialBlend", &SonavixSoundGroup::spatialBlend);
  t.Field("minDistance", &SonavixSoundGroup::minDistance);
  t.Field("maxDistance", &SonavixSoundGroup::maxDistance);
  t.Field("loadFrames", &SonavixSoundGroup::loadFrames);
  // From here on the fields are inherited from SoundGroupSettings, which has no description of its
  // own, so a setting added there needs a line here to be described.
  t.Field("masterVolume", &SonavixSoundGroup::masterVolume);
  t.Field("variationMode", &SonavixSoundGroup::variationMode);
  t.Field("curVariationSequence", &SonavixSoundGroup::curVariationSequence);
  t.Field("useNoRepeatRefill", &SonavixSoundGroup::useNoRepeatRefill);
  t.Field("busIndex", &SonavixSoundGroup::busIndex);
  t.Field("chainLoopMode", &SonavixSoundGroup::chainLoopMode);
  t.Field("chainLoopNumLoops", &SonavixSoundGroup::chainLoopNumLoops);
  t.Field("chainLoopDelayMin", &SonavixSoundGroup::chainLoopDelayMin);
  t.Field("chainLoopDelayMax", &SonavixSoundGroup::chainLoopDelayMax);
  t.Field("introSilenceMin", &SonavixSoundGroup::introSilenceMin);
  t.Field("introSilenceMax", &SonavixSoundGroup::introSilenceMax);
  t.Field("fadeInTime", &SonavixSoundGroup::fadeInTime);
  t.Field("fadeOutTime", &SonavixSoundGroup::fadeOutTime);
  t.Field("randomStartMinPercent", &SonavixSoundGroup::randomStartMinPercent);
  t.Field("randomStartMaxPercent", &SonavixSoundGroup::randomStartMaxPercent);
  t.Field("randomPitchMode", &SonavixSoundGroup::randomPitchMode);
  t.Field("randomPitchMin", &SonavixSoundGroup::randomPitchMin);
  t.Field("randomPitchMax", &SonavixSoundGroup::randomPitchMax);
  t.Field("randomVolumeMode", &SonavixSoundGroup::randomVolumeMode);
  t.Field("randomVolumeMin", &SonavixSoundGroup::randomVolumeMin);
  t.Field("randomVolumeMax", &SonavixSoundGroup::randomVolumeMax);
  t.Field("childSoundGroup", &SonavixSoundGroup::childSoundGroup);
}

// Ends a load that is still counted; after OnDestroy has done so, this does nothing.
SonavixSoundGroup::~SonavixSoundGroup() { EndLoading(); }

SoundGroupVariation* SonavixSoundGroup::Voice(int index) const {
  if (index < 0 || index >= static_cast<int>(voices_.size())) return nullptr;
  return voices_[static_cast<size_t>(index)].Get();
}

void SonavixSoundGroup::Awake() {
  constexpr std::string_view kClone = "(Clone)";
  std::string_view n = gameObject()->name();
  // The size is tested first because the subtraction is unsigned and would wrap for a short name.
  // One suffix is removed at most: "Coins(Clone)" gives "Coins", and "Coins(Clone)(Clone)" gives
  // "Coins(Clone)".
  if (n.size() >= kClone.size() && n.substr(n.size() - kClone.size()) == kClone) n.remove_suffix(kClone.size());
  groupName_ = std::string(n);
  BuildVoices();
  SonavixAudio::RegisterStockGroup(this);
}

void SonavixSoundGroup::OnDestroy() {
  SonavixAudio::UnregisterStockGroup(this);
  EndLoading();
}

void SonavixSoundGroup::BuildVoices() {
  // The root may have built the voices before the group wakes; the flag keeps Awake from building
  // them again.
  if (built_) return;
  built_ = true;
  voices_.clear();
  engine::Transform* own = transform();
  for (size_t i = 0; i < clips.size(); ++i) {
    engine::AudioClip* clip = clips[i].Get();
    // A null clip still gets a voice, so later voices keep the index of their clip.
    const std::string voiceName = clip != nullptr ? clip->name() : "missing clip";
    // A voice authored (or copied) under the group is used as it is.
    SoundGroupVariation* voice = nullptr;
    // Voices created in earlier rounds are children too, so the search meets them as well. With
    // two clips both named "step", the second finds the first one's voice, sees that it is taken
    // and searches on, then creates its own if no other child fits.
    for (int c = 0; c < own->childCount() && voice == nullptr; ++c) {
      engine::GameObject* child = own->GetChild(c)->gameObject();
      if (child->name() != voiceName) continue;
      voice = child->GetComponent<SoundGroupVariation>();
      if (voice != nullptr) {
        for (const auto& taken : voices_) {
          if (taken.Get() == voice) voice = nullptr;
        }
      }
    }
    if (voice == nullptr) {
      auto* go = engine::GameObject::Create(voiceName);
      go->transform()->SetParent(own, false);
      auto* src = go->AddComponent<engine::AudioSource>();
      src->SetClip(clip);
      src->SetOutputAudioMixerGroup(outputAudioMixerGroup.Get());
      src->SetLoop(loop);
      src->SetVolume(volume);
      src->SetPitch(pitch);
      src->SetSpatialBlend(spatialBlend);
      src->SetMinDistance(minDistance);
      src->SetMaxDistance(maxDistance);
      voice = go->AddComponent<SoundGroupVariation>();
    }
    voice->BindToStockGroup(this, static_cast<int>(i));
    // Must happen before the first play, which overwrites the source's volume and pitch.
    voice->RememberOriginals();
    voices_.emplace_back(voice);
  }
}

void SonavixSoundGroup::BeginLoading() {
  // Gives back a load still being counted, so beginning twice never counts the group twice.
  EndLoading();
  loadFramesLeft_ = loadFrames;
  if (loadFramesLeft_ > 0) {
    loadCounted_ = true;
    SoundLoading::BeginLoad();
  }
}

void SonavixSoundGroup::StepLoading() {
  if (loadFramesLeft_ <= 0) return;
  // With `loadFrames` 3 the counter goes 2, 1, 0 and the third step ends the load.
  if (--loadFramesLeft_ <= 0) EndLoading();
}

void SonavixSoundGroup::EndLoading() {
  // Keeps each BeginLoad matched by one EndLoad, although several paths lead here.
  if (!loadCounted_) return;
  loadCounted_ = false;
  SoundLoading::EndLoad();
}

}  // namespace platform::audio_middleware
