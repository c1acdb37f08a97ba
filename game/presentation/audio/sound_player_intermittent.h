#pragma once
// SoundPlayerIntermittent: a sound repeated at random intervals (birdsong, creaks), played
// following the object's transform. Its routine waits between `minTime` and `maxTime` seconds
// of game time before each play and ends once the component is no longer active and enabled;
// with no sound group it goes on checking every 0.1 s and plays nothing.

#include <memory>
#include <string>

#include "engine/object/behaviour.h"
#include "engine/routine/routine.h"
#include "game/presentation/audio/sonavix_property_attribute.h"
#include "platform/services/safe_coroutine.h"

namespace game {

class SoundPlayerIntermittent : public engine::Behaviour {
  AERIE_COMPONENT(SoundPlayerIntermittent, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<SoundPlayerIntermittent>& t);

  // Refused with a warning while the component is not active and enabled; otherwise restarts
  // the routine.
  void Play();
  // Stops every voice of the group, wherever it plays, and the routine.
  void Stop();
  // Stops the routine only.
  void StopSafeCoroutine();

  std::string soundGroup;  // SonavixPropertyAttribute
  float volumePercentage = 1.0f;
  std::string variationName;
  bool autoStart = true;
  float minTime = 1.0f;
  float maxTime = 5.0f;
  bool isPlaying = false;
  std::shared_ptr<platform::services::SafeCoroutine> coroutine;

  static constexpr float kEmptyGroupWait = 0.1f;

 protected:
  void Start() override;

 private:
  engine::Routine PlayRoutine();
};

}  // namespace game
