#pragma once
// VirtualSonavixGroup: a sound group that owns no voices. It holds its clips and settings and,
// when one of its clips is to play, borrows a source from the shared AudioSourcePool,
// configures it from the middleware's list of AudioSourceConfig records and gives it back when
// the voice stops. Many rarely heard groups so share a few dozen sources.
//
// The middleware reaches these groups through its IVirtualSoundGroup interface, which this
// record implements; the list of them and the config records sit in a VirtualSonavixGroupList
// on the middleware root's object (see virtual_sonavix_group_list.h).
//
// A group whose `config` is empty or names a record outside the list can never be configured:
// ConfigProblem says so (the middleware logs it at start-up and leaves the group out), and
// AcquireVariation answers -1 for it, so it never plays.

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/object/object.h"
#include "engine/object/type_info.h"
#include "game/presentation/audio/virtual_groups/audio_source_config.h"
#include "platform/audio_middleware/sonavix_types.h"
#include "platform/audio_middleware/sound_group_variation.h"
#include "platform/audio_middleware/virtual_sound_group.h"

namespace game {

class VirtualSonavixGroupList;

struct VirtualSonavixGroup : public platform::audio_middleware::IVirtualSoundGroup {
  AERIE_STRUCT(VirtualSonavixGroup)
  static void Describe(engine::TypeBuilder<VirtualSonavixGroup>& t);

  using SoundGroupVariation = platform::audio_middleware::SoundGroupVariation;

  std::string groupName;
  std::vector<int> config;
  std::vector<engine::Ref<engine::AudioClip>> clips;
  float masterVolume = 1.0f;
  int variationMode = 0;
  int curVariationSequence = 0;
  bool useNoRepeatRefill = true;
  int groupBusIndex = -1;
  int chainLoopMode = 0;
  int chainLoopNumLoops = 0;
  float chainLoopDelayMin = 0.0f;
  float chainLoopDelayMax = 0.0f;
  float introSilenceMin = 0.0f;
  float introSilenceMax = 0.0f;
  float fadeInTime = 0.0f;
  float fadeOutTime = 0.0f;
  float randomStartMinPercent = 0.0f;
  float randomStartMaxPercent = 0.0f;
  int randomPitchMode = 0;
  float randomPitchMin = 0.0f;
  float randomPitchMax = 0.0f;
  int randomVolumeMode = 0;
  float randomVolumeMin = 0.0f;
  float randomVolumeMax = 0.0f;
  int childSoundGroup = -1;
  // Run-time: passes of a chained loop, and the borrowed voices (none until the first play).
  int chainLoopCount = 0;
  std::optional<std::vector<engine::Ref<SoundGroupVariation>>> currentVariations;

  // The list whose config records this group reads (set by the list when it wakes).
  void SetOwner(const VirtualSonavixGroupList* owner) { owner_ = owner; }

  // Drops the borrowed-voice list.
  void Init() override;
  int AcquireVariation(int clipIndex) override;
  // Removes the first entry equal to the voice by swapping the last entry into its place.
  void ReleaseVariation(SoundGroupVariation* voice) override;
  // Whether a borrowed voice's source holds clip `clipIndex`, sounding or not.
  bool IsPlayingClip(int clipIndex) const;
  // The config record numbered by `config` at the smaller of index and its last position.
  const AudioSourceConfig& GetConfig(int index) const;
  bool UsesNoRepeat() const override;
  platform::audio_middleware::GroupBus* BusForGroup() const override;
  const std::string& GameObjectName() const override { return groupName; }
  int ChainLoopCount() const override { return chainLoopCount; }
  void SetChainLoopCount(int count) override { chainLoopCount = count; }

  std::string ConfigProblem() const override;
  int ClipCount() const override { return static_cast<int>(clips.size()); }
  engine::AudioClip* Clip(int index) const override;
  platform::audio_middleware::SoundGroupSettings Settings() const override;
  int CurrentVariationCount() const override;
  SoundGroupVariation* CurrentVariation(int index) const override;
  float AudibleRange() const override { return GetConfig(0).maxDistance; }

 private:
  bool ConfigValid() const;
  const VirtualSonavixGroupList* owner_ = nullptr;
};

}  // namespace game
