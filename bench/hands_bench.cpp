// The hands' per-frame passes: one hand's interaction pass and the grab tool's. Once warmed
// up, a pass allocates nothing ("allocs per iteration" stays at none): the hands reuse their
// buffers and lists and the physics queries write into scratch buffers.
//
// "interaction pass": 40 trigger volumes overlap the hand and its aim ray meets 8 more.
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
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "game/bird/companion/health/bird_damageable.h"
#include "game/bird/companion/interactables/stroke_pet.h"
#include "game/bird/companion/stroking/player_stroke_tool.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/ui/panels/player_inventory_ui.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hand_triggers/player_hand_trigger.h"
#include "game/vr_input/hands/hand_interaction.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/hands/player_tool_hand.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"
#include "game/world/items/player_pickupable_object.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/perched_bird.h"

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
  bird->damageable = birdObject->AddComponent<game::BirdDamageable>();
  auto* perch = birdObject->AddComponent<aerie::testing::TestPerch>();
  perch->onHand = true;
  bird->landedBehaviour = perch;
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

// One hand's interaction pass: 40 trigger volumes overlap the hand and the aim ray meets 8
// more, so every pass weighs 40 overlapping candidates and 8 ray hits. The hand's press is up,
// so the active trigger stays the same from pass to pass.
struct InteractionFixture {
  static constexpr int kOverlapping = 40;
  static constexpr int kOnRay = 8;
  game::HandInteraction* interaction = nullptr;

  InteractionFixture() {
    engine::World::Reset();
    engine::Physics::Reset();
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    auto* managerObject = engine::GameObject::CreateInactive("manager");
    auto* manager = managerObject->AddComponent<game::VRModeManager>();
    managerObject->SetActive(true);
    manager->SetControllerMode(game::VRModeManager::MOTIONTELEPORT);
    // The camera behind the hand looks along +z, through the hand at the origin.
    auto* camera = engine::GameObject::Create("camera");
    camera->SetTag(engine::Camera::kMainCameraTag);
    camera->transform()->SetPosition({0, 0, -1});
    camera->AddComponent<engine::Camera>();

    auto* go = engine::GameObject::CreateInactive("right hand");
    go->AddComponent<game::NoneHandHandler>();
    auto* hand = go->AddComponent<game::PlayerToolHand>();
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.1f);
    sphere->SetIsTrigger(true);
    go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    interaction = go->AddComponent<game::HandInteraction>();
    interaction->toolHand = hand;
    interaction->aimTransform = go->transform();
    interaction->maxRaycastRange = 20.0f;
    interaction->raycastLayers = ~0;
    interaction->wasMotionControls = true;
    go->SetActive(true);

    // Overlapping volumes stand off the ray; the ray's targets stand on it, one a metre apart.
    for (int i = 0; i < kOverlapping; ++i) {
      auto* t = engine::GameObject::Create(fmt::format("overlapping {}", i));
      t->transform()->SetPosition({0.3f + 0.01f * static_cast<float>(i), 0, 0});
      t->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
      t->AddComponent<game::PlayerHandTrigger>()->priority = i % 3;
      interaction->DispatchTrigger(engine::TriggerEvent::Enter, t->GetComponent<engine::Collider>());
    }
    for (int i = 0; i < kOnRay; ++i) {
      auto* t = engine::GameObject::Create(fmt::format("on the ray {}", i));
      t->transform()->SetPosition({0, 0, 2.0f + static_cast<float>(i)});
      t->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
      t->AddComponent<game::PlayerHandTrigger>()->priority = i % 3;
    }
    engine::World::Current().RunFrame();
  }
  ~InteractionFixture() {
    engine::World::Reset();
    engine::Physics::Reset();
  }
};

void BM_InteractionPass_40Overlapping8RayHits(benchmark::State& state) {
  InteractionFixture f;
  for (int i = 0; i < 10; ++i) f.interaction->DoUpdate();
  if (f.interaction->currentTriggers.size() != InteractionFixture::kOverlapping ||
      f.interaction->ActiveTrigger() == nullptr) {
    state.SkipWithError("the hand does not see its triggers");
    return;
  }
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) f.interaction->DoUpdate();
  ReportAllocations(state, timed);
  state.counters["overlapping"] = static_cast<double>(f.interaction->currentTriggers.size());
}
BENCHMARK(BM_InteractionPass_40Overlapping8RayHits);

}  // namespace
