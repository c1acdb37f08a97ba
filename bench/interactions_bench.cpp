// World interactions' per-frame work and the highlight's outline rebuild.
//
// "hint passes": 200 interaction hints of the four kinds stand around the camera, some near,
// some far, whip hints looked at from afar and up close, a few interactive; one iteration runs
// every hint's per-frame pass once. Once warmed up a pass allocates nothing ("allocs per
// iteration" stays at none): the icon's property block reuses its storage.
//
// "outline rebuild/N": a mesh highlight over N renderers of 3 submeshes each records its six
// outline passes again (what switching it on costs, less the camera attach); "outline
// switch/N" switches it off and on again, attach and detach included. The command buffer keeps
// its storage across rebuilds, so neither allocates once warmed up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include <fmt/format.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/ui/text_mesh.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_farm_plot.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_inventory_world_interaction_farm.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_pump.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/hints/interactive_hint.h"
#include "game/vr_input/hints/mesh_highlight.h"
#include "game/vr_input/tumbler/hand_tumbler.h"
#include "game/vr_input/tumbler/hand_tumbler_text.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/farmable_object.h"
#include "game/world/items/player_pickupable_object.h"
#include "platform/audio_middleware/sonavix_audio.h"
#include "platform/audio_middleware/sonavix_sound_group.h"
#include "tests/support/allocation_counter.h"

namespace {

void ReportAllocations(benchmark::State& state, const aerie::testing::AllocationCounter& timed) {
  state.counters["allocs per iteration"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
}

// A fresh world with a main camera at the origin looking along +z and the VR mode manager in
// motion-teleport mode.
struct InteractionsWorld {
  engine::Camera* camera = nullptr;

  InteractionsWorld() {
    engine::World::Reset();
    engine::Physics::Reset();
    auto* managerObject = engine::GameObject::CreateInactive("manager");
    auto* manager = managerObject->AddComponent<game::VRModeManager>();
    managerObject->SetActive(true);
    manager->SetControllerMode(game::VRModeManager::MOTIONTELEPORT);
    auto* cameraObject = engine::GameObject::Create("camera");
    cameraObject->SetTag(engine::Camera::kMainCameraTag);
    camera = cameraObject->AddComponent<engine::Camera>();
  }
  ~InteractionsWorld() {
    engine::World::Reset();
    engine::Physics::Reset();
  }
};

void BM_HintPasses(benchmark::State& state) {
  constexpr int kHints = 200;
  InteractionsWorld w;
  std::vector<game::InteractiveHint*> hints;
  hints.reserve(kHints);
  for (int i = 0; i < kHints; ++i) {
    // Rings of 1 to 20 m, spread over the view: near hints fade in, far ones stay hidden, and
    // whip hints near the middle of the view are seen from afar or turn interactive.
    const float distance = 1.0f + static_cast<float>(i % 20);
    const float degrees = static_cast<float>((i * 7) % 90) - 45.0f;
    const float r = degrees * engine::Mathf::Deg2Rad;
    auto* go = engine::GameObject::CreateInactive(fmt::format("hint {}", i));
    go->transform()->SetPosition({distance * std::sin(r), 0.0f, distance * std::cos(r)});
    auto* iconObject = engine::GameObject::Create(fmt::format("icon {}", i));
    iconObject->transform()->SetParent(go->transform(), false);
    auto* hint = go->AddComponent<game::InteractiveHint>();
    hint->hint = iconObject->AddComponent<engine::Renderer>();
    hint->interactionType = static_cast<game::InteractiveHint::InteractiveHintType>(i % 4);
    hint->visibleViewAngle = i % 10 == 0 ? 90.0f : 0.0f;
    go->SetActive(true);
    if (i % 9 == 0) hint->SetInteractive(true);
    hints.push_back(hint);
  }
  for (int f = 0; f < 20; ++f) engine::World::Current().RunFrame();
  for (game::InteractiveHint* h : hints) h->Update();

  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    for (game::InteractiveHint* h : hints) h->Update();
  }
  ReportAllocations(state, timed);
  int shown = 0;
  int interactive = 0;
  for (const game::InteractiveHint* h : hints) {
    shown += h->hint->gameObject()->activeSelf() ? 1 : 0;
    interactive += h->interactive() ? 1 : 0;
  }
  state.counters["hints"] = kHints;
  state.counters["shown"] = shown;
  state.counters["interactive"] = interactive;
}
BENCHMARK(BM_HintPasses);

// A mesh highlight over `count` plain renderers of three submeshes each.
game::MeshHighlight* MakeOutline(int count) {
  engine::Shader::Create(game::MeshHighlight::kShaderName)->SetPassCount(game::MeshHighlight::kPassCount);
  auto* mesh = new engine::Mesh();
  mesh->SetSubMeshCount(3);
  auto* go = engine::GameObject::CreateInactive("outline");
  auto* highlight = go->AddComponent<game::MeshHighlight>();
  for (int i = 0; i < count; ++i) {
    auto* part = engine::GameObject::Create(fmt::format("part {}", i));
    part->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    highlight->renderers.emplace_back(part->AddComponent<engine::Renderer>());
  }
  go->SetActive(true);
  return highlight;
}

void BM_OutlineRebuild(benchmark::State& state) {
  InteractionsWorld w;
  game::MeshHighlight* highlight = MakeOutline(static_cast<int>(state.range(0)));
  highlight->SetHighlight(true);
  highlight->BuildCommandBuffer();

  aerie::testing::AllocationCounter timed;
  for (auto _ : state) highlight->BuildCommandBuffer();
  ReportAllocations(state, timed);
  state.counters["commands"] = highlight->commandBuffer->commandCount();
  state.counters["draws per second"] = benchmark::Counter(
      static_cast<double>(highlight->commandBuffer->commandCount() - 2), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OutlineRebuild)->Arg(1)->Arg(8)->Arg(32);

void BM_OutlineSwitch(benchmark::State& state) {
  InteractionsWorld w;
  game::MeshHighlight* highlight = MakeOutline(static_cast<int>(state.range(0)));
  highlight->SetHighlight(true);
  highlight->SetHighlight(false);
  highlight->SetHighlight(true);

  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    highlight->SetHighlight(false);
    highlight->SetHighlight(true);
  }
  ReportAllocations(state, timed);
  if (!highlight->highlightEnabled || highlight->bufferCamera.Get() != w.camera) {
    state.SkipWithError("the outline is not on the camera");
  }
}
BENCHMARK(BM_OutlineSwitch)->Arg(1)->Arg(32);

// "pump callback": two hands grip a pump handle and move it up and down between a quarter and
// three quarters of its travel, the loop sound running; one iteration is one frame of the
// pump's callback.
class GripHandler : public game::NoneHandHandler {
  AERIE_COMPONENT(GripHandler, game::NoneHandHandler)

