#pragma once
// NavGraph3D: the cube graph the bird's flight-path search runs over, baked outside the game
// (apps/nav3d_bake) and stored on this component: the grid's description in `nativeGraph3D`,
// the nodes in `graphNodes` and each portal's half size in `portalHalfSizes`.
//
// The component turns the stored nodes into flat run-time arrays (ConvertToNativeArrays) each
// time its stored data has been read (OnAfterDeserialize: a scene or template build, a copy
// made by Instantiate) and when it wakes; while the game plays, waking also registers it as the
// search's graph (AStar3DManager::SetNavGraph) and drops the stored nodes. Before its data is
// written (OnBeforeSerialize) it stores child lists holding only -1 and connection lists
// leading nowhere as none.
//
// Stored data that the search could not read safely is refused at conversion, logged with the
// scene, the object and the node, and the graph is neither converted nor registered: a node
// whose children list has fewer than 8 entries, whose gridIndex is not its index, a child,
// portal or connection index outside the graph (-1 stands for none; a child must come after
// its parent and before the portals, a filed portal must be a portal node), a connection slice
// outside the connection array, fewer portal half sizes than portal nodes, a grid that does not
// fit the nodes, and values that are not finite (positions, sizes, costs, the origin).
//
// Destroying the graph or reading its stored data again first completes the searches that may
// be reading its arrays (AStar3DManager::CompleteRunningSearches).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/world.h"
#include "game/bird/flight/nav3d/connection.h"
#include "game/bird/flight/nav3d/cube_graph_node_class.h"
#include "game/bird/flight/nav3d/cube_graph_node_native.h"
#include "game/bird/flight/nav3d/native_graph_3d.h"

namespace game {

class NavGraph3D : public engine::Behaviour {
  AERIE_COMPONENT(NavGraph3D, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<NavGraph3D>& t);

  using Connection = nav3d::Connection;
  using CubeGraphNodeNative = nav3d::CubeGraphNodeNative;
  using CubeGraphNodeClass = nav3d::CubeGraphNodeClass;
  using NativeGraph3D = nav3d::NativeGraph3D;

  static constexpr int childrenCount = 8;

  int32_t portalNodeMapCapacity = 100;
  std::vector<CubeGraphNodeClass> graphNodes;  // the stored nodes; dropped once registered while playing
  std::vector<float> portalHalfSizes;          // by portal number (node index - firstPortalIndex)
  int32_t firstPortalIndex = 0;
  NativeGraph3D nativeGraph3D;

  // The half sizes of the graph converted last (route results read them).
  static std::vector<float> PortalHalfSizes;

  engine::Vector3 Origin() const { return nativeGraph3D.Origin; }
  int32_t WidthX() const { return nativeGraph3D.WidthX; }
  int32_t HeightY() const { return nativeGraph3D.HeightY; }
  int32_t LengthZ() const { return nativeGraph3D.LengthZ; }
  float NodeHalfExtent() const { return nativeGraph3D.NodeHalfExtent; }
  float NodeSize() const { return nativeGraph3D.NodeSize(); }
  int32_t MaxSubdivisions() const { return nativeGraph3D.MaxSubdivisions; }
  int32_t CollisionLayerMask() const { return nativeGraph3D.CollisionLayerMask; }
  // The stored node count while the stored nodes exist, else the run-time count, else 0.
  int NumNodes() const;

  // Builds the run-time arrays from the stored nodes; nothing when there are none or the arrays
  // exist. False (logged) when the stored data is refused.
  bool ConvertToNativeArrays();
  // Completes the searches reading the arrays, then releases those that exist.
  void CleanupArrays();

  ~NavGraph3D() override;

  void OnAfterDeserialize() override;
  void OnBeforeSerialize() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool refused_ = false;  // the stored data as last read was refused (logged once)
  static inline const int resetHook_ = engine::World::AddResetHook([] { PortalHalfSizes.clear(); });
};

namespace nav3d {

// Checks stored graph data and builds its run-time arrays into `out`, whose grid description
// is used and kept (its firstPortalIndex becomes `firstPortalIndex`). On refusal returns false
// with `error` saying what is wrong and where ("node 12: ...") and leaves `out` without arrays.
bool ConvertStoredGraph(const std::vector<CubeGraphNodeClass>& nodes, const std::vector<float>& portalHalfSizes,
                        int32_t firstPortalIndex, int32_t portalNodeMapCapacity, NativeGraph3D& out,
                        std::string& error);

// The rule applied before the stored form is written: a children list without any entry other
// than -1 and a connection list without any entry whose index is not -1 become none.
void ApplyStoredFormRule(std::vector<CubeGraphNodeClass>& nodes);

}  // namespace nav3d

}  // namespace game
