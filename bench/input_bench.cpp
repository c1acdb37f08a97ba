// The input frame: an input timeline sampled into the headset, both Touch controllers and 30
// input-manager controls (20 buttons and 10 axes), then the runtimes' frame that turns the
// writes into this frame's state and edges. Once the timeline is loaded, a frame allocates
// nothing ("allocs per iteration" stays at none).
//
// "sample and runtime frame" is the input step alone, as the engine's "UpdateInputManager"
// runs it; "whole engine frame" runs an otherwise empty world's frame loop around it, for
// reference. "hand handler queries" asks every query of the two Touch controller handlers and
// the two desktop rig handlers once per iteration, on input that the timeline changes every
// frame (each iteration also runs a frame, so the handlers' own steps are in it too).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/input/input_manager.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "game/core/options/options_test_support.h"
#include "game/vr_input/hand_handlers/hand_handler_queries.h"
#include "game/vr_input/hand_handlers/oculus_hand_handler.h"
#include "game/vr_input/hand_handlers/steam_vr_hand_handler.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "platform/input_timeline/input_timeline.h"
#include "platform/input_timeline/input_timeline_player.h"
#include "platform/xr/xr_frame.h"
#include "tests/support/allocation_counter.h"

namespace {

using platform::input_timeline::InputTimeline;
using platform::input_timeline::InputTimelinePlayer;

constexpr int kButtons = 20;
constexpr int kAxes = 10;
constexpr double kDuration = 600.0;  // ten minutes, keys and presses every second
constexpr double kFrame = 1.0 / 72.0;

// `carried`: allocations counted before the last restart of the timeline (which is not timed).
void ReportAllocations(benchmark::State& state, long carried, const aerie::testing::AllocationCounter& timed) {
  state.counters["allocs per iteration"] =
      benchmark::Counter(static_cast<double>(carried + timed.Count()), benchmark::Counter::kAvgIterations);
}

std::string Settings() {
  std::string s = "buttons:\n";
  for (int i = 0; i < kButtons; ++i) s += fmt::format("  - {{name: Button{}}}\n", i);
  s += "axes:\n";
  for (int i = 0; i < kAxes; ++i) s += fmt::format("  - {{name: Axis{}, dead: 0.1}}\n", i);
  return s;
}

// Keys every second, alternating between two values; presses of a quarter second every second.
std::string Keys(const char* a, const char* b) {
  std::string s = "[";
  for (int t = 0; t < static_cast<int>(kDuration); ++t) s += fmt::format("{}[{}, {}]", t ? ", " : "", t, t % 2 ? b : a);
  return s + "]";
}
std::string PoseKeys(const char* a, const char* b) {
  std::string s = "[";
  for (int t = 0; t < static_cast<int>(kDuration); ++t) {
    s += fmt::format("{}[{}, {}, {}]", t ? ", " : "", t, t % 2 ? b : a, t % 2 ? "[10, 30, 0]" : "[0, -30, 5]");
  }
  return s + "]";
}
std::string Presses(double offset) {
  std::string s = "[";
  for (int t = 0; t < static_cast<int>(kDuration); ++t) {
    s += fmt::format("{}[{}, {}]", t ? ", " : "", t + offset, t + offset + 0.25);
  }
  return s + "]";
}

std::string TimelineText() {
  std::string s =
      fmt::format("duration: {}\nheadset:\n  userPresent: [[0, true]]\n  controllerKind: [[0, Touch]]\n", kDuration);
  s += "  pose: " + PoseKeys("[0, 1.6, 0]", "[0.1, 1.6, 0.1]") + "\n";
  for (const char* hand : {"left", "right"}) {
    s += fmt::format("{}:\n  pose: {}\n", hand, PoseKeys("[0.2, 1.1, 0.3]", "[0.3, 1.2, 0.2]"));
    s += fmt::format("  buttons: {{One: {}, Two: {}, Start: {}, PrimaryThumbstick: {}}}\n", Presses(0.1), Presses(0.3),
                     Presses(0.5), Presses(0.7));
    s += fmt::format("  axes: {{PrimaryIndexTrigger: {}, PrimaryHandTrigger: {}, PrimaryThumbstick: {}}}\n",
                     Keys("0", "1"), Keys("1", "0"), Keys("[0, 0]", "[1, -1]"));
  }
  s += "input:\n  buttons:\n";
  for (int i = 0; i < kButtons; ++i) s += fmt::format("    Button{}: {}\n", i, Presses(0.05 * (i % 10)));
  s += "  axes:\n";
  for (int i = 0; i < kAxes; ++i) s += fmt::format("    Axis{}: {}\n", i, Keys("-1", "1"));
  return s;
}

// A fresh world with the input settings and the timeline loaded and started.
struct InputFixture {
  InputTimeline timeline;
  InputFixture() {
    engine::World::Reset();
    engine::InputManager::instance().LoadSettings(Settings(), "bench.yaml");
    timeline = *InputTimeline::Parse(TimelineText(), "bench.yaml", "bench");
    Restart();
  }
  void Restart() {
    InputTimelinePlayer::instance().Load(timeline);
    InputTimelinePlayer::instance().Start();
  }
};

void BM_InputTimeline_SampleAndRuntimeFrame(benchmark::State& state) {
  InputFixture fixture;
  InputTimelinePlayer& player = InputTimelinePlayer::instance();
  const double start = engine::Time::realtimeSinceStartupAsDouble();
  double now = start;
  // Warm up: one frame of every kind of track.
  for (int f = 0; f < 72; ++f) {
    now += kFrame;
    engine::InputManager::instance().BeginFrame();
    player.Sample(now);
    platform::xr::AdvanceFrame(static_cast<float>(kFrame));
  }
  long carried = 0;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    now += kFrame;
    if (now - start >= kDuration) {
      state.PauseTiming();
      carried += timed.Count();
      fixture.Restart();
      now = engine::Time::realtimeSinceStartupAsDouble() + kFrame;
      timed = aerie::testing::AllocationCounter();
      state.ResumeTiming();
    }
    engine::InputManager::instance().BeginFrame();
    player.Sample(now);
    platform::xr::AdvanceFrame(static_cast<float>(kFrame));
  }
  ReportAllocations(state, carried, timed);
  state.counters["tracks"] = static_cast<double>(fixture.timeline.tracks.size());
}
BENCHMARK(BM_InputTimeline_SampleAndRuntimeFrame);

