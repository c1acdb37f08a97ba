#pragma once
// Renderer: draws its object with its shared materials. Here it records whether it is
// enabled, which materials it has and the property blocks set on it. `material()` gives the
// renderer a copy of its first shared material of its own, made on first use, so that changes
// to it reach no other renderer; the copy goes with the renderer.
//
// Property blocks: `SetPropertyBlock(block)` sets values for the whole renderer,
// `SetPropertyBlock(block, index)` for one material slot; each keeps a copy of the block's
// values (the copy reuses its storage, so a block set every frame allocates nothing once it
// has held as many values). A null block clears. `GetPropertyBlock` copies them back out. A
// slot outside the renderer's materials is refused with an error.
//
// The render step sends "OnWillRenderObject" to the object of every enabled renderer whose
// object is active and on a layer the rendering camera sees, once per camera and renderer.
//
// `isPartOfStaticBatch`: the renderer's mesh was merged with others that never move into one
// static batch when the scene was built; such a renderer draws its part of the batch as one
// submesh. Content marks it (`isPartOfStaticBatch: true`).

#include <vector>

#include "engine/object/component.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"

namespace engine {

class Renderer : public Component {
  AERIE_COMPONENT(Renderer, Component)
 public:
  static void Describe(TypeBuilder<Renderer>& t);

  Renderer();
  ~Renderer() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool IsEnabledSelf() const override { return enabled_; }
  // Enabled with its object active in the hierarchy.
  bool isVisible() const { return isActiveAndEnabled(); }

  Material* sharedMaterial() const;
  void SetSharedMaterial(Material* material);
  const std::vector<Ref<Material>>& sharedMaterials() const { return sharedMaterials_; }
  void SetSharedMaterials(std::vector<Ref<Material>> materials) { sharedMaterials_ = std::move(materials); }
  int materialCount() const { return static_cast<int>(sharedMaterials_.size()); }

  bool isPartOfStaticBatch() const { return isPartOfStaticBatch_; }
  void SetPartOfStaticBatch(bool value) { isPartOfStaticBatch_ = value; }

  // The renderer's own copy of its first material (made from the shared one on first use and
  // put in its place); null when it has no material.
  Material* material();

  void SetPropertyBlock(const MaterialPropertyBlock* block);
  void SetPropertyBlock(const MaterialPropertyBlock& block) { SetPropertyBlock(&block); }
  void SetPropertyBlock(const MaterialPropertyBlock* block, int materialIndex);
  void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
    SetPropertyBlock(&block, materialIndex);
  }
  // `dest` gets the values set (cleared first; empty when none are).
  void GetPropertyBlock(MaterialPropertyBlock& dest) const;
  void GetPropertyBlock(MaterialPropertyBlock& dest, int materialIndex) const;
  bool HasPropertyBlock() const;
  // The values set for the whole renderer and for a slot (empty when none are).
  const ShaderPropertySheet& propertyBlockValues() const { return block_; }
  const ShaderPropertySheet& propertyBlockValues(int materialIndex) const;
  // Times a block was set (for the whole renderer or a slot).
  int propertyBlockSetCount() const { return blockSetCount_; }

  // Every renderer alive, in creation order (the render step walks it).
  static const std::vector<Renderer*>& allRenderers();

 protected:
  void OnDestroy() override;

 private:
  bool CheckSlot(int materialIndex, const char* what) const;

  bool enabled_ = true;
  bool isPartOfStaticBatch_ = false;
  std::vector<Ref<Material>> sharedMaterials_;
  Ref<Material> ownMaterial_;
  ShaderPropertySheet block_;
  std::vector<ShaderPropertySheet> slotBlocks_;
  int blockSetCount_ = 0;
};

}  // namespace engine
