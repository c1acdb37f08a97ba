/*
 * Keeps the state the render step reads from a renderer: its materials, its property blocks and
 * its place in a program-wide list. The constructor and destructor maintain that list, while
 * material() swaps a private copy into slot 0 and OnDestroy gives that copy up. Block values live
 * in one sheet for the whole renderer plus a vector of sheets per slot that is sized on first use.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {

namespace {
// Every renderer alive, in creation order.
std::vector<Renderer*>& Renderers() {
  static std::vector<Renderer*> renderers;
  return renderers;
}

const ShaderPropertySheet kNoValues;
}  // namespace

Renderer::Renderer() { Renderers().push_back(this); }

Renderer::~Renderer() { std::erase(Renderers(), this); }

// Hands out the live list itself, so creating or destroying a renderer while walking it
// invalidates the iterators in use.
const std::vector<Renderer*>& Renderer::allRenderers() { return Renderers(); }

void Renderer::Describe(TypeBuilder<Renderer>& t) {
  t.Field("enabled", &Renderer::enabled_);
  t.Field("sharedMaterials", &Renderer::sharedMaterials_);
  t.Field("isPartOfStaticBatch", &Renderer::isPartOfStaticBatch_);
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
  // Slot 0 already holds the copy, so repeated calls return the same material.
  if (ownMaterial_.Get() == shared) return shared;
  Material* copy = Material::CreateCopy(*shared);
  // Getting here with an old copy means slot 0 was given another material since; the old copy is
  // destroyed before its only owner reference is overwritten.
  if (Material* old = ownMaterial_.Get()) Object::Destroy(old);
  ownMaterial_ = copy;
  sharedMaterials_.front() = copy;
  return copy;
}

bool Renderer::CheckSlot(int materialIndex, const char* what) const {
  if (materialIndex >= 0 && materialIndex < materialCount()) return true;
  Debug::LogError(fmt::format("Renderer '{}': {} of material slot {}, but it has {} materials", name(), what,
                              materialIndex, materialCount()),
                  this);
  return false;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock* block) {
  // Clearing with null counts as a set too; the slot overload counts only after the slot was
  // accepted.
  ++blockSetCount_;
  if (block == nullptr) {
    block_.Clear();
  } else {
    block_ = block->values();
  }
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock* block, int materialIndex) {
  if (!CheckSlot(materialIndex, "a property block")) return;
  ++blockSetCount_;
  // Grows to the full material count at once: with 3 materials, a block for slot 1 makes 3 sheets,
  // and 0 and 2 stay empty.
  if (slotBlocks_.size() < sharedMaterials_.size()) slotBlocks_.resize(sharedMaterials_.size());
  ShaderPropertySheet& slot = slotBlocks_[static_cast<size_t>(materialIndex)];
  if (block == nullptr) {
    slot.Clear();
  } else {
    slot = block->values();
  }
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& dest) const { dest.values() = block_; }

void Renderer::GetPropertyBlock(MaterialPropertyBlock& dest, int materialIndex) const {
  if (!CheckSlot(materialIndex, "the property block")) {
    dest.Clear();
    return;
  }
  dest.values() = propertyBlockValues(materialIndex);
}

const ShaderPropertySheet& Renderer::propertyBlockValues(int materialIndex) const {
  // A valid slot may still lack a sheet, because sheets appear only when a slot block is set; the
  // shared empty sheet keeps the returned reference valid.
  if (materialIndex < 0 || static_cast<size_t>(materialIndex) >= slotBlocks_.size()) return kNoValues;
  return slotBlocks_[static_cast<size_t>(materialIndex)];
}

bool Renderer::HasPropertyBlock() const {
  if (!block_.empty()) return true;
  // A cleared slot keeps its empty sheet, so the size of the vector alone would not tell.
  return std::any_of(slotBlocks_.begin(), slotBlocks_.end(), [](const ShaderPropertySheet& s) { return !s.empty(); });
}

void Renderer::OnDestroy() {
  if (Material* own = ownMaterial_.Get()) Object::Destroy(own);
}

}  // namespace engine
