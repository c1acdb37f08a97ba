/*
 * A single lazily made tracker samples the main camera's roll from an update callback and passes
 * the roll and its change to the listed corrections. Components join the list on enable and leave
 * it on disable. Each correction copies its system's particles into one static buffer, turns them
 * there and writes them back before the next correction uses the same buffer.
 */
#include "game/presentation/post_process/hmd_roll_tracker.h"

#include <memory>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"

namespace game {

namespace {
// The pointer lives inside a function so that it is constructed on first use, whatever the order
// in which static objects are initialised.
std::unique_ptr<HMDRollTracker>& Tracker() {
  static std::unique_ptr<HMDRollTracker> tracker;
  return tracker;
}
// Exists for its initialiser, which registers the hook during static initialisation.
const int resetHook = engine::World::AddResetHook([] { HMDRollTracker::ResetForTests(); });
}  // namespace

HMDRollTracker& HMDRollTracker::instance() {
  std::unique_ptr<HMDRollTracker>& t = Tracker();
  if (!t) t.reset(new HMDRollTracker());
  // The dispatcher may not have existed when the tracker was made.
  if (!t->handle_.IsValid()) t->Register();
  return *t;
}

HMDRollTracker* HMDRollTracker::existing() { return Tracker().get(); }

void HMDRollTracker::ResetForTests() { Tracker().reset(); }

HMDRollTracker::HMDRollTracker() = default;

HMDRollTracker::~HMDRollTracker() {
  // The callback captures `this`, so it must be removed before the tracker goes; the reference is
  // tested because the dispatcher may have gone first.
  if (handle_.IsValid() && updater_) updater_->RemoveUpdate(handle_);
}

void HMDRollTracker::Register() {
  Updater* u = Updater::instance();
  // Leaves the handle invalid, which makes the next instance() call try again.
  if (u == nullptr) return;
  updater_ = u;
  handle_ = u->AddUpdate([this] { Update(); });
}

void HMDRollTracker::AddCorrection(ParticleSystemHMDRollCorrection* correction) {
  rollCorrections.push_back(correction);
}

void HMDRollTracker::RemoveCorrection(ParticleSystemHMDRollCorrection* correction) {
  for (std::size_t i = 0; i < rollCorrections.size(); ++i) {
    if (rollCorrections[i] != correction) continue;
    // The order of the list is not kept, and when an entry occurs twice one call removes just the
    // first.
    rollCorrections[i] = rollCorrections.back();
    rollCorrections.pop_back();
    return;
  }
}

void HMDRollTracker::Update() {
  if (engine::Camera* cam = engine::Camera::main()) {
    roll = cam->transform()->rotation().eulerAngles().z;
    // A plain difference, not wrapped: turning from 30 to -5 degrees reads as 355 and gives 325,
    // which as a rotation equals -35.
    rollOffset = roll - lastRoll;
    lastRoll = roll;
  } else {
    roll = 0.0f;
    // `lastRoll` is left as it was, so when a main camera returns the first change is measured
    // from the last roll seen.
    rollOffset = 0.0f;
  }
  // Index access: a correction may leave the list while the others run.
  for (std::size_t i = 0; i < rollCorrections.size(); ++i) rollCorrections[i]->CorrectRoll(rollOffset, roll);
}

void ParticleSystemHMDRollCorrection::Describe(engine::TypeBuilder<ParticleSystemHMDRollCorrection>& t) {
  t.Field("correctInitialRotation", &ParticleSystemHMDRollCorrection::correctInitialRotation);
}

std::array<engine::ParticleSystem::Particle, ParticleSystemHMDRollCorrection::kBufferSize>&
ParticleSystemHMDRollCorrection::_particles() {
  static std::array<engine::ParticleSystem::Particle, kBufferSize> buffer;
  return buffer;
}

void ParticleSystemHMDRollCorrection::Awake() {
  _ps = gameObject()->GetComponent<engine::ParticleSystem>();
  if (!_ps) {
    engine::Debug::LogError("ParticleSystemHMDRollCorrection: no particle system on this object; nothing is corrected",
                            gameObject());
    // The component can still register with the tracker; CorrectRoll returns early for it.
    return;
  }
  if (_ps->maxParticles > kBufferSize) {
    // Writing back a partial read would drop the particles past the buffer.
    engine::Debug::LogWarningFormat(
        "ParticleSystemHMDRollCorrection on '{}': maxParticles {} is more than the {} it can "
        "turn; limited to {}",
        gameObject()->name(), _ps->maxParticles, kBufferSize, kBufferSize);
    _ps->maxParticles = kBufferSize;
  }
}

void ParticleSystemHMDRollCorrection::OnEnable() { HMDRollTracker::instance().AddCorrection(this); }

void ParticleSystemHMDRollCorrection::OnDisable() {
  // Uses existing() because instance() would make a new tracker during teardown.
  if (HMDRollTracker* t = HMDRollTracker::existing()) t->RemoveCorrection(this);
}

void ParticleSystemHMDRollCorrection::CorrectRoll(float rollOffset, float roll) {
  if (!_ps) return;
  auto& buffer = _particles();
  const int count = _ps->GetParticles(buffer);
  const float frame = engine::Time::deltaTime();
  for (int i = 0; i < count; ++i) {
    engine::ParticleSystem::Particle& p = buffer[static_cast<std::size_t>(i)];
    float added = rollOffset;
    // The age is the lifetime used up so far. With a start of 5 s and 5 s remaining it is 0, so
    // the particle counts as newborn; with 4 s remaining it is 1 s, longer than an ordinary frame,
    // and it takes the change alone.
    if (correctInitialRotation && p.startLifetime - p.remainingLifetime <= frame) added = roll;
    p.SetRotation(p.rotation() + added);
  }
  // The span covers the whole buffer, so `count` is what keeps leftovers of another system from
  // being written.
  _ps->SetParticles(std::span<const engine::ParticleSystem::Particle>(buffer.data(), buffer.size()), count);
}

}  // namespace game