 public:
  bool GrabHold() const override { return true; }
  bool IsMotionControls() const override { return motion; }
  engine::Vector2 StrafeAxes() const override { return stick; }
  bool motion = true;
  engine::Vector2 stick;
};

// The audio middleware, started, with a stock group of four short clips for each name.
void StartMiddleware(std::initializer_list<const char*> groups) {
  auto* root = engine::GameObject::CreateInactive("Sonavix");
  root->AddComponent<platform::audio_middleware::SonavixAudio>();
  for (const char* name : groups) {
    auto* go = engine::GameObject::CreateInactive(name);
    go->transform()->SetParent(root->transform(), false);
    auto* group = go->AddComponent<platform::audio_middleware::SonavixSoundGroup>();
    for (int c = 0; c < 4; ++c)
      group->clips.emplace_back(engine::AudioClip::Create(fmt::format("{}_{}", name, c), 0.2f));
    go->SetActive(true);
  }
  root->SetActive(true);
}

game::PlayerToolHand* BenchHand(const char* name, bool left) {
  auto* go = engine::GameObject::CreateInactive(name);
  go->AddComponent<GripHandler>();
  auto* hand = go->AddComponent<game::PlayerToolHand>();
  hand->isLeftHand = left;
  go->SetActive(true);
  return hand;
}

void BM_PumpCallback_TwoHandsStroking(benchmark::State& state) {
  InteractionsWorld world;
  StartMiddleware({"pump_start", "pump_loop"});
  game::PlayerToolHand* hands[2] = {BenchHand("left hand", true), BenchHand("right hand", false)};
  auto* pumpObject = engine::GameObject::CreateInactive("pump");
  auto* pump = pumpObject->AddComponent<game::PlayerHandTriggerPump>();
  pump->requiredDelta = 0.5f;
  pump->anim = pumpObject->AddComponent<engine::Animator>();
  pump->startUpSound = pump->startDownSound = "pump_start";
  pump->upLoop = pump->downLoop = "pump_loop";
  pumpObject->SetActive(true);
  engine::World::Current().RunFrame();  // the hands take their handlers
  for (game::PlayerToolHand* h : hands) pump->OnHandPressed(h);
  int frame = 0;
  const auto step = [&] {
    const float y = 0.125f + 0.25f * (0.5f + 0.5f * std::sin(0.2f * static_cast<float>(frame++)));
    for (game::PlayerToolHand* h : hands) h->transform()->SetPosition({0, y, 0});
    pump->OnUpdateAction();
  };
  for (int i = 0; i < 100; ++i) step();
  if (!pump->UpdateRegistered() || pump->handStartPositions.size() != 2 || !pump->playingLoopSound) {
    state.SkipWithError("the pump is not being worked by both hands");
    return;
  }
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) step();
  ReportAllocations(state, timed);
  state.counters["handle"] = pump->lastPumpPosition;
}
BENCHMARK(BM_PumpCallback_TwoHandsStroking);

