/*
 * Registers the UI types by asking each for its StaticType.
 */
#include "engine/ui/ui_types.h"

#include "engine/ui/font.h"
#include "engine/ui/text_mesh.h"

namespace engine {

void RegisterUiTypes() {
  Font::StaticType();
  TextMesh::StaticType();
}

}  // namespace engine
