#pragma once
// SceneWriter: writes objects back as the YAML text the scene reader reads (see
// content/README.md), for content tools that make templates (the cube-graph baker).
//
//   std::string text = SceneWriter::WriteTemplate(graphObject);   // one root: a template
//
// The root and everything below it are written depth-first, children in order, with ids 1, 2,
// ... in that order. Each object has its name, its active flag, layer and tag when they are
// not the defaults, its parent and its local pose (parts that differ from the identity); each
// component its type, `enabled: false` for a disabled behaviour and every authored field, in
// declaration order (inherited fields first). Every component hears OnBeforeSerialize before
// its fields are read.
//
// Values: numbers in their shortest form that reads back to the same value (so the same
// objects always give the same bytes), strings quoted, vectors and colours as lists, records
// as maps, lists in flow style except that a field holding a list of records writes one
// record per line. A reference to an object of the written hierarchy is {ref: id}; none is ~.
// What the format cannot hold (a reference to an object outside the hierarchy, a curve, a
// gradient, an opaque value) is written as ~ (or left out) with a logged warning naming the
// object and the field.

#include <string>

namespace engine {

class GameObject;

class SceneWriter {
 public:
  static std::string WriteTemplate(GameObject* root);
};

}  // namespace engine
