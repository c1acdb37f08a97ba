// An animator written every frame allocates nothing once its parameters exist and its record
// has filled: the record reuses its slots. Nor do its states, their blends and clip events, nor
// a legacy animation, as frames go by.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/scene/scene_test_fixture.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class AnimatorAllocationTest : public aerie::testing::WorldTest {};

TEST_F(AnimatorAllocationTest, SteadyWritesAllocateNothing) {
  auto* a = MakeComponent<Animator>();
  // Hashed once up front, so the loop covers the write by hash as well as the writes by name.
  const int32_t pitch = Animator::StringToHash("pitch");
  auto writeFrame = [&](int frame) {
    a->SetFloat("a parameter with a long name", frame * 0.5f);
    a->SetFloat(pitch, 1.0f);
    a->SetBool("held", frame % 2 == 0);
    a->SetTrigger("grab");
    a->ResetTrigger("grab");
  };
  // The write by hash needs a parameter that already exists, so "pitch" is first written by name
  // here.
  a->SetFloat("pitch", 0.0f);
  // Warm-up: one frame makes five calls, so this is ten times kDefaultWriteRecord calls, enough to
  // create the parameters and fill the record before counting starts.
  for (int f = 0; f < 2 * static_cast<int>(Animator::kDefaultWriteRecord); ++f) writeFrame(f);
  aerie::testing::AllocationCounter steady;
  for (int f = 0; f < 1000; ++f) writeFrame(f);
  EXPECT_EQ(steady.Count(), 0);
}

class Footfalls : public Behaviour {
  AERIE_COMPONENT(Footfalls, Behaviour)
 public:
  static void Describe(TypeBuilder<Footfalls>& t) {
    t.Event("Step", &Footfalls::Step);
    t.Event("Sound", &Footfalls::Sound);
  }
  // Adds 1 for argument 0 and 2 for argument 1, so one full loop of the walk clip adds 3.
  void Step(int foot) { steps += foot + 1; }
  // Counts only a long name that arrives whole: the authored one has 30 characters, too many for
  // the usual small-string buffers, so a copy into a std::string per event would show up as an
  // allocation.
  void Sound(std::string_view group) { sounds += group.size() > 16 ? 1 : 0; }
  int steps = 0;
  int sounds = 0;
};

class AnimatorStateAllocationTest : public SceneTestFixture {};

TEST_F(AnimatorStateAllocationTest, SteadyStateFramesAllocateNothing) {
  AddAsset("walker", R"(
type: AnimatorController
fields:
  parameters: [{name: run, type: 9}, {name: walk, type: 9}]
  layers:
    - name: Base Layer
      states:
        - name: walk
          clip:
            name: walk
            length: 0.5
            loop: true
            events: [{time: 0.1, function: Step, argument: 0}, {time: 0.3, function: Step, argument: 1}]
          transitions: [{destination: run, conditions: [{parameter: run}], duration: 0.2}]
        - name: run
          clip:
            name: run
            length: 0.3
            loop: true
            events: [{time: 0.1, function: Sound, argument: a sound group with a long name}]
          transitions: [{destination: walk, conditions: [{parameter: walk}], duration: 0.2}]
)");
  auto* controller = dynamic_cast<AnimatorController*>(ContentLibrary::GetAsset("walker"));
  ASSERT_NE(controller, nullptr);
  GameObject* go = MakeObject("walker");
  auto* feet = go->AddComponent<Footfalls>();
  auto* a = go->AddComponent<Animator>();
  a->SetRuntimeAnimatorController(controller);
  auto* legacy = go->AddComponent<Animation>();
  legacy->AddClip(AnimationClip{"bob", 0.4f, true, {}});
  legacy->AddClip(AnimationClip{"nod", 0.2f, false, {}});
  auto frame = [&](int f) {
    // The triggers alternate every 45 frames, while the cross-fade comes every 50 and so drifts
    // against them: at frame 50 it starts five frames after the walk trigger, and at frame 450 it
    // shares a frame with the run trigger.
    if (f % 90 == 0) a->SetTrigger("run");
    if (f % 90 == 45) a->SetTrigger("walk");
    if (f % 30 == 0) legacy->Play(f % 60 == 0 ? "bob" : "nod");
    if (f % 50 == 0) a->CrossFade("walk", 0.1f);
    StepFrame();
  };
  // Two full run and walk rounds, four cross-fades and both legacy clips happen here, before
  // counting starts.
  for (int f = 0; f < 200; ++f) frame(f);
  aerie::testing::AllocationCounter steady;
  for (int f = 0; f < 1000; ++f) frame(f);
  EXPECT_EQ(steady.Count(), 0);
  // Guards against an empty pass: if no clip event reached Footfalls, a count of zero allocations
  // would prove little. Both totals include the warm-up frames.
  EXPECT_GT(feet->steps, 50);
  EXPECT_GT(feet->sounds, 20);
}

}  // namespace
}  // namespace engine
