#include "game/top/main_job.h"

#include <memory>

#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_world.h"
#include "engine/nav/navigation_settings.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"
#include "game/bird/flight/nav3d/global_nav_queries.h"

namespace game {

namespace {

constexpr int kAgentType = 0;
constexpr int kQueryNodes = 256;
constexpr int kIterations = 256;

// Never destroyed: a computation still held at exit is not waited for after the job system
// has gone. The engine world's reset replaces it.
std::unique_ptr<MainJob>& Slot() {
  static auto* slot = new std::unique_ptr<MainJob>();
  return *slot;
}

const bool kResetRegistered = (engine::World::AddResetHook([] { Slot().reset(); }), true);

engine::GameObject* RootNamed(engine::Scene* scene, std::string_view name) {
  for (engine::GameObject* root : scene->GetRootGameObjects())
    if (root->name() == name) return root;
  return nullptr;
}

}  // namespace

MainJob& MainJob::instance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<MainJob>();
  return *slot;
}

void MainJob::PlayStep() {
  if (!navigation_.costStarted) {
    StartNavigation();
    return;
  }
  if (!navigation_.costTaken && cost_ && cost_->LastHandle().IsCompleted()) {
    navigation_.cost = cost_->EndFindCost();
    navigation_.costTaken = true;
    cost_->Dispose();
    cost_.reset();
  }
}

void MainJob::StartNavigation() {
  engine::Scene* world = engine::SceneManager::GetSceneByName(kWorldScene);
  if (!world->isLoaded() || engine::NavMeshBuilder::IsBuilding() || !engine::NavMeshWorld::GetDefaultWorld().IsValid())
    return;
  engine::GameObject* centre = RootNamed(world, kCentre);
  engine::GameObject* perch = RootNamed(world, kPerch);
  engine::GameObject* lookout = RootNamed(world, kLookout);
  if (centre == nullptr || perch == nullptr || lookout == nullptr) return;

  const engine::NavMeshAgentType* agent = engine::NavigationSettings::FindAgentType(kAgentType);
  const engine::Vector3 extents = agent != nullptr ? agent->queryExtents : engine::Vector3(1, 2, 1);
  navigation_.costStarted = true;
  cost_.emplace(kQueryNodes, extents, kAgentType, kIterations, -1);
  cost_->StartFindCost(centre->transform()->position(), perch->transform()->position(), true);

  navigation_.lookout = GlobalNavQueries::MapLocation(lookout->transform()->position(), extents, kAgentType, -1);
  navigation_.lookoutValid = GlobalNavQueries::IsValid(navigation_.lookout);
  navigation_.lookoutMapped = true;

  navigation_.scenes.clear();
  for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
    engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
    const engine::NavMeshBuilder::SceneMeshes m = engine::NavMeshBuilder::ForScene(scene);
    if (m.tiles > 0) navigation_.scenes.push_back({scene->name(), m.tiles, m.polygons});
  }
}

}  // namespace game
