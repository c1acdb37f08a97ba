#pragma once
// Baking a scene's cube graph: the scene's one NavGraph3D gives the root grid (its plain
// fields: origin, size, root cube size, subdivision depth, solid layers), the non-trigger
// colliders on its CollisionLayerMask are the solid scenery (also those authored inactive, which
// the game wakes once the scene has loaded; the bake switches them on), and its NavGraph3DPortalNode
// components the portals (in the scene's order; each gets its NodeIndex). The result is a
// template text: one object named after the graph's object, holding a NavGraph3D with the
// stored form (written after the write rule), which a scene instances to get the graph.
//
// The game must not be playing (Application::SetIsPlaying(false)) and the scene's types
// registered (game::InstallGame does both of what the game needs: types and layers).

#include <string>
#include <string_view>

namespace nav3d_bake {

struct BakeReport {
  int nodes = 0;
  int roots = 0;
  int children = 0;
  int portals = 0;
  int invalid = 0;
  int connections = 0;
};

// Builds the scene text (named `file` in log lines) into the world, bakes it and returns the
// template text in `out`. False (logged) when the scene holds no NavGraph3D or more than one.
// The scene's objects are destroyed again before it returns.
bool BakeSceneText(std::string_view file, std::string_view sceneText, std::string& out, BakeReport& report);

}  // namespace nav3d_bake
