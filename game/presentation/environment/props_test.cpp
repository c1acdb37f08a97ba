// The decorative props: the crow's bob and its phase counter, the sky's turn, the toilet's
// flush sequence.
#include "game/presentation/environment/props.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input_manager.h"
#include "engine/object/transform.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class PropsTest : public aerie::testing::WorldTest {};

TEST_F(PropsTest, CrowBobsAroundItsBaseHeightAndWrapsItsPhasePast360) {
  struct PhaseCase {
    float h;
    float after;  // H after one step past the pause
  };
  // The phase grows by 0.01 a step, and a result past 360 restarts at 0 instead of keeping the
  // excess: 359.995 + 0.01 = 360.005 becomes 0, not 0.005, which the 1e-3 tolerance can tell
  // apart. 359.98 stays below the limit and simply advances.
  const PhaseCase cases[] = {{0.0f, 0.01f}, {359.995f, 0.0f}, {359.98f, 359.99f}};
  for (const PhaseCase& c : cases) {
    engine::GameObject* go = MakeObject("crow");
    go->transform()->SetPosition({3, 0, -2});
    auto* crow = go->AddComponent<Crow>();
    crow->H = c.h;
    crow->Pause = 0.0f;
    // With no pause and a last step dated before the clock's start, the next frame is bound to
    // advance the phase.
    crow->LastTime = -1.0f;
    StepFrame();
    EXPECT_NEAR(crow->H, c.after, 1e-3f) << "from " << c.h;
    const engine::Vector3 p = go->transform()->position();
    // The height is computed from the phase after the step and replaces the starting y of 0, while
    // x and z must survive.
    EXPECT_NEAR(p.y, 17.29f + 0.1f * std::sin(crow->H), 1e-4f);
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.z, -2.0f);
  }
  // Within the pause the phase holds.
  auto* crow = MakeComponent<Crow>("waiting crow");
  // Dating the last step to now starts a fresh pause, and the default Pause must outlast the half
  // second stepped here.
  crow->LastTime = engine::Time::time();
  StepSeconds(0.5f);
  EXPECT_EQ(crow->H, 0.0f);
}

TEST_F(PropsTest, SkyTurnsAboutTheWorldUpBySmoothDegreesASecond) {
  engine::GameObject* sky = MakeObject("sky");
  sky->AddComponent<SkyMove>()->smooth = 30.0f;
  const float start = engine::Time::time();
  StepSeconds(1.0f);
  // Uses the time that really passed, since whole frames need not add up to exactly one second.
  const float degrees = 30.0f * (engine::Time::time() - start);
  const engine::Vector3 forward = sky->transform()->rotation() * engine::Vector3::forward;
  const float radians = degrees * 3.14159265f / 180.0f;
  EXPECT_NEAR(forward.x, std::sin(radians), 1e-3f);
  EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
  EXPECT_NEAR(forward.z, std::cos(radians), 1e-3f);
}

TEST_F(PropsTest, ToiletFlushesOnceUntilItsSequenceEnds) {
  engine::InputManager& input = engine::InputManager::instance();
  ASSERT_TRUE(input.LoadSettings("buttons:\n  - {name: Fire1}\n", "test settings"));
  const int fire = input.FindButton("Fire1");
  // Input is written in the frame's input step, after the previous state is taken.
  bool held = false;
  // The handler keeps references to the locals `fire` and `held`, so it may run only while this
  // test body is active.
  world().AddStepHandler("UpdateInputManager", [&] { engine::InputManager::instance().SetButton(fire, held); });
  // Holds the button for one frame; the next stepped frame writes the release, so a later press
  // counts as a new one.
  auto press = [&] {
    held = true;
    StepFrame();
    held = false;
  };
  engine::GameObject* water = MakeObject("water");
  auto* toilet = MakeComponent<FlushingToilet>("toilet");
  toilet->ToiletWaterAnim = water;
  StepFrame();
  EXPECT_FALSE(water->activeSelf()) << "hidden when it first runs";

  press();
  EXPECT_EQ(toilet->FlushDone, 1);
  StepSeconds(0.3f);
  EXPECT_TRUE(water->activeSelf()) << "the water restarts after 0.25 s";
  // Hidden by hand so that a restart caused by the second press would show; the second stepped
  // next is well past the 0.25 s delay.
  water->SetActive(false);
  press();
  StepSeconds(1.0f);
  EXPECT_FALSE(water->activeSelf()) << "a press during a flush starts nothing";
  StepSeconds(4.0f);
  EXPECT_EQ(toilet->FlushDone, 0);
  press();
  EXPECT_EQ(toilet->FlushDone, 1) << "the next flush";
}

}  // namespace
}  // namespace game
