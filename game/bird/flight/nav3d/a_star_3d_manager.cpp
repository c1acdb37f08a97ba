/*
 * Puts one shared pathfinder behind static calls, so that callers need no pointer to it.
 * SetNavGraph creates the pathfinder, and until then GeneratePath quietly gives nothing. Routes
 * pass straight through to the pathfinder, which owns them.
 */
#include "game/bird/flight/nav3d/a_star_3d_manager.h"

#include "engine/jobs/job_system.h"
#include "engine/log/log.h"
#include "game/bird/flight/nav3d/nav_graph_3d.h"
#include "game/bird/flight/nav3d/path_data.h"

namespace game {

namespace {

std::unique_ptr<AStar3DManager>& Current() {
  // The job system is set up first, so that it is still there when the manager goes at exit
  // and completes its searches.
  static const int workers = engine::JobSystem::WorkerCount();
  // Statics are destroyed in reverse order of construction, so this one goes before whatever the
  // call above set up.
  static std::unique_ptr<AStar3DManager> current;
  (void)workers;
  return current;
}

}  // namespace

AStar3DManager* AStar3DManager::instance() {
  auto& current = Current();
  if (!current) current = std::make_unique<AStar3DManager>();
  return current.get();
}

AStar3DManager* AStar3DManager::existing() { return Current().get(); }

void AStar3DManager::SetNavGraph(NavGraph3D* graph) {
  // The pathfinder is kept when the graph changes, so routes already handed out stay valid and can
  // still be returned.
  if (!pathfinder)
    pathfinder = std::make_unique<AStar3D>(graph);
  else
    pathfinder->ChangeGraph(graph);
}

AStar3D::PathData* AStar3DManager::GeneratePath(engine::Vector3 source, engine::Vector3 destination) {
  AStar3DManager* m = existing();
  if (m == nullptr || !m->pathfinder || !m->pathfinder->navGraph) return nullptr;
  return m->pathfinder->FindPath(source, destination, kMaxNodeSearchRange);
}

void AStar3DManager::ReturnPath(AStar3D::PathData* path) {
  if (path == nullptr) return;
  AStar3DManager* m = existing();
  // Without a pathfinder the route is not touched, as it may have been destroyed with its owner.
  if (m == nullptr || !m->pathfinder) {
    engine::Debug::LogError("AStar3DManager: a route was returned with no pathfinder to take it");
    return;
  }
  m->pathfinder->ReturnPathToPool(path);
}

void AStar3DManager::CompleteRunningSearches() { AStar3D::CompleteAllSearches(); }

void AStar3DManager::Reset() {
  auto& current = Current();
  if (current && current->pathfinder) current->pathfinder->CompleteSearches();
  // This also destroys the pathfinder's route objects; pointers to them must not be used
  // afterwards.
  current.reset();
}

}  // namespace game
