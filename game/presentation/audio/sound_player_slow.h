#pragma once
// SoundPlayerSlow: a sound that may be asked for before its sound group has finished loading,
// or before the middleware exists. With `waitForLoad` the first play goes ahead at once with
// whatever the group has, and a per-frame wait then watches the group: once it is fully
// loaded the sound is stopped and played again from the start, and the wait ends. A play
// asked for before the middleware exists is made again as soon as it appears.
//
// `target` is the transform to play at (at its position, or following it with
// `followTransform`); an empty one becomes the player's own. Only a `stoppable` sound keeps
// its play result, so only it can be stopped, and while it plays a new Play does nothing.
// Stopping while the wait runs ends the wait and sets `waitForLoad` again, so the next Play
// waits anew.

#include <cstdint>
#include <string>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "game/core/pools/i_on_defeat.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/core/updater/updater.h"
#include "game/presentation/audio/sonavix_property_attribute.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

class SoundPlayerSlow : public engine::Behaviour, public IExec, public IOnDefeat {
  AERIE_COMPONENT(SoundPlayerSlow, engine::Behaviour)

 public:
  enum LoadState : int32_t {
    NONE = 0,
    NOMA = 1,            // no middleware yet
    GROUPNOTLOADED = 2,  // the middleware exists, the group is still loading
    LOADED = 3,          // never set
  };

  static void Describe(engine::TypeBuilder<SoundPlayerSlow>& t);

  void Play();
  void Stop();
  // True once the middleware has reported the group fully loaded (then cached).
  bool FullyLoaded();
  void Execute() override { Play(); }
  void OnDefeated() override { Stop(); }

  bool followTransform = false;
  engine::Ref<engine::Transform> target;
  bool stoppable = false;
  std::string group;  // SonavixPropertyAttribute
  bool waitForLoad = false;

  LoadState loadState = NONE;
  Updater::UpdateHandle waitForLoadUpdateHandle;
  platform::audio_middleware::PlaySoundResult playSoundResult;
  bool wasFullyLoaded = false;

 protected:
  void OnDestroy() override;

 private:
  // Plays once, at or following the target, keeping the result when stoppable.
  void PlayNow();
  void WaitForLoadUpdate();
  void RemoveWait();
};

}  // namespace game
