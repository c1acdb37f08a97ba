#pragma once
// The hook by which a game supplies virtual sound groups to the middleware.
//
// A stock group (SonavixSoundGroup) owns one voice per clip for its whole life. A virtual
// group owns none: it lends voices from a pool that the game keeps, and gives them back when
// they stop. The middleware knows nothing of the game's pool or of how the game stores its
// groups; it needs only the calls below.
//
// How the middleware finds the groups: a component on the same game object as the root
// SonavixAudio implements IVirtualGroupProvider. When the root starts it asks the first such
// component for its groups, in order, and for each one
//   - logs an error and leaves the group out when ConfigProblem() is not empty (the group
//     then never plays: AcquireVariation answers -1 for it too, so both sides agree);
//   - otherwise calls Init() and registers the group under GameObjectName(), unless a group
//     of that name is already registered (stock groups register first);
//   - builds the group's clip order from 0 .. ClipCount() - 1, shuffled when its settings say
//     so.
// The provider must keep every group it has handed over at the same address for as long as
// it lives; the middleware drops its groups when the provider is destroyed.
//
// Playing clip i of a virtual group: AcquireVariation(i); -1 plays nothing (an empty play
// result). Otherwise the voice CurrentVariation(index) is bound to the group, stopped
// without return (a reset) and played like any voice. When a bound voice stops and its
// return to the pool is asked for, the middleware calls ReleaseVariation(voice), unbinds it
// and calls IPooledVoice::ReturnToPool of the voice's pool hook (see
// SoundGroupVariation::SetPooledVoice). A voice without a pool hook has its audio source
// disabled instead.

#include <string>

#include "platform/audio_middleware/sonavix_types.h"

namespace engine {
class AudioClip;
class Component;
}  // namespace engine

namespace platform::audio_middleware {

class SoundGroupVariation;

class IVirtualSoundGroup {
 public:
  virtual ~IVirtualSoundGroup() = default;

  // The name the group is played under.
  virtual const std::string& GameObjectName() const = 0;
  // Empty when the group can play; otherwise what is wrong with it (logged at start-up).
  virtual std::string ConfigProblem() const = 0;
  // Forgets every borrowed voice.
  virtual void Init() = 0;

  // The group's clips; the clip index is the position. Its voice count is its clip count.
  virtual int ClipCount() const = 0;
  virtual engine::AudioClip* Clip(int index) const = 0;
  virtual SoundGroupSettings Settings() const = 0;

  // The index among CurrentVariation of a voice ready to play clip `clipIndex`, or -1.
  virtual int AcquireVariation(int clipIndex) = 0;
  // Takes the voice off the group's borrowed list; nothing when it is not there.
  virtual void ReleaseVariation(SoundGroupVariation* voice) = 0;
  // The borrowed voices.
  virtual int CurrentVariationCount() const = 0;
  virtual SoundGroupVariation* CurrentVariation(int index) const = 0;

  // The distance within which the group is heard.
  virtual float AudibleRange() const = 0;
  // The bus the group plays through, or none.
  virtual GroupBus* BusForGroup() const = 0;
  // Whether a refilled clip order must not start with the clip played last.
  virtual bool UsesNoRepeat() const = 0;
  // Passes of a looped chain played so far.
  virtual int ChainLoopCount() const = 0;
  virtual void SetChainLoopCount(int count) = 0;
};

// What the root asks of the game's component beside it.
class IVirtualGroupProvider {
 public:
  virtual ~IVirtualGroupProvider() = default;
  virtual int VirtualGroupCount() const = 0;
  virtual IVirtualSoundGroup* VirtualGroup(int index) = 0;
};

// A pool's hold on one of its voices: the middleware hands a stopped, released voice back.
class IPooledVoice {
 public:
  virtual ~IPooledVoice() = default;
  virtual void ReturnToPool() = 0;
};

}  // namespace platform::audio_middleware
