#pragma once
// The service start-up of the persistent scene "startup": when its components first run it
// initialises the game's services in one fixed order, once per run of the game. Its destruction
// ends the story loader thread and frees the native buffers of the raycast services.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/object/behaviour.h"
#include "game/core/options/option_definitions.h"

namespace game {

class ExtraStartup : public engine::Behaviour {
  AERIE_COMPONENT(ExtraStartup, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<ExtraStartup>& t);

  // The saved classes whose member tables are built before their objects load, in this order.
  // A class that is not registered (its subsystem is not built yet) is skipped.
  static const std::vector<std::string>& SavedClassTypeNames();

  engine::Ref<OptionDefinitions> options;
  engine::Ref<engine::AudioMixer> mixer;
  std::vector<engine::Ref<engine::Object>> extraReferences;

  static inline bool hasRun = false;

  // Initialises the animation-event sounds in its place in the order; the game's top module
  // fills it (the audio is built above the core). Left empty, that step is skipped.
  static inline std::function<void()> initAnimEventAudio;
  // Makes the headset-roll tracker in its place in the order; filled by the top module (the
  // tracker is built above the core). Left empty, that step is skipped.
  static inline std::function<void()> initRollTracker;
  // Makes the environment-lighting manager early; filled by the top module (the lighting is
  // built above the core). Left empty, that step is skipped.
  static inline std::function<void()> initEnvironmentLighting;
  // The manager of the pickups that return to a hand from the ground (the items subsystem).
  static inline std::function<void()> initAutoPickup;
  // Puts the bird's sonar sweep on the update list; filled by the top module (the sonar is
  // built with the bird, above the core). Left empty, that step is skipped.
  static inline std::function<void()> initSonar;
  // Loads the player's health containers and registers the player's health with the save
  // service; filled by the top module (the player's state is built above the core).
  static inline std::function<void()> initPlayerHealth;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void RunStartup();
  bool ran_ = false;
};

}  // namespace game
