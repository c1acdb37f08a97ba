#pragma once
// PostProcessLayer: post-processing on a camera. It takes the volumes on the layers of
// `volumeLayer` into account, weighted by where `volumeTrigger` (the camera's own transform
// when unset) stands. Switching the component off renders the camera without
// post-processing. Nothing is rendered; the settings are recorded.
//
//   - type: PostProcessLayer
//     fields: {volumeLayer: 256}

#include <cstdint>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"

namespace engine {

class PostProcessLayer final : public Behaviour {
  AERIE_COMPONENT(PostProcessLayer, Behaviour)
 public:
  static void Describe(TypeBuilder<PostProcessLayer>& t);

  int32_t volumeLayer() const { return volumeLayer_; }
  void SetVolumeLayer(int32_t mask) { volumeLayer_ = mask; }
  // The trigger set, or this component's own transform when none is.
  Transform* volumeTrigger() const;
  void SetVolumeTrigger(Transform* trigger) { volumeTrigger_ = trigger; }

 private:
  int32_t volumeLayer_ = 0;
  Ref<Transform> volumeTrigger_;
};

}  // namespace engine
