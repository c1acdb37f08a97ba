#pragma once
// EmissiveAnimator: plays named emissive-colour animations on a set of renderers (turrets and
// spawners light up with it). Each frame the current animation's gradient colour is written as
// `propertyName` into every renderer's property block; a finished animation that does not loop
// shows its last colour and switches the component off on the next frame.
//
//   animator->Play("charge");  // or Play(index); scene events call "Play" with the name
//
//   - type: EmissiveAnimator
//     fields:
//       renderers: [{ref: 7, component: Renderer}]
//       animations:
//         - name: glow
//           gradient: {colorKeys: [{color: [0, 0, 0], time: 0}, {color: [1, 0.6, 0.2], time: 1}]}
//           duration: 2
//           loop: true

#include <string>
#include <vector>

#include "engine/math/gradient.h"
#include "engine/object/behaviour.h"
#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"

namespace game {

class EmissiveAnimator : public engine::Behaviour {
  AERIE_COMPONENT(EmissiveAnimator, engine::Behaviour)

 public:
  struct EmissiveAnimation {
    AERIE_STRUCT(EmissiveAnimation)
    static void Describe(engine::TypeBuilder<EmissiveAnimation>& t) {
      t.Field("name", &EmissiveAnimation::name);
      t.Field("gradient", &EmissiveAnimation::gradient);
      t.Field("duration", &EmissiveAnimation::duration);
      t.Field("randomStart", &EmissiveAnimation::randomStart);
      t.Field("loop", &EmissiveAnimation::loop);
    }

    std::string name;
    engine::Gradient gradient;
    float duration = 1.0f;  // seconds; 0 or less is logged and shows the last colour
    bool randomStart = false;
    bool loop = false;
  };

  static void Describe(engine::TypeBuilder<EmissiveAnimator>& t);

  // Plays the animation at `index`; an index outside the list switches the component off.
  void Play(int index);
  // Plays the first animation of that name; an unknown name switches the component off.
  void Play(const std::string& name);

  std::vector<engine::Ref<engine::Renderer>> renderers;
  std::string propertyName = "_EmissionColor";
  std::vector<EmissiveAnimation> animations;
  int currentAnimIndex = -1;
  float currentTime = 0.0f;  // 0 to 1 through the animation

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  int propertyId_ = 0;
  engine::MaterialPropertyBlock block_;
  int reportedDuration_ = -1;  // the animation whose bad duration was last logged
};

}  // namespace game
