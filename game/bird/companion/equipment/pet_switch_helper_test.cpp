// The switch helper: which bird its calls bring and where, and the start of a new game with the
// hatchling and its main-menu post.
#include "game/bird/companion/equipment/pet_switch_helper.h"

#include <gtest/gtest.h>

#include "game/bird/companion/equipment/pet_switcher.h"
#include "game/bird/companion/equipment/pet_switcher_test_support.h"

namespace game {
namespace {

using engine::Vector3;

// Adds a fully wired helper to the bird fixture. Its places all differ, so a bird at (1, 2, 3) or
// a post at (5, 0, 5) can only have come from the matching field.
class PetSwitchHelperTest : public pet_test::PetBirdsTest {
 protected:
  PetSwitchHelper* MakeHelper() {
    auto* helper = MakeComponent<PetSwitchHelper>("helper");
    helper->position = Spot({1, 2, 3});
    helper->landTarget = MakeComponent<FlyToTarget>("perch");
    helper->mainMenuPost = Spot({0, 0, 0});
    helper->babyPostPosition = Spot({5, 0, 5}, 90.0f);
    return helper;
  }
};

TEST_F(PetSwitchHelperTest, ExecutingSwitchesToTheDefaultBirdAtThePlaceOntoTheTarget) {
  struct Case {
    bool defaultSwitchIsBaby;
    PetSwitcher::BirdType type;
  };
  const Case cases[] = {{true, PetSwitcher::BABY}, {false, PetSwitcher::ADULT}};
  PetSwitcher* switcher = MakeSwitcher();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defaultSwitchIsBaby);
    // From the other bird, so that the one asked for comes.
    switcher->SwitchBirdType(c.defaultSwitchIsBaby ? PetSwitcher::ADULT : PetSwitcher::BABY, Spot({9, 9, 9}), nullptr,
                             false, false);
    // A new helper for each case brings its own perch, so LandedAt must match the target given in
    // this very switch.
    PetSwitchHelper* helper = MakeHelper();
    helper->defaultSwitchIsBaby = c.defaultSwitchIsBaby;
    helper->Execute();
    FlyingPetBrain* bird = switcher->Bird(c.type);
    EXPECT_EQ(switcher->CurrentBirdType(), c.type);
    EXPECT_EQ(bird->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(bird->LandedAt(), helper->landTarget->transform());
  }
}

TEST_F(PetSwitchHelperTest, ANewGameGetsTheHatchlingAndWithItTheMainMenuPostMoves) {
  struct Case {
    const char* what;
    bool loaded;
    PetSwitcher::BirdType before;
    bool babyPost;
    PetSwitcher::BirdType after;
    bool postMoved;
  };
  // The third row separates the two halves of the call: loaded is true, so no switch is made, yet
  // the hatchling is active and the post still goes to (5, 0, 5). In the last row the switch
  // happens but the post has nowhere to go.
  const Case cases[] = {
      {"a new game", false, PetSwitcher::ADULT, true, PetSwitcher::BABY, true},
      {"a loaded grown bird stays", true, PetSwitcher::ADULT, true, PetSwitcher::ADULT, false},
      {"a loaded hatchling: the post moves too", true, PetSwitcher::BABY, true, PetSwitcher::BABY, true},
      {"a new game without the post's place", false, PetSwitcher::ADULT, false, PetSwitcher::BABY, false},
  };
  PetSwitcher* switcher = MakeSwitcher();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    switcher->SwitchBirdType(c.before, Spot({9, 9, 9}), nullptr, false, false);
    // Must follow SwitchBirdType, which sets the flag to true itself. In the other order the
    // new-game rows would count as loaded and the grown bird would stay.
    switcher->SetSwitchedOrLoaded(c.loaded);
    PetSwitchHelper* helper = MakeHelper();
    if (!c.babyPost) helper->babyPostPosition.Reset();
    helper->SwitchPetToBabyIfNeverLoaded();
    EXPECT_EQ(switcher->CurrentBirdType(), c.after);
    const engine::Transform* post = helper->mainMenuPost.Get();
    EXPECT_EQ(post->position(), c.postMoved ? Vector3(5, 0, 5) : Vector3(0, 0, 0));
    if (c.postMoved) {
      // Compared by angle with a small tolerance, since a rotation built from floating-point
      // values need not match exactly.
      EXPECT_LT(engine::Quaternion::Angle(post->rotation(), engine::Quaternion::Euler(0, 90, 0)), 0.01f);
    }
  }
}

TEST_F(PetSwitchHelperTest, WithoutASwitcherOrAPlaceTheHelperSaysSo) {
  // No switcher has been made yet, so PetSwitcher::instance is empty and both calls return after
  // logging, with the grown bird still active.
  PetSwitchHelper* helper = MakeHelper();
  helper->SwitchPetToBaby();
  helper->SwitchPetToBabyIfNeverLoaded();
  EXPECT_TRUE(LoggedError("no pet switcher"));
  EXPECT_TRUE(Active(adult));

  PetSwitcher* switcher = MakeSwitcher();
  // Clearing the position now reaches the second error, which does not stop the switch.
  helper->position.Reset();
  helper->SwitchPetToBaby();
  EXPECT_TRUE(LoggedError("PetSwitchHelper 'helper': no position"));
  EXPECT_EQ(switcher->CurrentBirdType(), PetSwitcher::BABY) << "the bird comes where it stands";
}

}  // namespace
}  // namespace game
