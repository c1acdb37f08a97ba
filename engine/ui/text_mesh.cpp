#include "engine/ui/text_mesh.h"

#include "engine/object/game_object.h"

namespace engine {

bool TextMesh::isShown() const { return visible_ && gameObject() != nullptr && gameObject()->activeInHierarchy(); }

}  // namespace engine
