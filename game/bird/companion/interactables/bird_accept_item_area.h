#pragma once
// BirdAcceptItemArea: the zones around the perched bird in which an item held in the hand
// counts as offered to it: spheres, each of one area type (its face, its left or right side).
// One set per scene; the last one enabled or started is `instance`.

#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_info.h"
#include "engine/object/world.h"

namespace game {

// Where an item may be handed over (bit flags; ANY has every bit).
enum class BirdAcceptItemAreaType : int32_t { FACE = 1, LEFT = 2, RIGHT = 4, ANY = -1 };

class BirdAcceptItemArea : public engine::Behaviour {
  AERIE_COMPONENT(BirdAcceptItemArea, engine::Behaviour)

 public:
  struct ItemArea {
    AERIE_STRUCT(ItemArea)
    static void Describe(engine::TypeBuilder<ItemArea>& t) {
      t.Field("trans", &ItemArea::trans);
      t.Field("radius", &ItemArea::radius);
      t.Field("itemType", &ItemArea::itemType);
    }

    // The zone's centre.
    engine::Ref<engine::Transform> trans;
    // Metres.
    float radius = 0.0f;
    BirdAcceptItemAreaType itemType = BirdAcceptItemAreaType::FACE;
  };

  static void Describe(engine::TypeBuilder<BirdAcceptItemArea>& t) { t.Field("areas", &BirdAcceptItemArea::areas); }

  static inline engine::Ref<BirdAcceptItemArea> instance;

  // True when `pos` lies strictly inside the radius of an area whose type shares a bit with
  // `type`, trying the areas in order. An area without a transform is skipped; the first time
  // each one is met it is logged as an error.
  bool InArea(const engine::Vector3& pos, BirdAcceptItemAreaType type) const;

  std::vector<ItemArea> areas;

 protected:
  void OnEnable() override { instance = this; }
  void Start() override { instance = this; }

 private:
  // The indices of the areas without a transform already reported.
  mutable std::vector<size_t> reportedMissing_;

  static inline const int resetHook = engine::World::AddResetHook([] { instance.Reset(); });
};

}  // namespace game