// "tumbler late pass": the answer wheel with four answer texts and its visual, turned on and
// on by the right stick, so the highlight moves from answer to answer (haptic pulse, rotate
// sound, text colours, the visual's property block); one iteration is one late pass.
void BM_TumblerLatePass_TurningThroughFourAnswers(benchmark::State& state) {
  InteractionsWorld world;
  StartMiddleware({game::HandTumbler::kRotateSound});
  auto* manager = game::VRModeManager::instance();
  manager->ActivateConfig(manager->oculusConfig);
  manager->SetControllerMode(game::VRModeManager::GAMEPADVR);
  game::PlayerToolHand* hand = BenchHand("right hand", false);
  auto* wheelObject = engine::GameObject::CreateInactive("wheel");
  auto* wheel = wheelObject->AddComponent<game::HandTumbler>();
  wheel->tumblerObjectParent = engine::GameObject::Create("answers")->transform();
  auto* visual = engine::GameObject::Create("wheel visual");
  visual->AddComponent<engine::Renderer>();
  wheel->tumbler = visual->transform();
  wheelObject->SetActive(true);
  std::vector<game::HandTumblerText*> answers;
  for (int i = 0; i < 4; ++i) {
    auto* go = engine::GameObject::CreateInactive(fmt::format("answer {}", i));
    auto* text = go->AddComponent<engine::TextMesh>();
    text->SetText(fmt::format("Answer {}", i));
    auto* answer = go->AddComponent<game::HandTumblerText>();
    answer->textMesh = text;
    answer->myTumbler = wheel;
    answer->selectionIndex = i;
    go->SetActive(true);
    answers.push_back(answer);
  }
  engine::World::Current().RunFrame();
  auto* stick = static_cast<GripHandler*>(hand->handHandler());
  stick->motion = false;
  stick->stick = {0.0f, 0.5f};
  int changes = 0;
  int last = wheel->CurrentActiveIndex();
  const auto pass = [&] {
    wheel->LatePass();
    if (wheel->CurrentActiveIndex() != last) {
      last = wheel->CurrentActiveIndex();
      ++changes;
    }
  };
  // Frames go by now and then while warming up, so the rotate sound's voices have ended and
  // been played again (in the timed passes they all play on).
  for (int i = 0; i < 1000; ++i) {
    pass();
    if (i % 50 == 0) engine::World::Current().RunFrame();
  }
  if (changes < 4) {
    state.SkipWithError("the wheel does not turn through its answers");
    return;
  }
  changes = 0;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) pass();
  ReportAllocations(state, timed);
  state.counters["highlight changes per iteration"] =
      benchmark::Counter(static_cast<double>(changes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TumblerLatePass_TurningThroughFourAnswers);

// "farm validity": a hand holding a seed stands by a row of three free farm plots
// and the row's inventory trigger; one iteration asks each of them whether the hand may use
// it, as the hand's interaction does every frame for the triggers it overlaps. Nothing
// allocates.
void BM_FarmValidity_HandWithSeedByARowOfPlots(benchmark::State& state) {
  InteractionsWorld world;
  game::PlayerToolHand* hand = BenchHand("right hand", false);
  auto* interaction = hand->gameObject()->AddComponent<game::HandInteraction>();
  interaction->toolHand = hand;
  auto* grab = engine::GameObject::Create("right grab")->AddComponent<game::PlayerGrabObject>();
  grab->transform()->SetParent(hand->transform(), false);
  grab->_myHand = hand;
  hand->tools.emplace_back(grab);
  hand->defaultTool = grab;
  hand->SetHandTool(&game::PlayerGrabObject::StaticType());
  auto* seedObject = engine::GameObject::Create("seed");
  seedObject->AddComponent<game::FarmableObject>();
  auto* seed = seedObject->AddComponent<game::PlayerPickupableObject>();
  grab->HeldObject = seed;
  seed->Pickup(grab, grab->transform());
  auto* row = engine::GameObject::Create("row")->AddComponent<game::PlayerHandTriggerInventoryWorldInteractionFarm>();
  std::vector<game::PlayerHandTrigger*> triggers = {row};
  for (int i = 0; i < 3; ++i) {
    auto* plot = engine::GameObject::Create(fmt::format("plot {}", i))->AddComponent<game::PlayerHandTriggerFarmPlot>();
    plot->guid =
        game::UnityGuidWrapper(game::GuidText::FromText(fmt::format("5e1f0c2a-7b3d-4c8e-9a6f-00000000000{}", i)));
    row->plots.emplace_back(plot);
    triggers.push_back(plot);
  }
  engine::World::Current().RunFrame();
  int valid = 0;
  const auto ask = [&] {
    for (game::PlayerHandTrigger* t : triggers) valid += t->IsValidInteraction(interaction) ? 1 : 0;
  };
  ask();
  if (hand->CurrentTool() != grab || valid != 3) {
    state.SkipWithError("the hand does not hold the seed by three free plots");
    return;
  }
  valid = 0;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) ask();
  ReportAllocations(state, timed);
  state.counters["valid triggers per iteration"] =
      benchmark::Counter(static_cast<double>(valid), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FarmValidity_HandWithSeedByARowOfPlots);

}  // namespace
