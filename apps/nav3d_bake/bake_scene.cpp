/*
 * Turns a scene's text into a template text that holds its baked cube graph. The scene is built
 * and activated in the live world, where the graph and its portals are gathered and the portals
 * are restated as records linked by index. Inactive solid scenery is then woken and physics
 * synced, so that the baker can query the world through PhysicsBakeSpace. The result goes into a
 * fresh object that is written out as text, after which that object and the scene are destroyed.
 */
#include "apps/nav3d_bake/bake_scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "apps/nav3d_bake/physics_bake_space.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_reader.h"
#include "engine/scene/scene_writer.h"
#include "game/bird/flight/nav3d/nav_graph_3d.h"
#include "game/bird/flight/nav3d/nav_graph_3d_baker.h"
#include "game/bird/flight/nav3d/nav_graph_3d_portal_node.h"

namespace nav3d_bake {

using game::NavGraph3D;
using game::NavGraph3DPortalNode;

bool BakeSceneText(std::string_view file, std::string_view sceneText, std::string& out, BakeReport& report) {
  engine::BuiltObjects built = engine::SceneReader::Build(file, sceneText, nullptr);
  engine::SceneReader::Activate(built);
  // Used on both the failing and the successful exit. The alive test skips roots that are already
  // gone.
  auto destroyAll = [&built] {
    for (engine::GameObject* go : built.roots)
      if (engine::Object::IsAlive(go)) engine::Object::DestroyImmediate(go);
  };

  std::vector<NavGraph3D*> graphs;
  std::vector<NavGraph3DPortalNode*> portalComponents;
  for (engine::GameObject* go : built.objects) {
    if (!engine::Object::IsAlive(go)) continue;
    // Graphs are collected before the activity test, so one on an inactive object counts too.
    // Portals need an active object and an enabled component.
    for (NavGraph3D* g : go->GetComponents<NavGraph3D>()) graphs.push_back(g);
    if (!go->activeInHierarchy()) continue;
    for (NavGraph3DPortalNode* p : go->GetComponents<NavGraph3DPortalNode>())
      if (p->enabled()) portalComponents.push_back(p);
  }
  if (graphs.size() != 1) {
    engine::Debug::LogError(
        fmt::format("nav3d_bake: {}: the scene holds {} NavGraph3D components; one is needed", file, graphs.size()));
    destroyAll();
    return false;
  }
  NavGraph3D* graph = graphs[0];

  std::vector<game::nav3d::BakePortal> portals;
  for (size_t i = 0; i < portalComponents.size(); ++i) {
    const NavGraph3DPortalNode* p = portalComponents[i];
    game::nav3d::BakePortal b;
    b.position = p->transform()->position();
    b.halfExtent = p->halfExtent;
    for (const auto& link : p->connections) {
      const NavGraph3DPortalNode* other = link.Get();
      // Links become positions in portalComponents: a portal that lists the third one stores 2. A
      // null link matches nothing and is dropped silently, while an inactive portal is dropped
      // with a warning.
      for (size_t j = 0; j < portalComponents.size(); ++j)
        if (portalComponents[j] == other) b.links.push_back(static_cast<int>(j));
      if (other != nullptr &&
          std::find(portalComponents.begin(), portalComponents.end(), other) == portalComponents.end())
        engine::Debug::LogWarning(fmt::format("nav3d_bake: {}: portal \"{}\" lists \"{}\", which is no active portal",
                                              file, p->name(), other->name()));
    }
    portals.push_back(std::move(b));
  }

  // Scenery authored inactive is woken at run time (a scene's activation budget wakes its
  // content after the load), so it blocks cubes too: objects holding a solid collider on the
  // graph's layers are switched on, with their inactive parents, before the world is asked.
  for (engine::GameObject* go : built.objects) {
    // The layer number selects one bit of the mask, so layer 3 tests the value 8.
    if (!engine::Object::IsAlive(go) || go->activeInHierarchy() ||
        (graph->CollisionLayerMask() & (1 << go->layer())) == 0)
      continue;
    const auto colliders = go->GetComponents<engine::Collider>();
    if (std::none_of(colliders.begin(), colliders.end(), [](const engine::Collider* c) { return !c->isTrigger(); }))
      continue;
    // The walk goes up to the root, because an object stays inactive while any parent is off.
    for (engine::Transform* t = go->transform(); t != nullptr; t = t->parent())
      if (!t->gameObject()->activeSelf()) t->gameObject()->SetActive(true);
  }

  // Has to follow the activation above, so that the queries see the woken colliders in place.
  engine::Physics::SyncTransforms();
  const PhysicsBakeSpace space(graph->CollisionLayerMask());
  const game::nav3d::BakedGraph baked = game::nav3d::BakeGraph(graph->nativeGraph3D, space, portals);
  // Relies on portals having been filled in the order of portalComponents. With a first index of
  // 500, the third portal gets 502.
  for (size_t i = 0; i < portalComponents.size(); ++i)
    portalComponents[i]->NodeIndex = baked.firstPortalIndex + static_cast<int32_t>(i);

  // The template's object: active, so that an instance wakes and registers its graph.
  engine::GameObject* holder = engine::GameObject::Create(graph->gameObject()->name());
  auto* stored = holder->AddComponent<NavGraph3D>();
  stored->portalNodeMapCapacity = graph->portalNodeMapCapacity;
  baked.StoreInto(*stored);
  out = engine::SceneWriter::WriteTemplate(holder);
  engine::Object::DestroyImmediate(holder);
  destroyAll();

  // The counts come from baked, which does not depend on the objects just destroyed.
  report.nodes = static_cast<int>(baked.nodes.size());
  report.roots = baked.rootCount;
  report.children = baked.childCount;
  report.portals = baked.portalCount;
  report.invalid = baked.invalidCount;
  report.connections = baked.connectionCount;
  return true;
}

}  // namespace nav3d_bake
