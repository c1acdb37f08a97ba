/*
 * Registers the layer's fields and looks the trigger up on each call, so one destroyed since it
 * was set is no longer returned.
 */
#include "engine/render/post_process_layer.h"

namespace engine {

void PostProcessLayer::Describe(TypeBuilder<PostProcessLayer>& t) {
  t.Field("volumeLayer", &PostProcessLayer::volumeLayer_);
  t.Field("volumeTrigger", &PostProcessLayer::volumeTrigger_);
}

Transform* PostProcessLayer::volumeTrigger() const {
  if (Transform* t = volumeTrigger_.Get()) return t;
  return transform();
}

}  // namespace engine
