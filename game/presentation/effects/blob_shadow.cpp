/*
 * Places, stretches and fades a ground shadow sprite, all within LateUpdate. The tests run from
 * cheap to costly: missing references, camera distance, then the raycast. Every path past the
 * reference check sets the sprite's enabled flag, so a hidden shadow returns in the first frame
 * that passes.
 */
#include "game/presentation/effects/blob_shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"

namespace game {

namespace Mathf = engine::Mathf;
using engine::Vector3;

void BlobShadow::Describe(engine::TypeBuilder<BlobShadow>& t) {
  t.Field("spriteRendererComponent", &BlobShadow::spriteRendererComponent);
  t.Field("baseAlpha", &BlobShadow::baseAlpha);
  t.Field("trackedTransform", &BlobShadow::trackedTransform);
  t.Field("trackedOffset", &BlobShadow::trackedOffset);
  t.Field("trackedForward", &BlobShadow::trackedForward);
  t.Field("fadeVisibleRange", &BlobShadow::fadeVisibleRange);
  t.Field("maxVisibleRange", &BlobShadow::maxVisibleRange);
  t.Field("blockingLayers", &BlobShadow::blockingLayers);
  t.Field("groundOffset", &BlobShadow::groundOffset);
  t.Field("fadeHeightDistance", &BlobShadow::fadeHeightDistance);
  t.Field("maxHeightDistance", &BlobShadow::maxHeightDistance);
  t.Field("scaleByTrackedOrientation", &BlobShadow::scaleByTrackedOrientation);
  t.Field("highQualityRange", &BlobShadow::highQualityRange);
  t.Field("previewInEditor", &BlobShadow::previewInEditor);
}

void BlobShadow::LateUpdate() {
  engine::SpriteRenderer* sprite = spriteRendererComponent.Get();
  engine::Transform* tracked = trackedTransform.Get();
  if (sprite == nullptr || tracked == nullptr) return;
  engine::Transform* spriteTransform = sprite->transform();

  const Vector3 p = tracked->TransformPoint(trackedOffset);
  // Without a main camera the distance test is skipped and the shadow stays eligible.
  if (engine::Camera* cam = engine::Camera::main()) {
    const Vector3 c = cam->transform()->position();
    const float dx = p.x - c.x, dz = p.z - c.z;
    if (std::sqrt(dx * dx + dz * dz) >= maxVisibleRange) {
      sprite->SetEnabled(false);
      return;
    }
  }

  // With no layers to cast on, the sprite keeps its own height, rotation, scale and colour.
  if (blockingLayers == 0) {
    sprite->SetEnabled(true);
    spriteTransform->SetPosition(Vector3(p.x, spriteTransform->position().y, p.z));
    return;
  }

  engine::RaycastHit hit;
  // The start is raised by 0.1 so that a point resting on the ground still hits it; the length
  // grows by the same amount, keeping the reach below the point at maxHeightDistance.
  if (!engine::Physics::Raycast(p + Vector3(0, 0.1f, 0), Vector3::down, hit, maxHeightDistance + 0.1f, blockingLayers,
                                engine::QueryTriggerInteraction::Ignore)) {
    sprite->SetEnabled(false);
    return;
  }
  sprite->SetEnabled(true);
  const Vector3 forward = tracked->TransformDirection(trackedForward);
  spriteTransform->SetPosition(hit.point + Vector3(0, groundOffset, 0));
  // The sprite looks into the ground with its up axis towards the tracked forward, so scale.y
  // below stretches along that direction.
  spriteTransform->SetRotation(engine::Quaternion::LookRotation(-hit.normal, forward));
  if (scaleByTrackedOrientation > 0.0f) {
    Vector3 scale = spriteTransform->localScale();
    const float pitch = std::asin(std::min(1.0f, std::fabs(forward.normalized().y))) / (Mathf::PI / 2.0f);
    const float upY = spriteTransform->up().y;
    // Built from scale.z, which is never changed here, so the stretch does not build up over
    // frames. With scale.z 1, a factor of 2 and a forward pitched 45 degrees, pitch is 0.5 and the
    // length on flat ground is 1.5. The divisor lengthens it on slopes, by ten times at most.
    scale.y = Mathf::Lerp(scale.z, scale.z * scaleByTrackedOrientation, pitch) /
              std::max(0.1f, std::sqrt(std::max(0.0f, 1.0f - upY * upY)));
    spriteTransform->SetLocalScale(scale);
  }
  const float h = p.y - hit.point.y;
  // The limits are passed high to low, giving 1 up to fadeHeightDistance and 0 at
  // maxHeightDistance. At h = 9 with the defaults this is 0.2 x 2 = 0.4, which a baseAlpha of 0.4
  // turns into 0.16.
  const float alpha = Mathf::InverseLerp(maxHeightDistance, fadeHeightDistance, h) * (Mathf::Clamp01(h / 0.1f) + 1.0f);
  sprite->SetColor(engine::Color(1, 1, 1, Mathf::Clamp01(baseAlpha * alpha)));
}

}  // namespace game
