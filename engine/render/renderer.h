#pragma once
// Renderer: draws its object with its shared materials. Here it records whether it is
// enabled and which materials it has. `material()` gives the renderer a copy of its first
// shared material of its own, made on first use, so that changes to it reach no other
// renderer; the copy goes with the renderer.

#include <vector>

#include "engine/object/component.h"
#include "engine/render/material.h"

namespace engine {

class Renderer : public Component {
  AERIE_COMPONENT(Renderer, Component)
 public:
  static void Describe(TypeBuilder<Renderer>& t);

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool IsEnabledSelf() const override { return enabled_; }
  // Enabled with its object active in the hierarchy.
  bool isVisible() const { return isActiveAndEnabled(); }

  Material* sharedMaterial() const;
  void SetSharedMaterial(Material* material);
  const std::vector<Ref<Material>>& sharedMaterials() const { return sharedMaterials_; }
  void SetSharedMaterials(std::vector<Ref<Material>> materials) { sharedMaterials_ = std::move(materials); }

  // The renderer's own copy of its first material (made from the shared one on first use and
  // put in its place); null when it has no material.
  Material* material();

 protected:
  void OnDestroy() override;

 private:
  bool enabled_ = true;
  std::vector<Ref<Material>> sharedMaterials_;
  Ref<Material> ownMaterial_;
};

}  // namespace engine
