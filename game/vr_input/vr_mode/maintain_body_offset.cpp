/*
 * Records the distance to the root on waking and restores it on every move, turning with the
 * root's flattened forward.
 */
#include "game/vr_input/vr_mode/maintain_body_offset.h"

namespace game {

void MaintainBodyOffset::Describe(engine::TypeBuilder<MaintainBodyOffset>& t) {
  t.Field("root", &MaintainBodyOffset::root);
}

void MaintainBodyOffset::Awake() {
  if (const engine::Transform* r = root.Get()) offset = transform()->position() - r->position();
}

void MaintainBodyOffset::OnMove() {
  const engine::Transform* r = root.Get();
  if (r == nullptr) return;
  engine::Transform* own = transform();
  own->SetPosition(r->position() + offset);
  engine::Vector3 facing = r->forward();
  facing.y = 0.0f;
  // At 30 degrees of pitch the squared length is 0.75 and the body turns; at 80 it is about 0.03
  // and it does not.
  if (facing.sqrMagnitude() >= kMinFacingSqr) own->SetForward(facing.normalized());
}

}  // namespace game
