/*
 * Lends pooled voices to a sound group and keeps track of them until they are released.
 * AcquireVariation first looks for a borrowed voice that already holds the clip, then takes a
 * source from the pool while the group has fewer voices than clips, and answers an index into
 * currentVariations or -1. GetConfig supplies the record for a new source from the owner list, so
 * SetOwner has to run before a group can play. ReleaseVariation moves entries, so an index may
 * name another voice after a release.
 */
#include "game/presentation/audio/virtual_groups/virtual_sonavix_group.h"

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "game/presentation/audio/virtual_groups/audio_source_pool.h"
#include "game/presentation/audio/virtual_groups/virtual_sonavix_group_list.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

namespace {
const AudioSourceConfig kNoConfig;
}  // namespace

// chainLoopCount, currentVariations and owner_ are left out because they are run-time state, not
// authored content.
void VirtualSonavixGroup::Describe(engine::TypeBuilder<VirtualSonavixGroup>& t) {
  t.Field("groupName", &VirtualSonavixGroup::groupName);
  t.Field("config", &VirtualSonavixGroup::config);
  t.Field("clips", &VirtualSonavixGroup::clips);
  t.Field("masterVolume", &VirtualSonavixGroup::masterVolume);
  t.Field("variationMode", &VirtualSonavixGroup::variationMode);
  t.Field("curVariationSequence", &VirtualSonavixGroup::curVariationSequence);
  t.Field("useNoRepeatRefill", &VirtualSonavixGroup::useNoRepeatRefill);
  t.Field("groupBusIndex", &VirtualSonavixGroup::groupBusIndex);
  t.Field("chainLoopMode", &VirtualSonavixGroup::chainLoopMode);
  t.Field("chainLoopNumLoops", &VirtualSonavixGroup::chainLoopNumLoops);
  t.Field("chainLoopDelayMin", &VirtualSonavixGroup::chainLoopDelayMin);
  t.Field("chainLoopDelayMax", &VirtualSonavixGroup::chainLoopDelayMax);
  t.Field("introSilenceMin", &VirtualSonavixGroup::introSilenceMin);
  t.Field("introSilenceMax", &VirtualSonavixGroup::introSilenceMax);
  t.Field("fadeInTime", &VirtualSonavixGroup::fadeInTime);
  t.Field("fadeOutTime", &VirtualSonavixGroup::fadeOutTime);
  t.Field("randomStartMinPercent", &VirtualSonavixGroup::randomStartMinPercent);
  t.Field("randomStartMaxPercent", &VirtualSonavixGroup::randomStartMaxPercent);
  t.Field("randomPitchMode", &VirtualSonavixGroup::randomPitchMode);
  t.Field("randomPitchMin", &VirtualSonavixGroup::randomPitchMin);
  t.Field("randomPitchMax", &VirtualSonavixGroup::randomPitchMax);
  t.Field("randomVolumeMode", &VirtualSonavixGroup::randomVolumeMode);
  t.Field("randomVolumeMin", &VirtualSonavixGroup::randomVolumeMin);
  t.Field("randomVolumeMax", &VirtualSonavixGroup::randomVolumeMax);
  t.Field("childSoundGroup", &VirtualSonavixGroup::childSoundGroup);
}

// Forgets the voices without stopping them or handing them to the pool.
void VirtualSonavixGroup::Init() { currentVariations.reset(); }

bool VirtualSonavixGroup::ConfigValid() const {
  if (config.empty()) return false;
  // Without an owner the count is 0, so even record 0 is out of range and the group counts as
  // unconfigurable.
  const int count = owner_ != nullptr ? owner_->ConfigCount() : 0;
  for (int record : config) {
    if (record < 0 || record >= count) return false;
  }
  return true;
}

std::string VirtualSonavixGroup::ConfigProblem() const {
  if (ConfigValid()) return {};
  if (config.empty()) return "its config names no AudioSourceConfig record";
  const int count = owner_ != nullptr ? owner_->ConfigCount() : 0;
  for (size_t i = 0; i < config.size(); ++i) {
    // Reports the first bad entry. With three records, config {0, 3} passes entry 0 and gives
    // "config entry 1 names record 3 of a list of 3".
    if (config[i] < 0 || config[i] >= count) {
      return fmt::format("config entry {} names record {} of a list of {}", i, config[i], count);
    }
  }
  return {};
}

const AudioSourceConfig& VirtualSonavixGroup::GetConfig(int index) const {
  if (config.empty() || owner_ == nullptr) return kNoConfig;
  const int last = static_cast<int>(config.size()) - 1;
  // A short config serves a longer clip list because its last entry covers the remaining clips.
  // With config {1, 2}, index 5 clamps to position 1 and gives record 2.
  const int record = config[static_cast<size_t>(std::clamp(index, 0, last))];
  if (record < 0 || record >= owner_->ConfigCount()) return kNoConfig;
  return owner_->audioSourceConfigs[static_cast<size_t>(record)];
}

