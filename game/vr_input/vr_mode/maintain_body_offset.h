#pragma once
// MaintainBodyOffset: keeps its object at `root` plus the offset it had from `root` at creation,
// facing along `root`'s forward on the ground plane while that is long enough to tell.
//
//   - type: MaintainBodyOffset
//     fields: {root: {ref: 11}}

#include "engine/math/vector3.h"
#include "engine/object/transform.h"
#include "game/vr_input/vr_mode/maintain_body_offset_base.h"

namespace game {

class MaintainBodyOffset : public MaintainBodyOffsetBase {
  AERIE_COMPONENT(MaintainBodyOffset, MaintainBodyOffsetBase)

 public:
  static void Describe(engine::TypeBuilder<MaintainBodyOffset>& t);
  // The flattened forward must be at least this long (squared) to turn the body.
  static constexpr float kMinFacingSqr = 0.2f;

  void OnMove() override;

  engine::Ref<engine::Transform> root;
  engine::Vector3 offset;

 protected:
  void Awake() override;
};

}  // namespace game
