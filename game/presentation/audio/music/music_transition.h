#pragma once
// MusicTransition: a scene trigger that changes the music's configuration. It runs when
// executed, when the object it is wired to is defeated, or from a timer. Optional objective
// conditions gate it, and with `oneTimeOnly` it runs once. A transition that finds no music
// manager or no middleware yet tries again every frame until both exist.

#include "engine/object/behaviour.h"
#include "game/core/pools/i_on_defeat.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/core/timers/timer_manager.h"
#include "game/presentation/audio/music/music_manager.h"

namespace game {

class ObjectiveDefinition;

class MusicTransition : public engine::Behaviour, public IExec, public IOnDefeat, public TimerManager::ITimerAction {
  AERIE_COMPONENT(MusicTransition, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<MusicTransition>& t);

  void DoTransition();

  void Execute() override { DoTransition(); }
  void OnDefeated() override { DoTransition(); }
  void OnTimer() override { DoTransition(); }

  // Authored.
  bool useDefaultWalkingConfig = false;
  engine::Ref<MusicConfig> newConfig;
  MusicManager::ConfigChangeType configChangeType = MusicManager::ConfigChangeType::IMMEDIATE;
  float stopAndWaitTime = 0.0f;
  bool skipIntro = false;
  bool oneTimeOnly = false;
  // Set by code: the objective definitions are not scene assets yet.
  const ObjectiveDefinition* requireObjectiveComplete = nullptr;
  const ObjectiveDefinition* requireObjectiveIncomplete = nullptr;

  // Run time: a one-time transition that has run.
  bool doNotAllow = false;
};

}  // namespace game