int VirtualSonavixGroup::AcquireVariation(int clipIndex) {
  AudioSourcePool* pool = AudioSourcePool::instance();
  if (pool == nullptr) return -1;
  // A group that cannot be configured never plays (the middleware has logged why).
  if (clipIndex < 0 || clipIndex >= ClipCount() || !ConfigValid()) return -1;
  if (!currentVariations.has_value()) {
    currentVariations.emplace();
    // The list holds at most as many voices as there are clips, so this one allocation lasts while
    // the clip list keeps its length.
    currentVariations->reserve(clips.size());
  }
  auto& voices = *currentVariations;
  engine::AudioClip* clip = clips[static_cast<size_t>(clipIndex)].Get();
  // Stays -1 when no listed voice holds the clip. With clips A and B and two voices both sounding
  // A, a request for B therefore gets -1 at the limit, while one for A gets index 1.
  int playingIndex = -1;
  for (size_t i = 0; i < voices.size(); ++i) {
    SoundGroupVariation* v = voices[i].Get();
    engine::AudioSource* src = v != nullptr ? v->VarAudio() : nullptr;
    if (src == nullptr || src->clip() != clip) continue;
    if (!src->isPlaying()) return static_cast<int>(i);
    playingIndex = static_cast<int>(i);
  }
  // At the limit the most recently listed voice of the clip starts over.
  if (voices.size() >= clips.size()) return playingIndex;
  // The pool is asked after the limit check, and a null result returns before the list changes, so
  // a failed borrow leaves no entry behind.
  PooledAudioSource* pooled = pool->GetAudioSource();
  if (pooled == nullptr) return -1;
  voices.emplace_back(pooled->Variation());
  // Later searches match voices by this clip. Settings are applied to new sources here and not on
  // the reuse paths above.
  if (engine::AudioSource* src = pooled->Source()) src->SetClip(clip);
  pooled->ApplyConfig(GetConfig(clipIndex));
  return static_cast<int>(voices.size()) - 1;
}

void VirtualSonavixGroup::ReleaseVariation(SoundGroupVariation* voice) {
  if (!currentVariations.has_value()) return;
  auto& voices = *currentVariations;
  for (size_t i = 0; i < voices.size(); ++i) {
    // Compares the pointer and does not dereference the voice, so this can also drop an entry
    // whose object is going away.
    if (voices[i].Unchecked() != voice) continue;
    voices[i] = voices.back();
    voices.pop_back();
    return;
  }
}

bool VirtualSonavixGroup::IsPlayingClip(int clipIndex) const {
  if (!currentVariations.has_value() || clipIndex < 0 || clipIndex >= ClipCount()) return false;
  engine::AudioClip* clip = clips[static_cast<size_t>(clipIndex)].Get();
  for (const auto& ref : *currentVariations) {
    SoundGroupVariation* v = ref.Get();
    engine::AudioSource* src = v != nullptr ? v->VarAudio() : nullptr;
    if (src != nullptr && src->clip() == clip) return true;
  }
  return false;
}

bool VirtualSonavixGroup::UsesNoRepeat() const {
  return curVariationSequence == static_cast<int>(platform::audio_middleware::VariationSequence::Randomized) &&
         clips.size() >= 3 && useNoRepeatRefill;
}

platform::audio_middleware::GroupBus* VirtualSonavixGroup::BusForGroup() const {
  auto* root = platform::audio_middleware::SonavixAudio::Instance();
  // Indices 0 and 1 and negative ones select no bus, so real buses start at 2. With two buses, 2
  // and 3 map to buses 0 and 1, and 4 is out of range.
  if (root == nullptr || groupBusIndex < 2 || groupBusIndex - 2 >= root->BusCount()) return nullptr;
  return root->GetBus(groupBusIndex - 2);
}

engine::AudioClip* VirtualSonavixGroup::Clip(int index) const {
  if (index < 0 || index >= ClipCount()) return nullptr;
  return clips[static_cast<size_t>(index)].Get();
}

platform::audio_middleware::SoundGroupSettings VirtualSonavixGroup::Settings() const {
  platform::audio_middleware::SoundGroupSettings s;
  s.masterVolume = masterVolume;
  s.variationMode = variationMode;
  s.curVariationSequence = curVariationSequence;
  s.useNoRepeatRefill = useNoRepeatRefill;
  s.busIndex = groupBusIndex;
  s.chainLoopMode = chainLoopMode;
  s.chainLoopNumLoops = chainLoopNumLoops;
  s.chainLoopDelayMin = chainLoopDelayMin;
  s.chainLoopDelayMax = chainLoopDelayMax;
  s.introSilenceMin = introSilenceMin;
  s.introSilenceMax = introSilenceMax;
  s.fadeInTime = fadeInTime;
  s.fadeOutTime = fadeOutTime;
  s.randomStartMinPercent = randomStartMinPercent;
  s.randomStartMaxPercent = randomStartMaxPercent;
  s.randomPitchMode = randomPitchMode;
  s.randomPitchMin = randomPitchMin;
  s.randomPitchMax = randomPitchMax;
  s.randomVolumeMode = randomVolumeMode;
  s.randomVolumeMin = randomVolumeMin;
  s.randomVolumeMax = randomVolumeMax;
  s.childSoundGroup = childSoundGroup;
  return s;
}

int VirtualSonavixGroup::CurrentVariationCount() const {
  return currentVariations.has_value() ? static_cast<int>(currentVariations->size()) : 0;
}

platform::audio_middleware::SoundGroupVariation* VirtualSonavixGroup::CurrentVariation(int index) const {
  // A missing list counts as 0 voices, so this check also guards the optional before it is
  // dereferenced.
  if (index < 0 || index >= CurrentVariationCount()) return nullptr;
  return (*currentVariations)[static_cast<size_t>(index)].Get();
}

}  // namespace game
