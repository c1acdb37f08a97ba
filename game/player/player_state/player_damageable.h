#pragma once
// PlayerDamageable: the player's health, one value from 0 to 1 that enemies, mines and scripted
// hazards reduce and that regenerates after a pause. Low health blacks out the view, each hit
// flashes a darker flinch and may play a pain voice, and game time slows near death; at 0 the
// player dies, the screen goes black and four seconds of real time later the player respawns at
// full health. Health containers make every hit smaller (0.9 to the power of their number);
// their number is the only saved value.
//
// A plain object reached through instance(), created on first use and living for the run. Its
// per-frame step is registered with the per-frame dispatcher when one exists; Step() is the
// same step for callers that drive it themselves.
//
// The services above the player (the slot's record, the screen fade, the music volume and 2D
// sounds) are reached through `services`, which the top module fills; unset entries do nothing.

#include <cstdint>
#include <functional>
#include <memory>  // before the callback list, which uses std::shared_ptr
#include <string>

#include "engine/events/callback_list.h"
#include "game/core/save/save_interfaces.h"
#include "game/core/timers/simple_timer.h"
#include "game/core/updater/updater.h"

namespace game {

class PlayerDamageable : public GameSave::IGameSaveMainObjectAuto, public GameSave::IGameSaveReload {
 public:
  // What the slot's record holds, under the type name "PlayerDamageable".
  struct SavedState {
    using ThisType = SavedState;
    static const engine::TypeInfo& StaticType() {
      static const engine::TypeInfo& info = engine::TypeInfo::Build<SavedState, void>("PlayerDamageable", 0);
      return info;
    }
    static void Describe(engine::TypeBuilder<SavedState>& t) {
      t.Field("numHealthContainers", &SavedState::numHealthContainers, GameSave::SaveElement);
    }
    int32_t numHealthContainers = 0;
  };

  struct Services {
    // Reads the saved container count of the current slot into `value`; false when the slot
    // has no record of the player's health.
    std::function<bool(int32_t& value)> loadContainers;
    // Registers the player's health with the save service (its record type, as save object
    // and as reload target).
    std::function<void(PlayerDamageable&)> registerSave;
    // The opacity of the player's black screen-fade entry.
    std::function<void(float opacity)> setFadeOpacity;
    // The music's extra volume scale.
    std::function<void(float scale)> setMusicScale;
    // Plays a 2D sound.
    std::function<void(const char* sound)> play2D;
  };
  static inline Services services;

  // The bytes of the GUID "fe33228d-eb3d-4568-9145-80c09d286f4e", in the order content GUIDs
  // are written.
  static const Guid guid;
  static constexpr const char* kGuidText = "fe33228d-eb3d-4568-9145-80c09d286f4e";

  static constexpr float regenRate = 0.5f;
  static constexpr float regenWait = 2.0f;
  static constexpr float resistancePerContainer = 0.1f;
  static constexpr float minHealthTimescale = 0.6f;
  static constexpr float startTimescaleHealthPercent = 0.3f;
  static constexpr float maxFadePerSecond = 5.0f;
  static constexpr float respawnDelay = 4.0f;
  static constexpr float painReactionDelay = 0.1f;
  static constexpr const char* kDeathSound = "ui_objective_death";
  static constexpr const char* kPainVoice = "vo_yzu_pain";

  static PlayerDamageable& instance();

  // Once: loads the container count, registers with the save service, computes the factor.
  void Init();
  void ReduceHealth(float amount, bool silently);
  // Never takes health below `min` (when min > 0).
  void ReduceHealthWithMin(float amount, float min, bool silently);
  // seconds 0 kills at once; otherwise health drains at 1/seconds per second.
  void KillPlayer(float seconds, bool silently, bool setScaleMusic);
  // Ignored while dead; clamped to 0..1.
  void SetHealth(float amount);
  // Ends death and a timed kill, health 1, raises OnRespawn.
  void RespawnNow();
  void AddHealthContainer();
  void UpdateResistance();
  // Re-reads the container count (0 when the slot has no record).
  void Reload() override;
  // The save record: its fixed GUID and the container count as it is now.
  Guid guidBytes() const override { return guid; }
  std::string guidBase64() const override { return guidText; }
  void setGuidBase64(const std::string& text) override { guidText = text; }
  GameSave::SaveTarget saveTarget() override;

  // The per-frame step: pain reaction due, death and respawn, drain or regeneration, fade,
  // music scale and the game-time modifier.
  void Step(float deltaTime);

  float CurrentHealth() const { return currentHealth; }
  int NumHealthContainers() const { return numHealthContainers; }
  bool dead() const { return dead_; }
  // The black-out opacity this object asks for.
  float FadeOpacity() const { return fadeOpacity; }
  // The game-time modifier this object holds (1 when none is listed).
  float TimeModifier() const;

  // A fresh player: full health, no containers, nothing pending (the World's reset).
  void Reset();

  engine::CallbackList<> OnHealthEmpty;
  engine::CallbackList<> OnRespawn;

  float currentHealth = 1.0f;
  int32_t numHealthContainers = 0;
  float currentDamageMult = 1.0f;
  float regenTime = 0.0f;
  float killPlayerHealthDrain = 0.0f;
  bool killingSilently = false;
  bool scaleMusic = false;
  bool flinch = false;
  bool healthDirty = false;
  bool initialized = false;
  float fadeOpacity = 0.0f;

  SimpleTimerReal respawnTimer;
  SimpleTimer exertDelay;
  SimpleTimerReal exertBuffer;
  SimpleTimerReal exertLowBuffer;
  // The delayed pain reaction, due 0.1 s of game time after a voiced hit.
  SimpleTimer painReactionTimer;

 private:
  PlayerDamageable();
  void EnsureRegistered();
  void DelayedPainReaction();
  void UpdateTimescale(float h);
  void ApplyNumHealthContainers(int32_t value);

  bool dead_ = false;
  SavedState saved;
  std::string guidText;
  Updater::UpdateHandle updateHandle;
};

}  // namespace game
