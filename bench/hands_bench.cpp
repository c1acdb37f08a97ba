// The hands' per-frame passes. Once warmed up, a pass allocates nothing ("allocs per
// iteration" stays at none): the tools reuse their buffers and the physics queries write into
// the shared scratch buffers.
//
// "grab pass, holding over the panel": a motion hand holds a pickup with the hold button down
// while the inventory panel is open, so each pass casts the panel-drop ray and asks for the
// drop highlight. "grab pass, empty hand by the bird": a motion hand with an open grip next to
// the perched bird searches for its stroke area among 16 trigger volumes each pass (none of
// them is the stroke area, so the search runs in full every time).
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/companion/stroking/player_stroke_tool.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/bird/flight/brain/landed_behaviour.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/player_pickupable_object.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/allocation_counter.h"

namespace {

using game::PlayerGrabObject;

// A motion controller whose hold button is down and whose grip is open.
class BenchHandler : public game::NoneHandHandler {
  AERIE_COMPONENT(BenchHandler, game::NoneHandHandler)

 public:
  bool HoldItem() const override { return hold; }
  float GripValue() const override { return 0.5f; }
  bool hold = false;
};

void ReportAllocations(benchmark::State& state, const aerie::testing::AllocationCounter& timed) {
  state.counters["allocs per iteration"] =
      benchmark::Counter(static_cast<double>(timed.Count()), benchmark::Counter::kAvgIterations);
}

// A right hand whose grab tool runs, in motion-teleport mode.
struct GrabFixture {
  BenchHandler* input = nullptr;
  PlayerGrabObject* grab = nullptr;
  game::PlayerStrokeTool* stroke = nullptr;

  GrabFixture() {
    engine::World::Reset();
    engine::Physics::Reset();
    PlayerGrabObject::blockers.clear();
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    auto* managerObject = engine::GameObject::CreateInactive("manager");
    auto* manager = managerObject->AddComponent<game::VRModeManager>();
    managerObject->SetActive(true);
    manager->SetControllerMode(game::VRModeManager::MOTIONTELEPORT);

    auto* handObject = engine::GameObject::CreateInactive("right hand");
    input = handObject->AddComponent<BenchHandler>();
    auto* hand = handObject->AddComponent<game::PlayerToolHand>();
    auto* grabObject = engine::GameObject::Create("right grab");
    grab = grabObject->AddComponent<PlayerGrabObject>();
    grabObject->transform()->SetParent(handObject->transform(), false);
    grab->_myHand = hand;
    grab->isGamepadHand = true;
    grab->radius = 0.3f;
    grab->layerMask = 1;
    auto* strokeObject = engine::GameObject::Create("right stroke");
    stroke = strokeObject->AddComponent<game::PlayerStrokeTool>();
    stroke->_myHand = hand;
    grab->strokeTool = stroke;
    hand->tools.emplace_back(grab);
    hand->defaultTool = grab;
    handObject->SetActive(true);
    engine::World::Current().RunFrame();
  }
  ~GrabFixture() {
    PlayerGrabObject::blockers.clear();
    engine::World::Reset();
    engine::Physics::Reset();
  }
};

void BM_GrabPass_HoldingOverThePanel(benchmark::State& state) {
  GrabFixture f;
  auto* panelObject = engine::GameObject::CreateInactive("inventory panel");
  auto* panel = panelObject->AddComponent<game::PlayerInventoryUI>();
  panelObject->SetActive(true);
  panel->open = true;
  auto* dropObject = engine::GameObject::Create("drop collider");
  dropObject->transform()->SetPosition({0, 0, 2});
  panel->returnItemCollider = dropObject->AddComponent<engine::BoxCollider>();

  auto* stoneObject = engine::GameObject::Create("stone");
  auto* stone = stoneObject->AddComponent<game::PlayerPickupableObject>();
  f.grab->StartPickup(stone);
  f.input->hold = true;
  for (int i = 0; i < 10; ++i) f.grab->FramePass();
  if (f.grab->HeldPickup() != stone || !game::PlayerInventoryUI::DropHighlighted()) {
    state.SkipWithError("the hand does not hold the stone over the panel");
    return;
  }
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) f.grab->FramePass();
  ReportAllocations(state, timed);
  state.counters["highlighted"] = game::PlayerInventoryUI::DropHighlighted() ? 1 : 0;
}
BENCHMARK(BM_GrabPass_HoldingOverThePanel);

void BM_GrabPass_EmptyHandByTheBird(benchmark::State& state) {
  GrabFixture f;
  auto* birdObject = engine::GameObject::Create("bird");
  auto* bird = birdObject->AddComponent<game::FlyingPetBrain>();
  bird->landedOnHand = true;
  bird->damageable = birdObject->AddComponent<game::BirdDamageable>();
  bird->landedBehaviour = birdObject->AddComponent<game::LandedBehaviour>();
  game::FlyingPetBrain::pet = bird;
  constexpr int kVolumes = 16;
  for (int i = 0; i < kVolumes; ++i) {
    auto* go = engine::GameObject::Create(fmt::format("volume {}", i));
    go->transform()->SetPosition({0.01f * static_cast<float>(i), 0, 0.1f});
    go->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
  }
  for (int i = 0; i < 10; ++i) f.grab->FramePass();
  if (f.stroke->starts != 0) {
    state.SkipWithError("a stroke started");
    return;
  }
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) f.grab->FramePass();
  ReportAllocations(state, timed);
  state.counters["volumes"] = kVolumes;
}
BENCHMARK(BM_GrabPass_EmptyHandByTheBird);

}  // namespace
