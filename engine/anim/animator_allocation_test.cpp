// An animator written every frame allocates nothing once its parameters exist and its record
// has filled: the record reuses its slots.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class AnimatorAllocationTest : public aerie::testing::WorldTest {};

TEST_F(AnimatorAllocationTest, SteadyWritesAllocateNothing) {
  auto* a = MakeComponent<Animator>();
  const int32_t pitch = Animator::StringToHash("pitch");
  auto writeFrame = [&](int frame) {
    a->SetFloat("a parameter with a long name", frame * 0.5f);
    a->SetFloat(pitch, 1.0f);
    a->SetBool("held", frame % 2 == 0);
    a->SetTrigger("grab");
    a->ResetTrigger("grab");
  };
  a->SetFloat("pitch", 0.0f);
  for (int f = 0; f < 2 * static_cast<int>(Animator::kDefaultWriteRecord); ++f) writeFrame(f);
  aerie::testing::AllocationCounter steady;
  for (int f = 0; f < 1000; ++f) writeFrame(f);
  EXPECT_EQ(steady.Count(), 0);
}

}  // namespace
}  // namespace engine
