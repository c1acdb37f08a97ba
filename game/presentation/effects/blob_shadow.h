#pragma once
// BlobShadow: a soft round shadow sprite laid on the ground under a tracked object. Each late
// frame the sprite is cast straight down from the tracked point onto `blockingLayers`, faces
// along the ground, and fades with the object's height above it; far from the main camera
// (heights ignored) or with no ground within `maxHeightDistance` it is hidden. Without a
// sprite or a tracked transform it does nothing.

#include <cstdint>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/render/sprite_renderer.h"

namespace game {

class BlobShadow : public engine::Behaviour {
  AERIE_COMPONENT(BlobShadow, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<BlobShadow>& t);

  engine::Ref<engine::SpriteRenderer> spriteRendererComponent;
  float baseAlpha = 1.0f;
  engine::Ref<engine::Transform> trackedTransform;
  engine::Vector3 trackedOffset{0, 0, 0};   // in the tracked object's space
  engine::Vector3 trackedForward{0, 0, 1};  // in the tracked object's space
  float fadeVisibleRange = 15.0f;           // authored only
  float maxVisibleRange = 20.0f;
  int32_t blockingLayers = 0;
  float groundOffset = 0.01f;
  float fadeHeightDistance = 5.0f;
  float maxHeightDistance = 10.0f;
  float scaleByTrackedOrientation = -1.0f;  // above 0: stretch along the tracked forward
  float highQualityRange = -1.0f;           // authored only
  bool previewInEditor = false;             // authored only

 protected:
  void LateUpdate() override;
};

}  // namespace game
