// Once each virtual group has played once (its list of borrowed voices made), playing its
// clips and giving the voices back allocates nothing: the pool's sources, the groups' lists
// and the middleware's clip orders are all reused.
#include <gtest/gtest.h>

#include "game/presentation/audio/virtual_groups/virtual_groups_test_world.h"
#include "tests/support/allocation_counter.h"

namespace game {
namespace {

using aerie::testing::AllocationsDuring;

class VirtualGroupsAllocationTest : public testing::VirtualGroupsWorld {};

TEST_F(VirtualGroupsAllocationTest, PlayingAndReturningPooledVoicesAllocatesNothing) {
  AddGroup("owls", {"hoot", "screech", "call"}, 0.25f).curVariationSequence = 0;  // shuffled
  AddGroup("frogs", {"ribbit", "croak"}, 0.5f);
  AddGroup("wind", {"gust"}, 0.125f).fadeInTime = 0.25f;
  MakePool(12);
  Start();
  engine::Transform* bird = MakeObject("bird")->transform();

  auto round = [&] {
    SonavixAudio::PlaySound("owls");
    SonavixAudio::PlaySound3DAtTransform("frogs", bird, 0.5f);
    SonavixAudio::PlaySound3DFollowTransformAndForget("owls", bird, 1.0f, 1.2f);
    SonavixAudio::PlaySound3DAtVector3AndForget("wind", engine::Vector3(3, 0, 1));
    PlaySoundResult r = SonavixAudio::PlaySound("frogs", 1.0f, {}, 0.0f, "croak");
    if (r) r.ActingVariation->AdjustVolume(0.3f);
    StepFrames(2);
    SonavixAudio::StopSoundGroupOfTransform(bird, "owls");
    if (r) r.ActingVariation->FadeOutNow(0.125f);
    StepFrames(4);
    SonavixAudio::StopAllOfSound("wind");
  };
  for (int i = 0; i < 10; ++i) round();  // each group's list and every per-frame list reach their size
  ASSERT_EQ(FreeCount(), 12) << "every voice came back";
  const long allocations = AllocationsDuring([&] {
    for (int i = 0; i < 100; ++i) round();
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(FreeCount(), 12);
}

}  // namespace
}  // namespace game
