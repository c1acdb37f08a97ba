#pragma once
// BirdAudioEffects: the bird's voice, on its body. It plays the bird's calls (when the brain
// commands them, and in bursts at random intervals on its own), a breathing loop while the
// bird is enabled and the wing sounds of its animation events; a call opens the beak with the
// "shout" trigger, shows a pooled cry effect and flashes the bird locator. Before each random
// call the near ("normal") and far ("echo") mixer sends are cross-faded by the listener's
// distance, so that a distant bird sounds echoing. Everything plays through the AudioManager;
// the calls are silent while SuppressBirdSound holds a suppressor.
//
//   - type: BirdAudioEffects
//     fields: {audioFarDistance: 60, anim: {ref: 2, component: Animator}, birdCall: bird_call,
//              breathingSoundLocation: {ref: 3}, birdCryPrefab: {template: BirdCry}}

#include <cstddef>
#include <memory>  // before the delegate header, which uses std::shared_ptr
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/timers/timer_manager.h"

namespace game {

class BirdAudioEffects : public engine::Behaviour {
  AERIE_COMPONENT(BirdAudioEffects, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BirdAudioEffects>& t);

  // The mixer floats of the two sends, in decibels.
  static constexpr float kSilentSend = -80.0f;
  // Calls in a burst are drawn from 0..kMaxBurstCalls (one more call than the number drawn).
  static constexpr int kMaxBurstCalls = 4;
  // Before the multiplier: the longest wait between calls of a burst and between bursts.
  static constexpr float kBurstCallSpacing = 2.0f;
  static constexpr float kBurstSpacing = 10.0f;
  // How many of the latest calls `played` keeps.
  static constexpr size_t kPlayedHistory = 32;

  // A call with beak movement, cry effect and locator flash; nothing while the voice is
  // suppressed or for an empty sound key. The flag changes nothing that is played.
  void PlayBirdVoice(const std::string& sound, bool overrideHeldObjectBlock = false);
  // A bird sound without beak or cry effect (the cry of a pulled needle); nothing while
  // suppressed.
  void PlaySoundNoMouthMovement(const std::string& sound);
  // Animation events; the wing sounds are never suppressed.
  void PlayWingFlapSound(float volume);
  void PlayWingRustleSound(float volume);
  // The timer step of the random calls: sets the sends, calls, and waits for the next call.
  void RandomBirdCalls();

  // The near and far send levels (dB) for a listener `distance` metres from the bird.
  struct SendLevels {
    float normal = 0.0f;
    float echo = kSilentSend;
  };
  SendLevels SendsForDistance(float distance) const;

  std::string eagleMixerEchoSendValueVariable = "eagleEchoSendValue";
  std::string eagleMixerNormalSendValueVariable = "eagleNormalSendValue";
  // The listener distance at which the bird counts as fully far. Zero or less is refused at
  // creation: every listener then counts as far.
  float audioFarDistance = 50.0f;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Transform> breathingSoundLocation;
  std::string birdCall;
  engine::Ref<engine::Transform> birdCryTarget;
  engine::Ref<PooledPrefab> birdCryPrefab;
  float randomCallFrequencyMultiplier = 0.4f;

  // Run-time state.
  TimerManager::Callback RandomBirdCallsAction;
  engine::Ref<PooledPrefab> birdCryInstance;
  int callNum = 0;
  // The sound keys of the latest calls voiced with the beak, oldest first (the main job's
  // report and the tests read them).
  std::vector<std::string> played;

  // What the voice asks of the subsystems above it: the top module fills these at start-up;
  // unfilled, the bird counts as carrying nothing and the locator does not flash.
  struct Hooks {
    // The current bird carries an object (its beak is full: no "shout").
    bool (*birdCarriesObject)();
    // A call flashes the bird locator.
    void (*flashBirdLocator)();
  };
  static inline Hooks hooks{};

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlayFollowing(const std::string& sound, engine::Transform* at, float volume);
  void ShowCry();
  void StartCallTimer(float longestWait);
  void Remember(const std::string& sound);

  // Set at creation when `audioFarDistance` is unusable.
  bool farDistanceRefused_ = false;
};

}  // namespace game
