/*
 * Checks what a blow and a clear do to the bird, by reading the target its follower double was
 * last given, the sounds recorded by its voice and the static record of the current whistle
 * target. The fixture builds each whistle target with a separate fly target placed at a chosen
 * position, so that a circle request can be recognised by where the circle target ends up.
 */
#include "game/bird/companion/bird_tools/whistle_target_fly_to.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bird/companion/bird_tools/whistle_target_test_support.h"
#include "game/bird/flight/targets/fly_to_target_item.h"

namespace game::whistle_test {
namespace {

using Sounds = std::vector<std::string>;

class WhistleTargetFlyToTest : public WhistleTargetTest {
 protected:
  WhistleTargetFlyTo* MakePerch(const std::string& name, const engine::Vector3& at) {
    auto* perch = MakeComponent<FlyToTarget>(name + " perch");
    perch->transform()->SetPosition(at);
    auto* target = MakeTarget<WhistleTargetFlyTo>(name);
    target->flyTo = perch;
    return target;
  }
  FlyToTarget* Perch(const WhistleTargetFlyTo* target) { return target->flyTo.Get(); }
};

TEST_F(WhistleTargetFlyToTest, BlowingSendsTheBirdWithItsVoice) {
  auto* perch = MakePerch("perch", {4, 0, 0});
  perch->OnWhistleBlow();
  EXPECT_EQ(follower->FollowTarget(), Perch(perch));
  EXPECT_EQ(audio->played, (Sounds{"change"}));
  EXPECT_EQ(WhistleTargetBase::currentWhistleTarget.Get(), perch);
}

// A second blow while the bird is still on its way to the first: the bird circles over the
// first, silently, and then takes the second command.
TEST_F(WhistleTargetFlyToTest, ABlowWhileTheBirdFliesToTheLastTargetCirclesItFirst) {
  auto* a = MakePerch("a", {4, 0, 0});
  auto* b = MakePerch("b", {-4, 0, 0});
  // The follower keeps just its latest target, so the order of the requests has to be caught
  // through the change event.
  std::vector<FlyToTarget*> announced;
  FlyingPetBrain::onFlyTargetChanged.Add([&announced](FlyToTarget* t) { announced.push_back(t); });
  a->OnWhistleBlow();
  // Drops the "change" voiced for a, so that the later check sees the sounds of the second blow
  // alone.
  audio->played.clear();

  b->OnWhistleBlow();
  EXPECT_EQ(announced, (std::vector<FlyToTarget*>{Perch(a), circle, Perch(b)}));
  EXPECT_EQ(circle->transform()->position(), engine::Vector3(4, 0, 0)) << "over a";
  EXPECT_EQ(audio->played, (Sounds{"change"})) << "only the command to b is voiced";
  EXPECT_EQ(follower->FollowTarget(), Perch(b));
  EXPECT_EQ(WhistleTargetBase::currentWhistleTarget.Get(), b);
}

// Takes away one condition of the circling per row: the bird's course, the current record, then
// the bird itself. The first row has them all and is the one that circles.
TEST_F(WhistleTargetFlyToTest, ClearingCirclesOnlyWhileTheBirdIsStillOnItsWay) {
  struct Case {
    const char* name;
    bool current;
    bool birdElsewhere;
    bool withBird;
    bool circles;
  };
  const Case cases[] = {
      {"current, on its way", true, false, true, true},
      {"current, the bird went elsewhere", true, true, true, false},
      {"not the current target", false, false, true, false},
      {"no bird", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset discards the bird made in SetUp, so each row builds its own before blowing.
    engine::World::Reset();
    MakeBird();
    auto* perch = MakePerch("perch", {4, 0, 0});
    perch->OnWhistleBlow();
    if (c.birdElsewhere) follower->target = MakeComponent<FlyToTarget>("elsewhere");
    // The record is overwritten directly, not by a blow on the other target, so the bird is still
    // flying to the perch when it is cleared.
    if (!c.current) WhistleTargetBase::currentWhistleTarget = MakeTarget("plain");
    if (!c.withBird) engine::Object::DestroyImmediate(bird->gameObject());

    perch->ClearTarget();
    // The follower sits on the bird's object and was destroyed with it, so it can't be read in the
    // row without a bird.
    if (c.withBird) {
      EXPECT_EQ(follower->FollowTarget() == circle, c.circles);
    }
    // Row one circles, so the perch must be gone from the record. In rows two and four it stays
    // there, and in row three the plain target holds the record.
    EXPECT_EQ(WhistleTargetBase::currentWhistleTarget.Get() == perch, c.current && !c.circles)
        << "the record goes with the circling";
  }
}

TEST_F(WhistleTargetFlyToTest, AnItemsFlyTargetNoLongerWaitsInTheHand) {
  auto* item = MakeComponent<FlyToTargetItem>("item");
  // Set beforehand, so that finding it false afterwards proves the blow cleared it.
  item->requestedInHand = true;
  auto* target = MakeTarget<WhistleTargetFlyTo>("item target");
  target->flyTo = item;
  target->OnWhistleBlow();
  EXPECT_FALSE(item->requestedInHand);
  EXPECT_EQ(follower->FollowTarget(), item);
}

}  // namespace
}  // namespace game::whistle_test
