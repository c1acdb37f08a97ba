/*
 * Checks what a drop does at once and when its release window closes. Each test builds a load with
 * a body, a collider, a hand double and the droppable, drops it from a plain sphere that stands in
 * for the bird, and reads the results from the body, the physics ignore pairs and the counters on
 * the doubles. Simulated time runs in fixed steps, so the window's edge can be hit exactly.
 */
#include "game/bird/companion/interactables/bird_droppable_object.h"

#include <gtest/gtest.h>

#include "engine/loop/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/bird/companion/interactables/bird_carry_test_support.h"
#include "game/bird/companion/interactables/i_drop_notify.h"

namespace game::carry_test {
namespace {

// Counts the drops it is told of.
class DropListener : public engine::Behaviour, public IDropNotify {
  AERIE_COMPONENT(DropListener, engine::Behaviour)

 public:
  void OnDrop() override { ++drops; }
  int drops = 0;
};

// One dropped object with its parts at hand; the pointers are plain views of components that live
// on the game object.
struct Load {
  BirdDroppableObject* droppable = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::SphereCollider* shell = nullptr;
  HandPickupDouble* hand = nullptr;
};

class BirdDroppableObjectTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    // Frames of an eighth of a second, so level times add up exactly.
    engine::Time::SetSimulatedFrameRate(8.0f);
    birdCollider = MakeObject("bird")->AddComponent<engine::SphereCollider>();
  }

  // The droppable does not look up its body or colliders itself, so both are wired here as a scene
  // would do it.
  Load MakeLoad() {
    Load l;
    auto* go = MakeObject("stone");
    go->transform()->SetPosition({0, 5, 0});
    l.body = go->AddComponent<engine::Rigidbody>();
    // Kinematic as if carried, so that the test can see the drop turn it off.
    l.body->SetIsKinematic(true);
    l.shell = go->AddComponent<engine::SphereCollider>();
    l.hand = go->AddComponent<HandPickupDouble>();
    l.droppable = go->AddComponent<BirdDroppableObject>();
    l.droppable->body = l.body;
    l.droppable->ignoreCollidersDuringRelease = {l.shell};
    return l;
  }

  engine::SphereCollider* birdCollider = nullptr;
};

TEST_F(BirdDroppableObjectTest, DroppedItFallsWithTheGivenVelocityCanBeCaughtAndTellsItsListeners) {
  Load l = MakeLoad();
  auto* wiring = MakeComponent<ExecCounter>("wiring");
  auto* listener = MakeComponent<DropListener>("spider");
  l.droppable->OnDropExec = wiring;
  l.droppable->OnDropNotify = listener;
  // Awake disabled it when the component was added.
  EXPECT_FALSE(l.droppable->enabled()) << "no per-frame step until dropped";

  l.droppable->DropObject(birdCollider, {1, -2, 3});
  EXPECT_FALSE(l.body->isKinematic());
  EXPECT_EQ(l.body->velocity(), engine::Vector3(1, -2, 3));
  EXPECT_EQ(l.body->interpolation(), engine::RigidbodyInterpolation::Interpolate);
  EXPECT_EQ(l.droppable->lastHolder.Get(), birdCollider);
  EXPECT_EQ(l.hand->catches, 1);
  // Comparing the whole list checks both the factor and that it was asked for just once.
  EXPECT_EQ(l.hand->scaleUps, std::vector<float>{3.0f});
  EXPECT_EQ(wiring->runs, 1);
  EXPECT_EQ(listener->drops, 1);
}

TEST_F(BirdDroppableObjectTest, ItHitsTheBirdThatDroppedItAgainOnlyAfterMoreThanHalfASecond) {
  struct Case {
    const char* name;
    int frames;  // of 0.125 s after the drop
    bool ignoring;
  };
  // These cases surround the 0.5 s window: 4 x 0.125 is exactly 0.5, which is not past the
  // deadline, so the pair is still ignored; the fifth frame reaches 0.625 and ends it.
  const Case cases[] = {
      {"0.375 s", 3, true},
      {"exactly 0.5 s", 4, true},
      {"0.625 s", 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh load for each case, with its own collider, so no ignore pair or deadline carries
    // over from the case before.
    Load l = MakeLoad();
    l.droppable->DropObject(birdCollider, {});
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(l.shell, birdCollider));
    StepFrames(c.frames);
    EXPECT_EQ(engine::Physics::GetIgnoreCollision(l.shell, birdCollider), c.ignoring);
    EXPECT_EQ(l.droppable->enabled(), c.ignoring) << "the step stops with the window";
  }
}

}  // namespace
}  // namespace game::carry_test
