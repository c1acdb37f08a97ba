#include "engine/render/renderer.h"

namespace engine {

void Renderer::Describe(TypeBuilder<Renderer>& t) {
  t.Field("enabled", &Renderer::enabled_);
  t.Field("sharedMaterials", &Renderer::sharedMaterials_);
}

Material* Renderer::sharedMaterial() const {
  return sharedMaterials_.empty() ? nullptr : sharedMaterials_.front().Get();
}

void Renderer::SetSharedMaterial(Material* material) {
  if (sharedMaterials_.empty()) {
    sharedMaterials_.emplace_back(material);
  } else {
    sharedMaterials_.front() = material;
  }
}

Material* Renderer::material() {
  Material* shared = sharedMaterial();
  if (shared == nullptr) return nullptr;
  if (ownMaterial_.Get() == shared) return shared;
  Material* copy = Material::CreateCopy(*shared);
  if (Material* old = ownMaterial_.Get()) Object::Destroy(old);
  ownMaterial_ = copy;
  sharedMaterials_.front() = copy;
  return copy;
}

void Renderer::OnDestroy() {
  if (Material* own = ownMaterial_.Get()) Object::Destroy(own);
}

}  // namespace engine
