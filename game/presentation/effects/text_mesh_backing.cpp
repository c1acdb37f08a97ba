/*
 * Keeps a backing quad matched to a text in size, place and alpha. Awake finds the text and the
 * backing's renderer, or disables the component when the text or the backing is missing.
 * LateUpdate then sets the alpha and the scale each frame, with _lastScale carrying the previous
 * target over to the next. _restart, raised on enabling, makes the first late frame jump to the
 * target without easing.
 */
#include "game/presentation/effects/text_mesh_backing.h"

#include "engine/loop/time.h"
#include "engine/math/bounds.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace game {

void TextMeshBacking::Describe(engine::TypeBuilder<TextMeshBacking>& t) {
  t.Field("_backing", &TextMeshBacking::_backing);
  t.Field("_expand", &TextMeshBacking::_expand);
  t.Field("_offset", &TextMeshBacking::_offset);
  t.Field("_flip", &TextMeshBacking::_flip);
  t.Field("_smoothRescale", &TextMeshBacking::_smoothRescale);
  t.Field("_rescaleTime", &TextMeshBacking::_rescaleTime);
}

void TextMeshBacking::Awake() {
  _colorId = engine::Shader::PropertyToID("_Color");
  _textComponent = GetComponent<engine::TextMesh>();
  if (_textComponent.Get() == nullptr || _backing.Get() == nullptr) {
    SetEnabled(false);
    return;
  }
  _rend = _backing->GetComponent<engine::Renderer>();
  // A backing without a renderer is still scaled and placed; only the alpha step is skipped.
  _hasBlock = _rend.Get() != nullptr;
}

void TextMeshBacking::OnEnable() { _restart = true; }

void TextMeshBacking::LateUpdate() {
  if (_textComponent.Get() == nullptr || _backing.Get() == nullptr) return;
  UpdateAlpha();
  UpdateScale();
  // Cleared last, because UpdateScale reads it.
  _restart = false;
}

void TextMeshBacking::UpdateAlpha() {
  engine::Renderer* renderer = _rend.Get();
  if (renderer == nullptr || !_hasBlock) return;
  // The colour starts from the shared material each frame, not from the block, so the text's alpha
  // does not multiply up over time.
  const engine::Material* material = renderer->sharedMaterial();
  engine::Color color = material != nullptr ? material->GetColor(_colorId) : engine::Color(1, 1, 1, 1);
  color.a *= _textComponent->alpha();
  // Fetching the current block first keeps the other properties already set on the renderer.
  renderer->GetPropertyBlock(_block);
  _block.SetColor(_colorId, color);
  renderer->SetPropertyBlock(_block);
}

void TextMeshBacking::UpdateScale() {
  engine::Transform* backing = _backing.Get();
  const engine::Bounds bounds = _textComponent->bounds();
  const engine::Vector3 size = bounds.size();
  // An empty text gets a zero target, not the bare margin, which would leave a small quad visible.
  engine::Vector3 target = (size.x > 0.0f && size.y > 0.0f) ? size + _expand : engine::Vector3();
  if (_flip) target.x = -target.x;
  if (target.x == 0.0f || target.y == 0.0f) {
    // Remember the size being hidden: text that returns eases from it.
    if (_lastScale.x != 0.0f && _lastScale.y != 0.0f) {
      // Reached only on the first hidden frame: after it _lastScale is zero, so the saved size
      // survives however long the text stays empty.
      _startScale = _lastScale;
      _startPos = backing->localPosition();
    }
    backing->SetLocalScale(engine::Vector3());
  } else {
    const engine::Vector3 targetPos(bounds.center.x + _offset.x, bounds.center.y + _offset.y,
                                    backing->localPosition().z);
    if (!_restart && _smoothRescale) {
      const float now = engine::Time::timeSinceLevelLoad();
      if (target != _lastScale) {
        _startTime = now;
        // When text returns, _lastScale is zero and the start values saved while hiding stay in
        // use.
        if (_lastScale.x != 0.0f && _lastScale.y != 0.0f) {
          _startScale = _lastScale;
          _startPos = backing->localPosition();
        }
      }
      // A _startTime of 0 means that no ease is running.
      if (_startTime > 0.0f) {
        // The tiny floor avoids dividing by zero when _rescaleTime is 0 or less.
        const float duration = _rescaleTime > 0.0f ? _rescaleTime : 1e-6f;
        const float h = engine::Mathf::SmoothStep(0.0f, 1.0f, engine::Mathf::Clamp01((now - _startTime) / duration));
        backing->SetLocalScale(engine::Vector3::Lerp(_startScale, target, h));
        backing->SetLocalPosition(engine::Vector3::Lerp(_startPos, targetPos, h));
        if (h >= 1.0f) _startTime = 0.0f;
      }
    } else {
      backing->SetLocalPosition(targetPos);
      backing->SetLocalScale(target);
    }
  }
  _lastScale = target;
}

}  // namespace game
