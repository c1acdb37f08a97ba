#pragma once
// NavMeshBuilder: builds the navigation meshes as scenes come and go, with no stall. The scene
// flow calls it:
//
//   OnSceneLoaded(scene)    once the scene's objects exist (before or after they wake): the
//                           geometry of its NavMeshSurface components is taken (see
//                           NavMeshSurface) and the tiles it touches start building as worker
//                           jobs. Never waits.
//   OnSceneUnloaded(scene)  its geometry goes; the tiles it touched are built again from what
//                           remains there (or dropped).
//   Integrate()             once a frame, in the preloading step: finished tiles swap into the
//                           meshes (first completing the jobs registered as readers of the
//                           meshes), within a time budget per call (at least one tile). Never
//                           waits for a build.
//
// Each agent type has one tiled mesh on a fixed grid from the world origin (tiles of the
// settings' tile size); a tile is built from all loaded geometry over it. While time is
// simulated, the frame-end step "CompleteScheduledJobs" completes the frame's builds and swaps
// them in, so a scene's mesh is in before its objects wake in a later frame and runs repeat
// exactly.
//
// Bad geometry is left out and logged (a non-finite shape, a shape over more tiles than a
// mesh can hold); so is a tile that cannot be named by the 32-bit polygon references (too
// many polygons, or more tiles than the mesh holds). A surface of an unknown agent type or an
// area outside 0 to 15 is logged; the area falls back to 0.
//
// The main-thread time of these calls is counted (`lastCallTicks`, `mainThreadTicks`, in
// stopwatch ticks), so that the scene flow can add it to its preloading time.

#include <cstdint>

namespace engine {

class Scene;

class NavMeshBuilder {
 public:
  static void OnSceneLoaded(Scene* scene);
  static void OnSceneUnloaded(Scene* scene);
  // `budgeted` false swaps in every finished tile.
  static void Integrate(bool budgeted = true);

  // Whether any tile is still building or waits to swap in.
  static bool IsBuilding();
  // Waits for every build and swaps it in (tools and tests; the game never waits).
  static void CompleteBuilds();

  // The main-thread time of the last call above, and of all since the engine world's reset.
  static int64_t lastCallTicks();
  static int64_t mainThreadTicks();
  // Tiles built and swapped in since the reset, and their summed worker time.
  static int tilesBuilt();
  static int64_t workerTicks();
  // What a loaded scene gives the meshes now: the tiles its geometry touches (of every agent
  // type) and the polygons those tiles hold in the meshes (a tile shared with another scene
  // counts for each). Nothing for a scene without a NavMeshSurface.
  struct SceneMeshes {
    int tiles = 0;
    int polygons = 0;
  };
  static SceneMeshes ForScene(const Scene* scene);
  // The integration budget per call (1.5 ms by default); 0 or less swaps one tile per call.
  static void SetIntegrateBudget(int64_t ticks);
};

}  // namespace engine
