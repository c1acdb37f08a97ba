#pragma once
// A trigger volume that moves the start of the bird's route planning: while the bird is
// inside, its routes are planned from this object's position instead of the bird's (for a
// nook the cube graph has no free space in, say). The area tells the path follower of a
// collider that enters or leaves it.
//
//   - type: BoxCollider
//     fields: {isTrigger: true, size: [4, 3, 4]}
//   - type: ForceNavArea

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "engine/physics/collider.h"

namespace game {

class ForceNavArea : public engine::Behaviour {
  AERIE_COMPONENT(ForceNavArea, engine::Behaviour)

 public:
  // The volume's collider, found when the component is created.
  engine::Ref<engine::Collider> coll;

 protected:
  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
