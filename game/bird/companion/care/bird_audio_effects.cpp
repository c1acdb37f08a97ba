/*
 * Drives the bird's sounds from a self-renewing timer and from direct calls. Enabling draws a
 * burst count, arms the timer and starts the breathing; each timer step sets the mixer sends,
 * voices a call and arms the next step, until disabling removes the timer. Commanded and random
 * calls share one path, which checks suppression before any effect, while the wing sounds skip
 * that check. The audio manager and the pools are looked up at each use, so a missing one drops
 * its own sound or effect and the rest goes on.
 */
#include "game/bird/companion/care/bird_audio_effects.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/object/game_object.h"
#include "engine/render/particle_system.h"
#include "game/bird/companion/care/suppress_bird_sound.h"
#include "game/core/pools/prefab_pools.h"
#include "game/presentation/audio/audio_manager.h"

namespace game {

namespace {
constexpr const char* kBreathingSound = "bird_breathing";
constexpr const char* kWingFlapSound = "wing_flap_close";
constexpr const char* kWingRustleSound = "wing_rustle_close";
constexpr const char* kShoutTrigger = "shout";
}  // namespace

void BirdAudioEffects::Describe(engine::TypeBuilder<BirdAudioEffects>& t) {
  t.Field("eagleMixerEchoSendValueVariable", &BirdAudioEffects::eagleMixerEchoSendValueVariable);
  t.Field("eagleMixerNormalSendValueVariable", &BirdAudioEffects::eagleMixerNormalSendValueVariable);
  t.Field("audioFarDistance", &BirdAudioEffects::audioFarDistance);
  t.Field("anim", &BirdAudioEffects::anim);
  t.Field("breathingSoundLocation", &BirdAudioEffects::breathingSoundLocation);
  t.Field("birdCall", &BirdAudioEffects::birdCall);
  t.Field("birdCryTarget", &BirdAudioEffects::birdCryTarget);
  t.Field("birdCryPrefab", &BirdAudioEffects::birdCryPrefab);
  t.Field("randomCallFrequencyMultiplier", &BirdAudioEffects::randomCallFrequencyMultiplier);
}

void BirdAudioEffects::Awake() {
  // A far distance of zero or less would divide the send cross-fade by zero (or turn it
  // round); such a bird always sounds far.
  if (!(audioFarDistance > 0.0f)) {
    // The negated comparison also lands here for a NaN distance, which a plain "<= 0" test would
    // let through.
    farDistanceRefused_ = true;
    engine::Debug::LogError(
        fmt::format("BirdAudioEffects '{}': audioFarDistance {} must be above 0; every listener counts as far",
                    gameObject()->name(), audioFarDistance),
        this);
  }
}

void BirdAudioEffects::OnEnable() {
  // Made once and kept, so that disabling removes the timer with the same callback that armed it.
  if (!RandomBirdCallsAction) RandomBirdCallsAction = TimerManager::Callback(this, &BirdAudioEffects::RandomBirdCalls);
  callNum = engine::Random::Range(0, kMaxBurstCalls + 1);
  StartCallTimer(kBurstSpacing);
  PlayFollowing(kBreathingSound, breathingSoundLocation.Get(), 1.0f);
}

void BirdAudioEffects::OnDisable() {
  if (AudioManager* audio = AudioManager::instance()) {
    // The loop is stopped by the transform it was started on, so the breathing location must stay
    // the same while the bird is enabled.
    if (engine::Transform* at = breathingSoundLocation.Get()) audio->StopSoundGroupOfTransform(at, kBreathingSound);
  }
  TimerManager::RemoveTimer(RandomBirdCallsAction);
}

void BirdAudioEffects::PlayBirdVoice(const std::string& sound, bool /*overrideHeldObjectBlock*/) {
  if (SuppressBirdSound::IsSuppressed() || sound.empty()) return;
  if (hooks.flashBirdLocator != nullptr) hooks.flashBirdLocator();
  PlayFollowing(sound, transform(), 1.0f);
  // An unfilled hook counts as an empty beak. Carrying holds back just the trigger; the sound, the
  // cry and the history entry still follow.
  const bool carrying = hooks.birdCarriesObject != nullptr && hooks.birdCarriesObject();
  if (!carrying) {
    if (engine::Animator* animator = anim.Get()) animator->SetTrigger(kShoutTrigger);
  }
  ShowCry();
  Remember(sound);
}

void BirdAudioEffects::PlaySoundNoMouthMovement(const std::string& sound) {
  if (SuppressBirdSound::IsSuppressed()) return;
  PlayFollowing(sound, transform(), 1.0f);
}

void BirdAudioEffects::PlayWingFlapSound(float volume) { PlayFollowing(kWingFlapSound, transform(), volume); }

void BirdAudioEffects::PlayWingRustleSound(float volume) { PlayFollowing(kWingRustleSound, transform(), volume); }

// The two levels mirror each other and add up to -80 dB. With a far distance of 50, a listener at
// 25 gives d = 0.5 and -40 dB on both sends; at 500, d is clamped to 1, giving normal -80 and echo
// 0.
BirdAudioEffects::SendLevels BirdAudioEffects::SendsForDistance(float distance) const {
  const float d = farDistanceRefused_ ? 1.0f : engine::Mathf::Clamp01(distance / audioFarDistance);
  SendLevels levels;
  levels.normal = engine::Mathf::Clamp(kSilentSend * d, kSilentSend, 0.0f);
  levels.echo = engine::Mathf::Clamp(kSilentSend - kSilentSend * d, kSilentSend, 0.0f);
  return levels;
}

void BirdAudioEffects::RandomBirdCalls() {
  if (AudioManager* audio = AudioManager::instance()) {
    // The sends are set before the call so that it is heard with the mix for the present distance.
    // Without a listener they keep their last values and the call is still made.
    if (engine::AudioListener* listener = audio->CurrentAudioListener()) {
      const float distance = (listener->transform()->position() - transform()->position()).magnitude();
      const SendLevels levels = SendsForDistance(distance);
      audio->SetGlobalMixerFloat(eagleMixerNormalSendValueVariable, levels.normal);
      audio->SetGlobalMixerFloat(eagleMixerEchoSendValueVariable, levels.echo);
    }
  }
  PlayBirdVoice(birdCall, false);
  // Counts down to -1, so a draw of 2 gives three calls: 2 to 1 and 1 to 0 each arm the short
  // wait, then 0 to -1 draws a new burst and arms the long one. A suppressed call counts as well,
  // which keeps the timer running until the voice returns.
  --callNum;
  if (callNum >= 0) {
    StartCallTimer(kBurstCallSpacing);
  } else {
    callNum = engine::Random::Range(0, kMaxBurstCalls + 1);
    StartCallTimer(kBurstSpacing);
  }
}

// The wait is a random share of the longest wait divided by the multiplier. At 0.4 that is up to 2
// / 0.4 = 5 s within a burst and 10 / 0.4 = 25 s between bursts; a larger multiplier makes calls
// more frequent.
void BirdAudioEffects::StartCallTimer(float longestWait) {
  TimerManager::AddTimer(engine::Random::value() * (longestWait / randomCallFrequencyMultiplier), RandomBirdCallsAction,
                         this);
}

void BirdAudioEffects::PlayFollowing(const std::string& sound, engine::Transform* at, float volume) {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound3DFollowTransformAndForget(sound, at, volume);
}

void BirdAudioEffects::ShowCry() {
  // The reference outlives the showing, so a cry that has gone back to its pool must not be
  // replayed through it. One still out is restarted and its return put off by a full lifetime, so
  // quick calls don't take a second instance.
  if (PooledPrefab* cry = birdCryInstance.Get(); cry != nullptr && !cry->IsInPool) {
    if (auto* particles = cry->GetComponent<engine::ParticleSystem>()) particles->Play();
    cry->SetReturnTimer(cry->lifetime);
    return;
  }
  PooledPrefab* prefab = birdCryPrefab.Get();
  PrefabPools* pools = PrefabPools::instance();
  if (prefab == nullptr || pools == nullptr) return;
  engine::Transform* parent = birdCryTarget ? birdCryTarget.Get() : transform();
  PooledPrefab* taken = pools->GetInstance(prefab, parent, true, false);
  if (taken == nullptr) return;
  // Puts the cry at its parent's origin, whatever offset the instance came with.
  taken->transform()->SetLocalPosition(engine::Vector3::zero);
  birdCryInstance = taken;
}

void BirdAudioEffects::Remember(const std::string& sound) {
  // Dropping the oldest entry before adding keeps the list at 32 at most.
  if (played.size() >= kPlayedHistory) played.erase(played.begin());
  played.push_back(sound);
}

}  // namespace game
