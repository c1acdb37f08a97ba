#pragma once
// ScriptableObject: the base of data assets of game-defined types (option definitions, pool
// data, build options, ...). Content creates them by type name through the type registry
// and fills their authored fields; components reference them by name, `{asset: name}`.
// OnEnable runs once the asset's fields are filled.

#include "engine/object/object.h"

namespace engine {

class ScriptableObject : public Object {
  AERIE_OBJECT(ScriptableObject, Object)
 public:
  // Called by the content reader after the fields are filled.
  void NotifyLoaded() { OnEnable(); }

 protected:
  virtual void OnEnable() {}
};

}  // namespace engine
