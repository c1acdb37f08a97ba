#pragma once
// Decorative props: a bobbing crow, a turning sky, a toilet that flushes on the fire button,
// and the empty marker of the Brushvale camera.

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"

namespace game {

// Bobs its object around `BaseHeight` and drives its animator at `SpeedAnimation`. The phase
// `H` grows by 0.01 radian each time more than `Pause` seconds have passed and restarts from 0
// once it passes 360 (a counter in radians wrapped as if it were degrees, as the prop was
// tuned; the bob just runs through many turns before the jump).
class Crow : public engine::Behaviour {
  AERIE_COMPONENT(Crow, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<Crow>& t);

  float BaseHeight = 17.29f;
  float SpeedAnimation = 0.9f;
  float H = 0.0f;
  float Pause = 1.0f;
  float LastTime = 0.0f;
  engine::Ref<engine::Animator> animator;  // its own object's when unset

 protected:
  void Awake() override;
  void Update() override;
};

// Turns its object about the world up axis by `smooth` degrees a second.
class SkyMove : public engine::Behaviour {
  AERIE_COMPONENT(SkyMove, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<SkyMove>& t);

  float smooth = 2.0f;
  float speed = 2.0f;  // authored on the sky objects but not used

 protected:
  void Update() override;
};

// Marks the camera of the Brushvale scenes; it has no fields and does nothing.
class BrushvaleCameraHelper : public engine::Behaviour {
  AERIE_COMPONENT(BrushvaleCameraHelper, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<BrushvaleCameraHelper>&) {}
};

// Flushes when the "Fire1" button goes down and no flush runs: the sound and the bowl's
// animation at once, the water restarted and its surface animated 0.25 s later, and the next
// flush allowed 5 s after that.
class FlushingToilet : public engine::Behaviour {
  AERIE_COMPONENT(FlushingToilet, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<FlushingToilet>& t);

  engine::Ref<engine::GameObject> ToiletWaterAnim;
  engine::Ref<engine::GameObject> ToiletWaterSurface;
  engine::Ref<engine::GameObject> Toilet;
  engine::Ref<engine::AudioSource> FlushAudio;
  int FlushDone = 0;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Flush();
  void RestartWater();
  void FlushEnded();
  static void PlayAnimation(engine::GameObject* go);

  bool flushing_ = false;
};

}  // namespace game
