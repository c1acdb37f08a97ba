// The gamepad, fallback, Move and input-mapping handlers' queries and late steps allocate
// nothing, with the sticks sweeping, the trigger axes moving and buttons going down and up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/input_manager.h"
#include "game/vr_input/hand_handlers/hand_handler_queries.h"
#include "game/vr_input/hand_handlers/move_hand_handler.h"
#include "game/vr_input/hand_handlers/no_vr_hand_handler.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hand_handlers/quorvel_hand_handler.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

// LeftPrimary and RightPrimary appear both as buttons and as axes, and Frame drives both forms by
// name.
constexpr const char* kSettings = R"(
buttons:
  - {name: LeftPrimary}
  - {name: RightPrimary}
  - {name: LeftSecondary}
  - {name: RightSecondary}
  - {name: ToggleInventory}
  - {name: ToggleWhip}
  - {name: WorldInteract}
  - {name: ToggleMap}
  - {name: StowItem}
axes:
  - {name: Horizontal}
  - {name: Vertical}
  - {name: HorizontalTurn}
  - {name: VerticalTurn}
  - {name: DpadHorizontal}
  - {name: DpadVertical}
  - {name: LeftPrimary}
  - {name: RightPrimary}
)";

class FallbackHandHandlersAllocationTest : public aerie::testing::WorldTest {
 protected:
  engine::InputManager& input() { return engine::InputManager::instance(); }
  // Makes one frame of input that depends only on f, so each run repeats the same sequence. The
  // axes are set before the world step and the buttons after it, so a button change is first met
  // by the queries that follow and then by the next step.
  void Frame(int f) {
    const float t = static_cast<float>(f) * 0.3f;
    const auto axis = [&](const char* name, float v) { input().SetAxis(input().FindAxis(name), v); };
    axis("Horizontal", std::cos(t));
    axis("Vertical", std::sin(t));
    // On for two frames and off for two: f = 0 and 1 give 1, f = 2 and 3 give 0.
    axis("HorizontalTurn", f % 4 < 2 ? 1.0f : 0.0f);
    axis("VerticalTurn", std::sin(2 * t));
    axis("DpadHorizontal", f % 6 < 3 ? -1.0f : 0.0f);
    axis("DpadVertical", f % 5 < 2 ? 1.0f : 0.0f);
    // Scaled and shifted so that the trigger stays within 0 to 1, where a bare sine would go
    // negative.
    axis("LeftPrimary", 0.5f + 0.5f * std::sin(t));
    axis("RightPrimary", 0.5f + 0.5f * std::cos(t));
    StepFrame();
    for (const char* button : {"LeftPrimary", "RightSecondary", "ToggleWhip", "WorldInteract", "ToggleMap"}) {
      // Held for one frame in three: down at f = 0, up at 1 and 2, down again at 3.
      input().SetButton(input().FindButton(button), f % 3 == 0);
    }
    input().SetMouseButton(0, f % 2 == 0);
    input().SetMouseButton(1, f % 4 == 0);
  }
};

TEST_F(FallbackHandHandlersAllocationTest, QueriesAndLateStepsAllocateNothing) {
  ASSERT_TRUE(input().LoadSettings(kSettings, "test settings"));
  MakeComponent<VRModeManager>("rig");
  auto* leftPad = MakeComponent<NoVRHandHandler>("left pad");
  leftPad->left = true;
  const HandHandlerBase* handlers[] = {
      leftPad, MakeComponent<NoVRHandHandler>("right pad"), MakeComponent<NoneHandHandler>("fallback"),
      MakeComponent<MoveHandHandler>("move"), MakeComponent<QuorvelHandHandler>("mapped")};
  float sum = 0.0f;
  // The first frames warm up what is made once (an unknown name's report, say).
  for (int f = 0; f < 20; ++f) {
    Frame(f);
    // Summing the answers gives the final checks something to test.
    for (const HandHandlerBase* h : handlers) sum += PollEveryHandQuery(*h);
  }
  // Counting starts after the warm-up and covers 300 frames. The on-off patterns repeat every 2,
  // 3, 4, 5 or 6 frames, so together every 60, and the span holds five full rounds. Frame runs
  // inside it too, so an allocation while setting input or stepping the world would also count.
  aerie::testing::AllocationCounter steady;
  for (int f = 20; f < 320; ++f) {
    Frame(f);
    for (const HandHandlerBase* h : handlers) sum += PollEveryHandQuery(*h);
  }
  EXPECT_EQ(steady.Count(), 0);
  EXPECT_TRUE(std::isfinite(sum));
  EXPECT_GT(sum, 0.0f) << "the handlers answered";
}

}  // namespace
}  // namespace game
