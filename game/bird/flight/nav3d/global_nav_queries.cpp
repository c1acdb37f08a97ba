#include "game/bird/flight/nav3d/global_nav_queries.h"

#include <memory>

#include "engine/object/world.h"

namespace game {

namespace {

std::unique_ptr<GlobalNavQueries>& Slot() {
  static std::unique_ptr<GlobalNavQueries> slot;
  return slot;
}

// A fresh engine world starts without the shared query; the old one's meshes are gone.
const bool kResetRegistered = (engine::World::AddResetHook([] { Slot().reset(); }), true);

}  // namespace

GlobalNavQueries& GlobalNavQueries::instance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<GlobalNavQueries>();
  return *slot;
}

bool GlobalNavQueries::CheckInit() {
  if (world.IsValid() && query.IsCreated()) return true;
  const engine::NavMeshWorld current = engine::NavMeshWorld::GetDefaultWorld();
  if (!current.IsValid()) return false;
  world = current;
  // Point operations only: no search nodes. A query kept from a world that went is replaced.
  query = engine::NavMeshQuery(world, engine::Allocator::Persistent, 0);
  return query.IsCreated();
}

engine::NavMeshLocation GlobalNavQueries::MapLocation(engine::Vector3 pos, engine::Vector3 extents, int agentTypeId,
                                                      int areaMask) {
  GlobalNavQueries& q = instance();
  if (!q.CheckInit()) return {};
  return q.query.MapLocation(pos, extents, agentTypeId, areaMask);
}

bool GlobalNavQueries::IsValid(engine::NavMeshLocation loc) {
  GlobalNavQueries& q = instance();
  if (!q.CheckInit()) return false;
  return q.query.IsValid(loc);
}

void GlobalNavQueries::Dispose() {
  GlobalNavQueries& q = instance();
  if (!q.world.IsValid()) return;
  if (q.query.IsCreated()) q.query.Dispose();
  q.query = {};
  q.world = {};
}

}  // namespace game
