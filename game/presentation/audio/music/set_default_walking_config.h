#pragma once
// SetDefaultWalkingConfig: a scene component that, when executed, tells the music manager
// which default walking configuration the story has reached.

#include "engine/object/behaviour.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/presentation/audio/music/music_manager.h"

namespace game {

class SetDefaultWalkingConfig : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(SetDefaultWalkingConfig, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<SetDefaultWalkingConfig>& t) {
    t.Field("newConfig", &SetDefaultWalkingConfig::newConfig);
    t.Field("incrementOnly", &SetDefaultWalkingConfig::incrementOnly);
  }

  void Execute() override { MusicManager::SetDefaultWalkingConfig(newConfig.Get(), incrementOnly); }

  engine::Ref<MusicConfig> newConfig;
  bool incrementOnly = false;
};

}  // namespace game
