#pragma once
// ScriptableObject: the base of data assets of game-defined types (option definitions, pool
// data, build options, ...). Content creates them by type name through the type registry
// and fills their authored fields; components reference them by name, `{asset: name}`.
// Once the fields are filled, `ReadContent` sees the whole asset document (an asset type that
// authors more than fields, a timeline with clips of many kinds, reads the rest there), then
// OnEnable runs.

#include <string_view>

#include "engine/object/object.h"

namespace YAML {
class Node;
}  // namespace YAML

namespace engine {

class ScriptableObject : public Object {
  AERIE_OBJECT(ScriptableObject, Object)
 public:
  // Called by the content reader after the fields are filled.
  void NotifyLoaded(const YAML::Node& doc, std::string_view file) {
    ReadContent(doc, file);
    OnEnable();
  }
  void NotifyLoaded() { OnEnable(); }

 protected:
  // The asset's document and the content file it came from; nothing by default.
  virtual void ReadContent(const YAML::Node& doc, std::string_view file) {}
  virtual void OnEnable() {}
};

}  // namespace engine
