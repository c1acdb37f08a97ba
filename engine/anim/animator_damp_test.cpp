// Damped float writes: a spring per parameter that eases towards the value aimed at, and the
// record of what was aimed at.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class AnimatorDampTest : public aerie::testing::WorldTest {
 protected:
  Animator* Make() { return MakeComponent<Animator>("bird"); }
};

TEST_F(AnimatorDampTest, EasesTowardsTheValueWithoutOvershoot) {
  const float step = 1.0f / 72.0f;
  const struct {
    float dampTime;
    float after;      // seconds of writes
    float low, high;  // the value reached, aiming from 0 at 1
  } cases[] = {
      {0.1f, step, 0.0f, 0.2f},    // a first step moves a little
      {0.1f, 0.1f, 0.4f, 0.8f},    // about the damping time gets well over half way
      {0.1f, 1.0f, 0.999f, 1.0f},  // ten damping times: there
      {0.5f, 0.1f, 0.0f, 0.15f},   // a longer damping time is slower
      {0.0f, step, 1.0f, 1.0f},    // no damping: written at once
      {-1.0f, step, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "damp " << c.dampTime << " after " << c.after);
    Animator* a = Make();
    float last = 0.0f;
    const int steps = static_cast<int>(std::lround(c.after / step));
    for (int i = 0; i < steps; ++i) {
      a->SetFloat("effort", 1.0f, c.dampTime, step);
      const float now = a->GetFloat("effort");
      EXPECT_GE(now, last) << "the spring never turns back";
      EXPECT_LE(now, 1.0f) << "nor passes the value aimed at";
      last = now;
    }
    EXPECT_GE(last, c.low);
    EXPECT_LE(last, c.high);
  }
}

TEST_F(AnimatorDampTest, EachParameterHasItsOwnSpringAndTheRecordKeepsTheAim) {
  const float step = 1.0f / 72.0f;
  Animator* alone = Make();
  Animator* both = Make();
  for (int i = 0; i < 10; ++i) {
    alone->SetFloat("effort", 2.0f, 0.1f, step);
    both->SetFloat("effort", 2.0f, 0.1f, step);
    both->SetFloat("verticalacceleration", -3.0f, 0.2f, step);
  }
  EXPECT_FLOAT_EQ(both->GetFloat("effort"), alone->GetFloat("effort"))
      << "damping one parameter does not disturb another's spring";
  EXPECT_LT(both->GetFloat("verticalacceleration"), 0.0f);

  const AnimatorWrite last = both->writes().back();
  EXPECT_EQ(last.kind, AnimatorWrite::Kind::SetFloat);
  EXPECT_EQ(last.name, "verticalacceleration");
  EXPECT_FLOAT_EQ(last.floatValue, both->GetFloat("verticalacceleration"));
  EXPECT_FLOAT_EQ(last.dampTarget, -3.0f);
  EXPECT_FLOAT_EQ(last.dampTime, 0.2f);

  // No time passing moves nothing; a plain write jumps, and damping resumes from there.
  const float held = alone->GetFloat("effort");
  alone->SetFloat("effort", 5.0f, 0.1f, 0.0f);
  EXPECT_FLOAT_EQ(alone->GetFloat("effort"), held);
  alone->SetFloat("effort", 0.0f);
  EXPECT_FLOAT_EQ(alone->writes().back().dampTime, 0.0f);
  alone->SetFloat("effort", 0.0f, 0.1f, step);
  EXPECT_LE(alone->GetFloat("effort"), 0.0f + 1e-6f) << "the spring carries no speed back past a plain write";
}

TEST_F(AnimatorDampTest, AParameterOfAnotherKindIsLeftAlone) {
  Animator* a = Make();
  a->SetTrigger("effort");
  const size_t writes = a->writeCount();
  a->SetFloat("effort", 1.0f, 0.1f, 0.02f);
  EXPECT_TRUE(log.Contains(LogType::Warning, "is a Trigger, not a Float"));
  EXPECT_EQ(a->writeCount(), writes);
  EXPECT_TRUE(a->IsTriggerSet("effort"));
}

}  // namespace
}  // namespace engine
