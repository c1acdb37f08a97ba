#pragma once
// Settings types of the audio middleware, shared by its stock sound groups and by the
// virtual groups that a game supplies (see virtual_sound_group.h).

#include <string>

#include "engine/object/object.h"
#include "engine/object/type_info.h"

namespace engine {
class AudioMixerGroup;
}

namespace platform::audio_middleware {

// How a group plays: one clip per play; a chain that plays clip after clip until stopped (or
// for a number of loops); dialog (one clip per play, as normal, and the group's other voices
// stop when a new one starts).
enum class VariationMode { Normal = 0, LoopedChain = 1, Dialog = 2 };

// The order in which a group's clips are picked when no variation is named: shuffled (with
// the group's seeded random), or top to bottom. Either refills the order once it is used up.
enum class VariationSequence { Randomized = 0, TopToBottom = 1 };

// A looped chain runs until stopped, or for `chainLoopNumLoops` passes over the clips.
enum class ChainedLoopLoopMode { Endless = 0, NumberOfLoops = 1 };

// Random pitch and volume: none; a random amount between min and max added to the voice's
// own setting; or the voice's setting replaced by a random value between min and max.
enum class RandomPitchMode { None = 0, AddToClipPitch = 1, IgnoreClipPitch = 2 };
enum class RandomVolumeMode { None = 0, AddToClipVolume = 1, IgnoreClipVolume = 2 };

// A group's play settings. Stock groups author them as fields of their component; a virtual
// group hands its own values over through IVirtualSoundGroup::Settings.
// (A plain value: the stock group's component describes these fields as its own.)
struct SoundGroupSettings {
  float masterVolume = 1.0f;
  int variationMode = 0;         // a VariationMode
  int curVariationSequence = 0;  // a VariationSequence
  // Whether a refilled shuffled order avoids starting with the clip played last (only for
  // shuffled groups of 3 or more clips).
  bool useNoRepeatRefill = true;
  // 0 and 1: no bus; 2 and up: bus number busIndex - 2 of the middleware's list.
  int busIndex = -1;
  int chainLoopMode = 0;  // a ChainedLoopLoopMode
  int chainLoopNumLoops = 0;
  float chainLoopDelayMin = 0.0f;
  float chainLoopDelayMax = 0.0f;
  float introSilenceMin = 0.0f;
  float introSilenceMax = 0.0f;
  float fadeInTime = 0.0f;
  float fadeOutTime = 0.0f;
  // Where in the clip a play starts, as a percentage of its length (both 0: the beginning).
  float randomStartMinPercent = 0.0f;
  float randomStartMaxPercent = 0.0f;
  int randomPitchMode = 0;  // a RandomPitchMode
  float randomPitchMin = 0.0f;
  float randomPitchMax = 0.0f;
  int randomVolumeMode = 0;  // a RandomVolumeMode
  float randomVolumeMin = 0.0f;
  float randomVolumeMax = 0.0f;
  // A group played (as an "AndForget" play at the same place) whenever this one plays; -1 none.
  int childSoundGroup = -1;
};

// A bus: groups that name it share its volume and mute, and play through its mixer group
// when it has one.
struct GroupBus {
  AERIE_STRUCT(GroupBus)
  static void Describe(engine::TypeBuilder<GroupBus>& t);

  std::string busName;
  float volume = 1.0f;
  bool isMuted = false;
  engine::Ref<engine::AudioMixerGroup> mixerChannel;
};

}  // namespace platform::audio_middleware
