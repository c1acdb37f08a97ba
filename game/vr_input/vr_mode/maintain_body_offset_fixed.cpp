/*
 * Copies the main camera's position each late frame; without a camera the object stays put.
 */
#include "game/vr_input/vr_mode/maintain_body_offset_fixed.h"

#include "engine/object/transform.h"
#include "engine/render/camera.h"

namespace game {

void MaintainBodyOffsetFixed::OnMove() {
  if (const engine::Camera* cam = engine::Camera::main()) transform()->SetPosition(cam->transform()->position());
}

}  // namespace game
