// Trail renderers as content authors them and as the game drives them each frame.
#include "engine/render/trail_renderer.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_test_support.h"
#include "tests/support/allocation_counter.h"

namespace engine {
namespace {

class TrailRendererTest : public scene_test::SceneTest {};

TEST_F(TrailRendererTest, AuthoredTrailsAndTheirColoursAlongTheTrail) {
  AddScene("bird", R"(
objects:
  - id: 1
    name: WingTip
    components:
      - type: TrailRenderer
        fields: {emitting: false, time: 0.4, startWidth: 0.05, endWidth: 0, startColor: [1, 0, 0, 0.8], endColor: [0, 0, 1, 0]}
  - id: 2
    name: Tail
    components:
      - type: TrailRenderer
)");
  Scene* scene = Load("bird");
  ASSERT_NE(scene, nullptr);
  auto* tip = Find(scene, "WingTip")->GetComponent<TrailRenderer>();
  ASSERT_NE(tip, nullptr);
  EXPECT_FALSE(tip->emitting());
  EXPECT_FLOAT_EQ(tip->time(), 0.4f);
  EXPECT_FLOAT_EQ(tip->startWidth(), 0.05f);
  EXPECT_FLOAT_EQ(tip->endWidth(), 0.0f);
  EXPECT_EQ(tip->startColor(), Color(1, 0, 0, 0.8f));
  // Halfway between the ends each channel is the mean: red 1 to 0 gives 0.5, blue 0 to 1 gives 0.5
  // and alpha 0.8 to 0 gives 0.4.
  EXPECT_EQ(tip->ColorAt(0.5f), Color(0.5f, 0, 0.5f, 0.4f));
  EXPECT_EQ(tip->ColorAt(2.0f), Color(0, 0, 1, 0)) << "past the tail is the tail's colour";

  // Tail authors no fields, so the values checked here are the class's own member initialisers.
  auto* tail = Find(scene, "Tail")->GetComponent<TrailRenderer>();
  ASSERT_NE(tail, nullptr);
  EXPECT_TRUE(tail->emitting()) << "a trail emits unless content says otherwise";
  EXPECT_EQ(tail->startColor(), Color::white);
}

TEST_F(TrailRendererTest, DrivenEveryFrameWithoutAllocatingAndRefusingANegativeTime) {
  AddScene("bird", "objects:\n  - {id: 1, name: Tip, components: [{type: TrailRenderer}]}\n");
  Scene* scene = Load("bird");
  ASSERT_NE(scene, nullptr);
  auto* tip = Find(scene, "Tip")->GetComponent<TrailRenderer>();
  ASSERT_NE(tip, nullptr);
  {
    // The counter has its own scope, after the scene is loaded and the component found, so only
    // the loop's setters are measured.
    aerie::testing::AllocationCounter count;
    for (int i = 0; i < 100; ++i) {
      // `a` runs through 0, 0.1 up to 0.9, ten times over, so emission is switched off and on
      // again. The last pass has i = 99 and a = 0.9, which leaves the trail emitting with the
      // alpha expected below.
      const float a = static_cast<float>(i % 10) / 10.0f;
      tip->SetEmitting(a > 0.0f);
      tip->SetStartColor(Color(1, 1, 1, a));
    }
    EXPECT_EQ(count.Count(), 0);
  }
  EXPECT_TRUE(tip->emitting());
  EXPECT_EQ(tip->startColor(), Color(1, 1, 1, 0.9f));

  // The refusal must leave the old value alone: no time was set before, so it stays at the default
  // of 5.
  tip->SetTime(-1.0f);
  EXPECT_TRUE(log.Contains(LogType::Error, "a trail time of -1 cannot be set"));
  EXPECT_FLOAT_EQ(tip->time(), 5.0f);
  tip->Clear();
  EXPECT_EQ(tip->clearCount(), 1);
}

}  // namespace
}  // namespace engine
