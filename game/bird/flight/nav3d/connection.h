#pragma once
// NavGraph3D::Connection: one weighted link of the cube graph, from the node that lists it to
// the node `index`. The search adds `cost` unchanged to a route's cost; the baker sets it to
// the distance between the two nodes' centres. An `index` of -1 marks a link that leads
// nowhere: the search skips it, and a list holding nothing else is stored as none.

#include <cstdint>

#include "engine/object/type_info.h"

namespace game::nav3d {

struct Connection {
  AERIE_STRUCT(Connection)
  static void Describe(engine::TypeBuilder<Connection>& t) {
    t.Field("index", &Connection::index);
    t.Field("cost", &Connection::cost);
  }

  int32_t index = 0;
  float cost = 0;

  friend bool operator==(const Connection&, const Connection&) = default;
};

}  // namespace game::nav3d
