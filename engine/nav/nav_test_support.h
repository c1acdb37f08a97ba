#pragma once
// Shared fixture of the navigation tests: small levels of box colliders (a floor, obstacles,
// islands) under one NavMeshSurface, built the way a scene load builds them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/navigation_settings.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/physics/box_collider.h"
#include "tests/support/world_fixture.h"

namespace engine::nav_test {

class NavTest : public aerie::testing::WorldTest {
 protected:
  // A box whose top face is at `top`, centred at (x, z).
  BoxCollider* Slab(const std::string& name, Vector3 centreTop, Vector3 size) {
    GameObject* go = MakeObject(name);
    go->transform()->SetPosition(centreTop - Vector3(0, size.y * 0.5f, 0));
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
  // A floor of `width` by `depth` metres with its top at y 0, centred on (x, z).
  BoxCollider* Floor(float width = 20, float depth = 20, float x = 0, float z = 0) {
    return Slab("floor", {x, 0, z}, {width, 1, depth});
  }
  // A block standing on the floor.
  BoxCollider* Block(const std::string& name, Vector3 centre, Vector3 size) {
    return Slab(name, {centre.x, size.y, centre.z}, size);
  }
  NavMeshSurface* Surface(int agentTypeID = 0, int defaultArea = 0) {
    auto* s = MakeObject("surface")->AddComponent<NavMeshSurface>();
    s->SetAgentTypeID(agentTypeID);
    s->SetDefaultArea(defaultArea);
    return s;
  }
  // Builds the meshes of the objects made so far (they are in no scene) and swaps them in.
  void Build() {
    NavMeshBuilder::OnSceneLoaded(nullptr);
    NavMeshBuilder::CompleteBuilds();
  }
  static bool OnMesh(Vector3 p, float within = 0.3f, int areaMask = -1) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(p, hit, within, areaMask);
  }
  static float Inf() { return std::numeric_limits<float>::infinity(); }
};

}  // namespace engine::nav_test
