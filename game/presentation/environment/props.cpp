/*
 * Animates decorative props. The crow and the sky move a little in each `Update`, while a flush is
 * a chain: `Update` calls `Flush`, which sets a timer for `RestartWater`, which sets one for
 * `FlushEnded`. The flag `flushing_` spans the whole chain and blocks a second flush.
 */
#include "game/presentation/environment/props.h"

#include <cmath>

#include "engine/input/input_manager.h"
#include "engine/loop/time.h"
#include "engine/math/vector3.h"
#include "engine/object/transform.h"
#include "game/core/timers/timer_manager.h"

namespace game {

// ---------------------------------------------------------------------------------------------
// Crow

void Crow::Describe(engine::TypeBuilder<Crow>& t) {
  t.Field("BaseHeight", &Crow::BaseHeight);
  t.Field("SpeedAnimation", &Crow::SpeedAnimation);
  t.Field("H", &Crow::H);
  t.Field("Pause", &Crow::Pause);
  t.Field("LastTime", &Crow::LastTime);
  t.Field("animator", &Crow::animator);
}

void Crow::Awake() {
  if (animator.Get() == nullptr) animator = GetComponent<engine::Animator>();
}

void Crow::Update() {
  if (engine::Animator* a = animator.Get()) a->SetSpeed(SpeedAnimation);
  const float now = engine::Time::time();
  // At most one step is taken per frame and missed time is not made up. With a pause of 1 s, a
  // full turn of 2 pi takes about 628 steps, over ten minutes.
  if (now - LastTime > Pause) {
    H += 0.01f;
    if (H > 360.0f) H = 0.0f;
    LastTime = now;
  }
  engine::Vector3 p = transform()->position();
  // The height stays within 0.1 of the base, 17.19 to 17.39 by default; x and z are left alone.
  p.y = BaseHeight + 0.1f * std::sin(H);
  transform()->SetPosition(p);
}

// ---------------------------------------------------------------------------------------------
// SkyMove

void SkyMove::Describe(engine::TypeBuilder<SkyMove>& t) {
  t.Field("smooth", &SkyMove::smooth);
  t.Field("speed", &SkyMove::speed);
}

void SkyMove::Update() { transform()->Rotate(engine::Vector3::up, smooth * engine::Time::deltaTime(), false); }

// ---------------------------------------------------------------------------------------------
// FlushingToilet

void FlushingToilet::Describe(engine::TypeBuilder<FlushingToilet>& t) {
  t.Field("ToiletWaterAnim", &FlushingToilet::ToiletWaterAnim);
  t.Field("ToiletWaterSurface", &FlushingToilet::ToiletWaterSurface);
  t.Field("Toilet", &FlushingToilet::Toilet);
  t.Field("FlushAudio", &FlushingToilet::FlushAudio);
  t.Field("FlushDone", &FlushingToilet::FlushDone);
}

void FlushingToilet::Start() {
  // Keeps the water hidden until the first flush switches it on.
  if (engine::GameObject* water = ToiletWaterAnim.Get()) water->SetActive(false);
}

void FlushingToilet::Update() {
  if (!flushing_ && engine::Input::GetButtonDown("Fire1")) Flush();
}

void FlushingToilet::PlayAnimation(engine::GameObject* go) {
  if (go == nullptr) return;
  if (engine::Animation* animation = go->GetComponent<engine::Animation>()) animation->Play();
}

void FlushingToilet::Flush() {
  // Cleared only by `FlushEnded`, 0.25 + 5 = 5.25 s later at the earliest.
  flushing_ = true;
  FlushDone = 1;
  if (engine::AudioSource* audio = FlushAudio.Get()) audio->Play();
  PlayAnimation(Toilet.Get());
  TimerManager::AddTimer(0.25f, TimerManager::Callback(this, &FlushingToilet::RestartWater), this);
}

void FlushingToilet::RestartWater() {
  if (engine::GameObject* water = ToiletWaterAnim.Get()) {
    // Switching off first makes the activation a real change from the second flush on, when the
    // water is already active.
    water->SetActive(false);
    water->SetActive(true);
  }
  PlayAnimation(ToiletWaterSurface.Get());
  TimerManager::AddTimer(5.0f, TimerManager::Callback(this, &FlushingToilet::FlushEnded), this);
}

void FlushingToilet::FlushEnded() {
  FlushDone = 0;
  flushing_ = false;
}

}  // namespace game
