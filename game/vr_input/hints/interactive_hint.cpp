/*
 * Decides each frame, from the main camera's distance and direction, whether a hint should show,
 * moves a 0-to-1 alpha towards that answer and hands alpha, icon index and fade distance to the
 * icon's renderer through a property block. SetInteractive is the second way in, called from
 * outside or by the whip part of Update; it takes the pooled text, starts its animation and
 * registers aim adhesion. Both share the interactive flag, the block and the text references.
 * Awake must fill the block before icon changes count, and OnDisable gives back text, adhesion and
 * subscription but keeps the flag for the next enabling.
 */
#include "game/vr_input/hints/interactive_hint.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "game/bird/companion/bird_tools/player_whistle_statics.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/pools/prefab_pools.h"
#include "game/player/teleport/gamepad_look.h"
#include "game/story/conversation/conversation_camera.h"
#include "game/story/conversation/conversation_text_animation.h"
#include "platform/localization/localization_manager.h"

namespace game {

namespace {
using ModeChanged = engine::Delegate<void(VRModeManager::ControllerModes)>;

// How long the text takes to come back when it was fading out, and to fade out.
constexpr float kTextFadeBackTime = 0.15f;
constexpr float kTextFadeOutTime = 0.5f;
// Bird hints stay faint unless the whistle's pointer is on.
constexpr float kBirdHintAlpha = 0.3f;

void SetObjectActive(engine::Component* c, bool active) {
  if (c != nullptr) c->gameObject()->SetActive(active);
}
}  // namespace

// The function-local static looks the name up on the first call and keeps the id for every hint
// after that; the two functions below work the same way.
int InteractiveHint::_iconIndexID() {
  static const int id = engine::Shader::PropertyToID("_IconIndex");
  return id;
}
int InteractiveHint::_alphaID() {
  static const int id = engine::Shader::PropertyToID("_Alpha");
  return id;
}
int InteractiveHint::_farFadeStartID() {
  static const int id = engine::Shader::PropertyToID("_FarFadeStart");
  return id;
}

void InteractiveHint::Describe(engine::TypeBuilder<InteractiveHint>& t) {
  t.Field("hint", &InteractiveHint::hint);
  t.Field("textPrefab", &InteractiveHint::textPrefab);
  t.Field("pooledTextRoot", &InteractiveHint::pooledTextRoot);
  t.Field("locString", &InteractiveHint::locString);
  t.Field("visibleRange", &InteractiveHint::visibleRange);
  t.Field("visibleViewAngle", &InteractiveHint::visibleViewAngle);
  t.Field("visibleFacingAngle", &InteractiveHint::visibleFacingAngle);
  t.Field("interactiveAngle", &InteractiveHint::interactiveAngle);
  t.Field("fadeInTime", &InteractiveHint::fadeInTime);
  t.Field("fadeOutTime", &InteractiveHint::fadeOutTime);
  t.Field("showTextWhenInRange", &InteractiveHint::showTextWhenInRange);
  t.Field("textInRangeAlpha", &InteractiveHint::textInRangeAlpha);
  t.Field("showInInk", &InteractiveHint::showInInk);
  t.Field("interactionType", &InteractiveHint::interactionType);
}

InteractiveHint::InteractiveHint() {
  // Take the ids now, so that no frame pays for the first look-up.
  _iconIndexID();
  _alphaID();
  _farFadeStartID();
}

int InteractiveHint::GetIconIndex(bool interactive) const {
  switch (interactionType) {
    case InteractiveHintType::Hint: return 0;
    case InteractiveHintType::Grab: {
      if (!interactive) return 0;
      // Without a mode manager the grab icon falls back to 1, the same as for a gamepad; 4 needs a
      // manager that reports motion mode.
      const VRModeManager* vr = VRModeManager::available() ? VRModeManager::instance() : nullptr;
      return vr != nullptr && vr->MotionMode() ? 4 : 1;
    }
    case InteractiveHintType::Whip: return interactive ? 2 : 5;
    case InteractiveHintType::Bird: return interactive ? 3 : 6;
  }
  // Reached when the field holds a number outside the enum; such a hint gets icon 0.
  return 0;
}

void InteractiveHint::Awake() {
  engine::Renderer* icon = hint.Get();
  if (icon == nullptr) {
    // Returning here leaves hasMatBlock false, which makes later SetIconIndex calls do nothing, so
    // SetInteractive still works on a hint without an icon.
    SetEnabled(false);
    return;
  }
  if (transform()->IsChildOf(icon->transform())) {
    // The pass hides the icon's object when out of range, which would switch the hint off
    // with it for good.
    engine::Debug::LogWarning(
        fmt::format("Interactive hint '{}': its icon must sit on an object below the hint's own", name()), this);
  }
  if (const engine::Transform* root = pooledTextRoot.Get(); root != nullptr && transform()->IsChildOf(root)) {
    // The hint hides the text root whenever it is switched on; a root at or above the hint
    // would switch the hint off while it is being switched on. Such a hint shows no text.
    engine::Debug::LogError(
        fmt::format("Interactive hint '{}': its text root must sit below the hint's own object; it shows no text",
                    name()),
        this);
    pooledTextRoot.Reset();
    textPrefab.Reset();
  }
  _matBlock.SetFloat(_iconIndexID(), static_cast<float>(GetIconIndex(false)));
  _matBlock.SetFloat(_alphaID(), 1.0f);
  _matBlock.SetFloat(_farFadeStartID(), visibleRange);
  hasMatBlock = true;
  icon->SetPropertyBlock(_matBlock);
}

void InteractiveHint::OnEnable() {
  if (VRModeManager::available()) {
    if (VRModeManager* vr = VRModeManager::instance()) {
      // The manager subscribed to is remembered, so that OnDisable removes the callback from that
      // same object without asking for the current instance again.
      modeManager_ = vr;
      vr->OnControllerModeChanged.Add(ModeChanged(this, &InteractiveHint::OnControllerModeChanged));
    }
  }
  // Text root and icon are hidden before the replay below, because SetInteractive may show the
  // root again and Update then decides about the icon.
  SetObjectActive(pooledTextRoot.Get(), false);
  SetObjectActive(hint.Get(), false);
  if (_interactive) {
    // Replays the fade-in of a hint that was interactive when it went away.
    _interactive = false;
    SetInteractive(true);
  }
  // Runs one pass right away, so the icon's state is settled on enabling and does not wait for the
  // next frame.
  Update();
}

void InteractiveHint::OnDisable() {
  if (VRModeManager* vr = modeManager_.Get()) {
    vr->OnControllerModeChanged.Remove(ModeChanged(this, &InteractiveHint::OnControllerModeChanged));
  }
  modeManager_.Reset();
  if (engine::Renderer* icon = hint.Get()) icon->SetPropertyBlock(nullptr);
  ReturnText();
  StopAdhesion();
  // The next enabling fades in from nothing. The interactive flag is deliberately not cleared
  // here, as OnEnable reads it to replay the interactive state.
  _inRangeAlpha = 0.0f;
}

void InteractiveHint::OnDestroy() { StopAdhesion(); }

void InteractiveHint::Deactivate() {
  // ReturnText resets its references, so the second call that comes through OnDisable when the
  // object is switched off finds nothing left to return.
  if (textPrefab.Get() != nullptr) ReturnText();
  gameObject()->SetActive(false);
}

void InteractiveHint::OnControllerModeChanged(VRModeManager::ControllerModes) {
  SetIconIndex(GetIconIndex(_interactive));
}

void InteractiveHint::SetIconIndex(int index) {
  if (!hasMatBlock) return;
  _matBlock.SetFloat(_iconIndexID(), static_cast<float>(index));
  if (engine::Renderer* icon = hint.Get()) icon->SetPropertyBlock(_matBlock);
}

void InteractiveHint::StopAdhesion() {
  if (!applyingAdhesion) return;
  GamepadLook::RemoveAdhesionObject(this);
  applyingAdhesion = false;
}

// Text, animation and adhesion react only to a change of the flag, so the whip code can call this
// every frame. The text is taken first because TakeText fills in the animation used just below. A
// text without an animation gets neither a reveal nor adhesion here; Update handles its opacity.
void InteractiveHint::SetInteractive(bool val) {
  if (val != _interactive) {
    if (val && textInstance.Get() == nullptr && textPrefab.Get() != nullptr) TakeText();
    if (ConversationTextAnimation* anim = _textAnim.Get()) {
      if (val) {
        SetObjectActive(pooledTextRoot.Get(), true);
        // Coming back during a fade-out raises the text to full again; otherwise the reveal starts
        // from the beginning.
        if (anim->isFadingOut()) {
          anim->StartFade(kTextFadeBackTime, 0.0f, 1.0f);
        } else {
          anim->StartAnim(false);
        }
        // The flag pairs each add with one remove, so repeated calls neither register the hint
        // twice nor remove it twice.
        if (!applyingAdhesion) {
          GamepadLook::AddAdhesionObject(this);
          applyingAdhesion = true;
        }
      } else {
        StopAdhesion();
        anim->StartFade(kTextFadeOutTime, 0.0f, 0.0f);
      }
    }
  }
  // Runs even when the flag is unchanged. Hint-type icons use index 0 in both states and are
  // skipped.
  if (interactionType != InteractiveHintType::Hint) SetIconIndex(GetIconIndex(val));
  _interactive = val;
}

void InteractiveHint::TakeText() {
  PooledPrefab* prefab = textPrefab.Get();
  PrefabPools* pools = PrefabPools::instance();
  if (prefab == nullptr || pools == nullptr) return;
  PooledPrefab* instance = pools->GetInstance(prefab, pooledTextRoot.Get(), true, false);
  if (instance == nullptr) return;
  textInstance = instance;
  instance->transform()->SetLocalPosition(engine::Vector3::zero);
  engine::TextMesh* mesh = instance->GetComponentInChildren<engine::TextMesh>(true);
  text = mesh;
  if (auto* anim = instance->GetComponentInChildren<ConversationTextAnimation>(true)) {
    // Set in both directions, not just switched off, because a pooled instance may have served a
    // hint with the other setting before.
    anim->SetEnabled(!showTextWhenInRange);
    // With the text shown in range the hint sets the text's opacity itself.
    if (!showTextWhenInRange) _textAnim = anim;
  }
  if (!locString.empty() && mesh != nullptr) {
    mesh->SetText(platform::localization::LocalizationManager::GetTranslation(locString));
  }
  // Activated last, so the instance already has its position, its translation and the right
  // animation state when it comes on.
  instance->gameObject()->SetActive(true);
}

void InteractiveHint::ReturnText() {
  if (PooledPrefab* instance = textInstance.Get()) instance->ReturnToPool();
  textInstance.Reset();
  text.Reset();
  _textAnim.Reset();
}

// Order matters: range and whip aim come first, since they may change the interactive flag, then
// the alpha, then visibility, which needs both, and last the text, which depends on visibility.
// Without a main camera or an icon the pass changes nothing.
void InteractiveHint::Update() {
  engine::Camera* cam = engine::Camera::main();
  engine::Renderer* icon = hint.Get();
  if (cam == nullptr || icon == nullptr) return;
  engine::Transform* camTransform = cam->transform();
  engine::Transform* iconTransform = icon->transform();

  const engine::Vector3 v = iconTransform->position() - camTransform->position();
  const float d2 = v.sqrMagnitude();
  const float rangeSqr = visibleRange * visibleRange;
  float fade = visibleRange;
  _inRange = d2 <= rangeSqr || _interactive;

  bool facingSide = true;
  if (visibleViewAngle > 0.0f && visibleViewAngle < 180.0f) {
    // The vector runs from camera to icon, so an icon whose forward points at the camera gives 180
    // degrees and one seen from behind gives 0. With a view angle of 90, the first passes and the
    // second fails.
    facingSide = engine::Vector3::Angle(v, iconTransform->forward()) > visibleViewAngle;
    _inRange = _inRange && facingSide;
  }

  if (interactionType == InteractiveHintType::Whip && facingSide) {
    const float a = engine::Vector3::Angle(v, camTransform->forward());
    // Squared distances save a square root. At 12 m and 10 degrees, 144 <= 225 and 10 < 15, so the
    // hint shows although its own range is 5, and the fade distance grows to 15 to match.
    if (d2 <= std::max(rangeSqr, visibleWhipRangeSqr) && a < visibleFacingAngle) {
      fade = std::max(visibleRange, visibleWhipRange);
      _inRange = true;
    }
    if (d2 <= std::max(rangeSqr, visibleWhipInteractiveRangeSqr)) {
      const bool lookedAt = a < interactiveAngle;
      SetInteractive(lookedAt);
      if (lookedAt) fade = std::max(fade, visibleWhipInteractiveRange);
    } else {
      SetInteractive(false);
    }
  }

  // A fade time of 0 or less shows or hides at once: dividing by it would give infinities,
  // and 0/0 on a frame without game time, after which the alpha would never recover.
  const float dt = engine::Time::deltaTime();
  if (_inRange) {
    _inRangeAlpha = fadeInTime > 0.0f ? _inRangeAlpha + dt / fadeInTime : 1.0f;
  } else {
    _inRangeAlpha = fadeOutTime > 0.0f ? _inRangeAlpha - dt / fadeOutTime : 0.0f;
  }
  // With 0.1 s frames and a 0.25 s fade-in the sum runs 0.4, 0.8, 1.2; clamping to 1 lets a later
  // fade-out start at once from full.
  _inRangeAlpha = engine::Mathf::Clamp01(_inRangeAlpha);

  const ConversationCamera* convo = ConversationCamera::instance.Get();
  const bool inConversation = convo != nullptr && convo->isActive;
  const bool allowed = showInInk ? inConversation : !inConversation;

  const bool aiming = PlayerWhistleStatics::IsAiming();
  bool visible = _inRangeAlpha > 0.0f && (interactionType != InteractiveHintType::Hint || !_interactive) && allowed;
  if (interactionType == InteractiveHintType::Whip && aiming) visible = false;

  icon->gameObject()->SetActive(visible);
  if (visible) {
    float alpha = _inRangeAlpha;
    if (interactionType == InteractiveHintType::Bird && !aiming) alpha *= kBirdHintAlpha;
    _matBlock.SetFloat(_alphaID(), alpha);
    _matBlock.SetFloat(_farFadeStartID(), fade);
    icon->SetPropertyBlock(_matBlock);
  }

  const bool textWanted = _interactive || (visible && showTextWhenInRange);
  const bool hasTemplate = textPrefab.Get() != nullptr;
  const bool held = textInstance.Get() != nullptr;
  if (textWanted && !held && hasTemplate) {
    TakeText();
  } else if (!textWanted && held && hasTemplate) {
    const ConversationTextAnimation* anim = _textAnim.Get();
    // An animated text is held until the fade begun by SetInteractive(false) has ended; returning
    // it at once would cut that fade off.
    if (anim == nullptr || !anim->isFading()) ReturnText();
  }

  engine::TextMesh* mesh = text.Get();
  if (mesh == nullptr) return;
  ConversationTextAnimation* anim = _textAnim.Get();
  if (anim == nullptr) {
    float share = 0.0f;
    if (_interactive) {
      share = 1.0f;
    } else if (visible && showTextWhenInRange) {
      share = textInRangeAlpha;
    }
    // A half-faded icon (0.5) with the default in-range share of 0.25 gives an opacity of 0.125,
    // and 0.5 once interactive. At 0 the root is switched off as well.
    const float opacity = allowed ? _inRangeAlpha * share : 0.0f;
    mesh->SetAlpha(opacity);
    SetObjectActive(pooledTextRoot.Get(), opacity > 0.0f);
  } else if (!allowed) {
    const engine::TextMesh* animText = anim->textComponent.Get();
    // A fade of zero length hides the animated text at once, and is started only while the text is
    // active in the scene.
    if (animText != nullptr && animText->gameObject()->activeInHierarchy()) anim->StartFade(0.0f, 0.0f, 0.0f);
  }
}

}  // namespace game
