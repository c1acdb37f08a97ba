#pragma once
// PlayerAutoDamage: lets scene wiring hurt or kill the player. DamagePlayer never takes the
// health below `minHealth`; executing the component kills the player over `execKillDuration`
// seconds (at once for 0).

#include "engine/object/behaviour.h"
#include "game/core/scene_wiring/i_exec.h"
#include "game/player/player_state/player_damageable.h"

namespace game {

class PlayerAutoDamage : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(PlayerAutoDamage, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<PlayerAutoDamage>& t) {
    t.Field("silently", &PlayerAutoDamage::silently);
    t.Field("minHealth", &PlayerAutoDamage::minHealth);
    t.Field("setScaleMusic", &PlayerAutoDamage::setScaleMusic);
    t.Field("execKillDuration", &PlayerAutoDamage::execKillDuration);
    t.Method("DamagePlayer", &PlayerAutoDamage::DamagePlayer);
    t.Method("KillPlayer", &PlayerAutoDamage::KillPlayer);
  }

  void DamagePlayer(float percent) { PlayerDamageable::instance().ReduceHealthWithMin(percent, minHealth, silently); }
  void KillPlayer(float seconds) { PlayerDamageable::instance().KillPlayer(seconds, silently, setScaleMusic); }
  void Execute() override { KillPlayer(execKillDuration); }

  bool silently = false;
  float minHealth = 0.0f;
  bool setScaleMusic = false;
  float execKillDuration = 1.0f;
};

}  // namespace game
