#pragma once
// TextMeshBacking: a backing quad that fits the world-space text beside it. Each late frame the
// backing takes the text's alpha and is sized to the text's laid-out bounds plus `_expand` and
// placed at their centre plus `_offset` (keeping its own local z). A text that becomes empty
// hides the backing at once (zero scale); with `_smoothRescale`, later size changes ease over
// `_rescaleTime`, starting from the last size that was not empty.

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"
#include "engine/ui/text_mesh.h"

namespace game {

class TextMeshBacking : public engine::Behaviour {
  AERIE_COMPONENT(TextMeshBacking, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<TextMeshBacking>& t);

  engine::Ref<engine::Transform> _backing;
  engine::Vector3 _expand{0.2f, 0.2f, 0.2f};
  engine::Vector2 _offset{0.0f, 0.0f};
  bool _flip = false;
  bool _smoothRescale = false;
  float _rescaleTime = 0.25f;

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void UpdateAlpha();
  void UpdateScale();

  engine::Ref<engine::TextMesh> _textComponent;
  engine::Ref<engine::Renderer> _rend;
  engine::MaterialPropertyBlock _block;
  bool _hasBlock = false;
  int _colorId = 0;
  engine::Vector3 _lastScale;
  engine::Vector3 _startScale;
  engine::Vector3 _startPos;
  float _startTime = 0.0f;
  bool _restart = true;
};

}  // namespace game
