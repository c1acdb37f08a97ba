#pragma once
// FeedFakeBabyBird: a prop chick in a scene that the player feeds. While it is there the player
// may not eat food, and food refused to the player goes back to `dropFoodReturnTarget`. Fed
// once, it plays its eating animation, the food in the player's hands is used up and the
// scene's `thingsToTurnOff` go.

#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/type_info.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class PlayerToolHand;

class FeedFakeBabyBird : public engine::Behaviour {
  AERIE_COMPONENT(FeedFakeBabyBird, engine::Behaviour)

 public:
  static void Describe(engine::TypeBuilder<FeedFakeBabyBird>& t);

  // Once; later calls do nothing.
  void FeedBird();
  // Destroys the food (an object with BirdEatObject) held by the hand's grab tool.
  static void ClearFoodFromHand(PlayerToolHand* hand);

  engine::Ref<engine::Animator> anim;
  std::vector<engine::Ref<engine::GameObject>> thingsToTurnOff;
  engine::Ref<engine::Transform> dropFoodReturnTarget;
  bool done = false;

 protected:
  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace game