void BM_InputTimeline_WholeEngineFrame(benchmark::State& state) {
  InputFixture fixture;
  engine::World& world = engine::World::Current();
  world.RunFrames(72);
  int frames = 72;
  long carried = 0;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    if (++frames >= static_cast<int>(kDuration * 72.0) - 1) {
      state.PauseTiming();
      carried += timed.Count();
      fixture.Restart();
      frames = 0;
      timed = aerie::testing::AllocationCounter();
      state.ResumeTiming();
    }
    world.RunFrame();
  }
  ReportAllocations(state, carried, timed);
}
BENCHMARK(BM_InputTimeline_WholeEngineFrame);

void BM_InputTimeline_HandHandlerQueries(benchmark::State& state) {
  InputFixture fixture;
  engine::World& world = engine::World::Current();
  std::vector<game::HandHandlerBase*> handlers;
  for (auto c : {platform::xr::Controller::LTouch, platform::xr::Controller::RTouch}) {
    auto* h = engine::GameObject::Create("touch hand")->AddComponent<game::OculusHandHandler>();
    h->controller = c;
    handlers.push_back(h);
  }
  for (auto src : {platform::xr::InputSource::LeftHand, platform::xr::InputSource::RightHand}) {
    engine::GameObject* hand = engine::GameObject::CreateInactive("desktop hand");
    hand->transform()->SetParent(engine::GameObject::Create("hand root")->transform(), false);
    auto* h = hand->AddComponent<game::SteamVRHandHandler>();
    h->steamInputSource = src;
    h->skeletonAction = src == platform::xr::InputSource::LeftHand ? "SkeletonLeftHand" : "SkeletonRightHand";
    h->poseAction = "Pose";
    hand->SetActive(true);
    handlers.push_back(h);
  }
  float sum = 0.0f;
  for (int f = 0; f < 72; ++f) {
    world.RunFrame();
    for (game::HandHandlerBase* h : handlers) sum += game::PollEveryHandQuery(*h);
  }
  int frames = 72;
  long carried = 0;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    if (++frames >= static_cast<int>(kDuration * 72.0) - 1) {
      state.PauseTiming();
      carried += timed.Count();
      fixture.Restart();
      frames = 0;
      timed = aerie::testing::AllocationCounter();
      state.ResumeTiming();
    }
    world.RunFrame();
    for (game::HandHandlerBase* h : handlers) sum += game::PollEveryHandQuery(*h);
  }
  benchmark::DoNotOptimize(sum);
  ReportAllocations(state, carried, timed);
  state.counters["handlers"] = static_cast<double>(handlers.size());
}
BENCHMARK(BM_InputTimeline_HandHandlerQueries);

// The rig manager's per-frame step: the comfort option, the XR output and the Touch controllers'
// presence. "steady" changes nothing from frame to frame; "switching", for reference, flips the
// comfort option before every step, so each step changes the controller mode with its wiring and
// events. The steady step allocates nothing and costs no more than reading its inputs.
void VRModeManagerStep(benchmark::State& state, bool switching) {
  engine::World::Reset();
  auto defs = game::testing::PlainDefinitions();
  defs[game::Options::VR_COMFORT_CONTROLS] = game::testing::Slider(-1, 1, 1);
  defs[game::Options::VR_RENDER_SCALE] = game::testing::Slider(0, 10, 5);
  defs[game::Options::VR_RENDER_SCALE].remapRange = {50, 150};
  game::Options::SetDefinitions(game::testing::MakeDefinitions(defs));
  engine::GameObject* go = engine::GameObject::CreateInactive("VRModeManager");
  auto* manager = go->AddComponent<game::VRModeManager>();
  manager->oculusConfig.root = engine::GameObject::Create("rig")->transform();
  for (int i = 0; i < 4; ++i) {
    manager->motionControlObjects.emplace_back(engine::GameObject::Create("motion"));
    manager->leftHandChildren.emplace_back(engine::GameObject::Create("left child")->transform());
  }
  manager->oculusConfig.leftHand = engine::GameObject::Create("left")->transform();
  go->SetActive(true);
  manager->OnAnyCameraReset.Add(engine::Delegate<void()>([] {}));
  int comfort = 1;
  for (int i = 0; i < 10; ++i) manager->StepFrame();
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    if (switching) {
      comfort = 1 - comfort;
      game::Options::SetOption(game::Options::VR_COMFORT_CONTROLS, comfort);
    }
    manager->StepFrame();
  }
  ReportAllocations(state, 0, timed);
  state.counters["mode"] = static_cast<double>(manager->controllerMode);
  engine::World::Reset();
}
void BM_VRModeManager_StepSteady(benchmark::State& state) { VRModeManagerStep(state, false); }
BENCHMARK(BM_VRModeManager_StepSteady);
void BM_VRModeManager_StepSwitching(benchmark::State& state) { VRModeManagerStep(state, true); }
BENCHMARK(BM_VRModeManager_StepSwitching);

}  // namespace
