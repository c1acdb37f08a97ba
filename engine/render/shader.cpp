#include "engine/render/shader.h"

namespace engine {

Shader* Shader::Find(std::string_view name) {
  for (Shader* s : Object::FindObjectsOfType<Shader>(true)) {
    if (s->name() == name) return s;
  }
  return nullptr;
}

Shader* Shader::Create(std::string_view name, int renderQueue) {
  auto* s = new Shader();
  s->SetName(name);
  s->renderQueue_ = renderQueue;
  return s;
}

}  // namespace engine
