#pragma once
// PlayerHandTriggerPump: the handle of a water pump, gripped like a pickup, that doubles as a
// save station. With motion controllers the player grips the handle and moves it up and
// down; with a gamepad a press runs the handle through a stroke by itself. A complete stroke
// (up to the top, then back down to the bottom) lets the water flow, raises OnPumpComplete
// and saves the game, at most once per minSaveInterval.
//
// The handle position runs from 0 (bottom) to 1 (top) and drives the animator float
// "handleupdown". The frame work is a dispatcher callback, registered only while the handle
// moves.
//
// With two hands on the handle its displacement is their average, each hand measured from
// where it gripped. Every term of that average is divided by the number of hands gripping
// when the pass began, so a hand that lets go within the pass does not weigh twice in it (a
// one-frame jump that could finish a stroke that was never made).
//
// A pump whose requiredDelta or gamepadPumpSpeed is 0 or less is logged (when it wakes, or
// when first used after a change) and does nothing.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/events/scene_event.h"
#include "engine/math/vector3.h"
#include "engine/object/game_object.h"
#include "engine/render/particle_system.h"
#include "game/core/timers/timer_manager.h"
#include "game/core/updater/updater.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"
#include "platform/audio_middleware/sonavix_audio.h"

namespace game {

class LandedInteractionAnimate;
class PlayerSpawnPoint;
class SoundPlayer;

class PlayerHandTriggerPump : public PlayerHandTrigger, public TimerManager::ITimerAction {
  AERIE_COMPONENT(PlayerHandTriggerPump, PlayerHandTrigger)

 public:
  // The end the handle reached last.
  enum class PumpState : int32_t { LAST_AT_BOTTOM = 0, LAST_AT_TOP = 1 };

  static void Describe(engine::TypeBuilder<PlayerHandTriggerPump>& t);

  PlayerHandTriggerPump();

  // SAVE once the handle is up (the next stroke down saves) and always with a gamepad.
  ControlHintVerbs ControlHintVerb() const override;
  // The handle is gripped, not pressed with the world-interact button.
  void CheckInput(HandInteraction* h, HandHandlerBase* handler) override;
  void OnHandPressed(PlayerToolHand* pth) override;
  bool OnHandReleased(PlayerToolHand* pth) override;
  void OnHandPressRelease(PlayerToolHand* pth) override;
  using PlayerHandTrigger::OnHandPressed;
  using PlayerHandTrigger::OnHandReleased;
  // The water plane's fill animation has played out: its animator is switched off.
  void OnTimer() override;

  // The end the handle reached last; at a change to LAST_AT_BOTTOM a stroke is complete.
  void SetState(PumpState s);
  // The per-frame work while the handle moves.
  void OnUpdateAction();
  bool UpdateRegistered() const { return updateHandle.IsValid(); }
  // False for a pump with a non-positive requiredDelta or gamepadPumpSpeed (logged the first
  // time it is found); such a pump ignores every hand.
  bool Configured() const;

  // ---- Scene-set ----
  engine::Ref<PlayerSpawnPoint> simpleLinkedSpawnPoint;
  engine::Ref<engine::Animator> anim;
  engine::Vector3 handMotionVector = engine::Vector3::up;
  float requiredDelta = 0.3f;
  float gamepadPumpSpeed = 2.0f;
  float minSaveInterval = 10.0f;
  engine::SceneEvent OnPumpComplete;
  float motionAutoCompleteFrac = 0.5f;
  std::string startDownSound;
  std::string downLoop;
  std::string startUpSound;
  std::string upLoop;
  float motionlessTime = 0.25f;
  float motionThreshold = 0.5f;
  engine::Ref<SoundPlayer> waterSound;
  engine::Ref<engine::GameObject> waterPlane;
  engine::Ref<engine::Animator> waterAnim;
  engine::Ref<engine::ParticleSystem> fountainSystem;
  engine::Ref<LandedInteractionAnimate> landedInteractionAnimate;

  // ---- Run time ----
  PumpState currentState = PumpState::LAST_AT_BOTTOM;
  float lastPumpPosition = 0.0f;
  float startPumpPosition = 0.0f;
  // Each gripping hand with its world position at the grip; a hand stands at most once.
  std::vector<std::pair<engine::Ref<PlayerToolHand>, engine::Vector3>> handStartPositions;
  bool gamepadPumping = false;
  Updater::UpdateHandle updateHandle;
  bool playingLoopSound = false;
  platform::audio_middleware::PlaySoundResult loopPlayResult;
  float lastMotionTime = 0.0f;
  float lastSaveTime = 0.0f;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool GamepadMode() const;
  void RegisterUpdate();
  void UnregisterUpdate();
  void SetHintShown(bool shown);
  void WriteHandle(float pos);
  void StartDownSounds();
  void StartUpSounds();
  void StartSounds(const std::string& start, const std::string& loop);
  void StopLoopSound();
  void WaterFlow();
  void AutoSave();
  void ShowHudMessage(const char* term);

  // The dispatcher's entry, made once.
  Updater::Callback onUpdateAction_;
  mutable bool reportedBadSetup_ = false;
};

}  // namespace game
