/*
 * Runs the edge glow in one pass before the camera culls. OnPreCull finds the bird in camera and
 * viewport space, works out the tint and the fade, then turns the glow and places it by one of two
 * layouts. currentAlpha, currentAngle and wasHidden carry over between passes, and Awake must have
 * stored defaultScale before the screen layout uses it. The static colour helpers are shared with
 * BirdOccludedGlow, so both glows react alike to the bird's state and voice.
 */
#include "game/presentation/bird_glows/bird_minder.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/time.h"
#include "engine/math/mathf.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/shader.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/player/player_state/player_inventory.h"
#include "game/story/conversation/conversation_camera.h"

namespace game {

namespace Mathf = engine::Mathf;
using engine::Vector2;
using engine::Vector3;

void BirdMinder::Describe(engine::TypeBuilder<BirdMinder>& t) {
  t.Field("glow", &BirdMinder::glow);
  t.Field("glowFadeInRate", &BirdMinder::glowFadeInRate);
  t.Field("glowFadeOutRate", &BirdMinder::glowFadeOutRate);
  t.Field("angleChangeMaxRate", &BirdMinder::angleChangeMaxRate);
  t.Field("defaultColor", &BirdMinder::defaultColor);
  t.Field("carryingColor", &BirdMinder::carryingColor);
  t.Field("hurtColor", &BirdMinder::hurtColor);
  t.Field("voiceFlashBrightness", &BirdMinder::voiceFlashBrightness);
  t.Field("voiceFlashDuration", &BirdMinder::voiceFlashDuration);
  t.Field("VRMode", &BirdMinder::VRMode);
  t.Field("glowViewOffset", &BirdMinder::glowViewOffset);
  t.Field("glowScreenInset", &BirdMinder::glowScreenInset);
  t.Field("glowRoundedEdgeRadius", &BirdMinder::glowRoundedEdgeRadius);
  t.Field("vrGlowViewOffset", &BirdMinder::vrGlowViewOffset);
  t.Field("vrGlowFadeAngle", &BirdMinder::vrGlowFadeAngle);
  t.Field("vrGlowAngle", &BirdMinder::vrGlowAngle);
  t.Method("OnPreCull", &BirdMinder::OnPreCull);
}

engine::Color BirdMinder::BaseColor(const FlyingPetBrain& bird, const engine::Color& plain,
                                    const engine::Color& carrying, const engine::Color& hurt) {
  const BirdDamageable* health = bird.damageable.Get();
  if (health != nullptr && health->exhausted) return hurt;
  if (bird.HeldObject() != nullptr) return carrying;
  return plain;
}

float BirdMinder::FlashFactor(float brightness) {
  // The level is -1 until the first call; squared as it is, that would be a full flash.
  const float v = Mathf::Clamp01(birdVoice);
  return 1.0f + Mathf::SmoothStep(0.0f, 1.0f, v * v) * brightness;
}

int BirdMinder::tintColorId() {
  static const int id = engine::Shader::PropertyToID("_TintColor");
  return id;
}

// Keeps the authored scale, because the screen layout multiplies it afresh each pass; scaling the
// current value would compound.
void BirdMinder::Awake() {
  if (engine::Renderer* g = glow.Get()) defaultScale = g->transform()->localScale();
}

void BirdMinder::Hide() {
  if (engine::Renderer* g = glow.Get()) g->gameObject()->SetActive(false);
}

void BirdMinder::OnPreCull() {
  engine::Renderer* g = glow.Get();
  auto* cam = GetComponent<engine::Camera>();
  if (g == nullptr || cam == nullptr) return;
  FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
  const ConversationCamera* conversation = ConversationCamera::instance.Get();
  // These cases cut the glow off without a fade and leave the alpha and angle as they were.
  if (bird == nullptr || (conversation != nullptr && conversation->isActive) ||
      !PlayerInventory::instance().IsUnlocked(PlayerInventory::WHISTLE)) {
    Hide();
    return;
  }

  // Where the bird is, seen from the camera.
  Vector3 birdPoint = bird->transform()->position();
  if (auto* collider = bird->GetComponent<engine::Collider>()) birdPoint = collider->bounds().center;
  engine::Transform* view = cam->transform();
  const Vector3 local = view->InverseTransformPoint(birdPoint);
  const Vector3 viewport = cam->WorldToViewportPoint(birdPoint);
  const Vector2 s{2.0f * viewport.x - 1.0f, 2.0f * viewport.y - 1.0f};
  // The cosine of the angle between the view axis and the bird: 1 straight ahead, 0 at the side,
  // -1 behind.
  const float t = local.normalized().z;

  const float dt = engine::Time::unscaledDeltaTime();
  engine::Color c = BaseColor(*bird, defaultColor, carryingColor, hurtColor);
  const float flash = FlashFactor(voiceFlashBrightness);
  c = engine::Color(c.r * flash, c.g * flash, c.b * flash, c.a * flash);
  // Lowered after the flash is read, so a new call shows at full strength for one pass. At a
  // duration of 0.5 a frame of 0.05 s takes off 0.1. A duration of zero skips the division and
  // ends the flash at once.
  birdVoice = voiceFlashDuration > 0.0f ? Mathf::Clamp01(birdVoice - dt / voiceFlashDuration) : 0.0f;

  const float aspect = cam->aspect();
  float edge = 1.0f;
  bool hide = bird->LandedOnHand();
  if (VRMode) {
    const float k = std::cos(vrGlowFadeAngle * Mathf::Deg2Rad);
    edge = Mathf::Clamp01(0.15f - (t - k) / 0.15f);
    // A larger cosine is a smaller angle: with a fade angle of 30 degrees k is about 0.87, so a
    // bird 20 degrees off (0.94) hides the glow and one at 45 (0.71) does not.
    hide = hide || t > k;
  } else if (t > 0.1f) {
    // Distance to the nearer side edge in half-screens: 1 at the centre, 0 on the edge, negative
    // outside. Worked out just for a bird ahead, since a point behind the camera can project into
    // the screen.
    const float ax = 1.0f - std::fabs(s.x);
    const float ay = 1.0f - std::fabs(s.y);
    // Full on the edge or outside, falling to 0 a quarter of a half-height inside; ay = 0.1 gives
    // 0.6. The aspect makes sideways distances count in the same units.
    edge = 1.0f - Mathf::Clamp01(std::min(ax * aspect * 4.0f, ay * 4.0f));
    hide = hide || (ax > 0.0f && ay > 0.0f);
  }

  if (hide) {
    currentAlpha = Mathf::MoveTowards(currentAlpha, 0.0f, glowFadeOutRate * dt);
    // Until the fade reaches 0 the glow goes on following the bird; after that its next showing
    // starts at the target angle.
    if (currentAlpha <= 0.0f) {
      wasHidden = true;
      Hide();
      return;
    }
  } else {
    currentAlpha = Mathf::MoveTowards(currentAlpha, 1.0f, glowFadeInRate * dt);
  }

  const float m = std::min(currentAlpha, edge);
  g->gameObject()->SetActive(c.a * m > 0.0f);
  block_.SetColor(tintColorId(), engine::Color(c.r, c.g, c.b, c.a * m));
  g->SetPropertyBlock(block_);

  // Turn towards the bird around the view axis.
  const float target = std::atan2(local.x, local.y) * Mathf::Rad2Deg;
  // Angles run clockwise from up, because atan2 is given x first: above is 0, right 90, left -90.
  float angle = currentAngle * Mathf::Rad2Deg;
  if (wasHidden) {
    angle = target;
    currentAngleVelocity = 0.0f;
    wasHidden = false;
  } else if (dt > 0.0f) {
    angle = Mathf::SmoothDampAngle(angle, target, currentAngleVelocity, 1.0f / 30.0f, angleChangeMaxRate, dt);
  }
  currentAngle = angle * Mathf::Deg2Rad;
  const engine::Quaternion roll = engine::Quaternion::AngleAxis(-angle, Vector3::forward);
  const Vector2 d{std::sin(currentAngle), std::cos(currentAngle)};
  engine::Transform* glowTransform = g->transform();

  if (VRMode) {
    const float cone = vrGlowAngle * Mathf::Deg2Rad;
    const float ring = std::sin(cone) * vrGlowViewOffset;
    glowTransform->SetLocalPosition(Vector3(d.x * ring, d.y * ring, std::cos(cone) * vrGlowViewOffset));
    glowTransform->SetLocalRotation(roll * engine::Quaternion::AngleAxis(-vrGlowAngle, Vector3::right));
    return;
  }

  // The divisor is tan 30, so a 60-degree view keeps the authored size; a wider view enlarges the
  // glow to hold its size on screen.
  glowTransform->SetLocalScale(defaultScale * (std::tan(cam->fieldOfView() * 0.5f * Mathf::Deg2Rad) / 0.57735026f));
  Vector2 q{d.x, d.y * aspect};
  // Stretches the direction until its larger part is 1, which lands on the screen's border. With
  // aspect 2 and a 45-degree angle, (0.71, 1.41) becomes (0.5, 1): the top edge, halfway to the
  // right.
  q = q / std::max(std::fabs(q.x), std::fabs(q.y));
  const float r = glowRoundedEdgeRadius;
  if (std::fabs(q.x) > 1.0f - r / aspect && std::fabs(q.y) > 1.0f - r) {
    // Onto the rounded corner: where the ray along d leaves the circle round the corner centre.
    const Vector2 u{std::fabs(d.x), std::fabs(d.y)};
    const Vector2 o{aspect - r, 1.0f - r};
    const float p = Vector2::Dot(u, o);
    // The larger root is the far side of the circle. For aspect 1, radius 0.5 and 45 degrees, p is
    // 0.71 and the root 0.5, so q is about (0.85, 0.85).
    q = d * (p + std::sqrt(p * p + r * r - Vector2::Dot(o, o)));
    q.x /= aspect;
  }
  // A positive inset pulls the glow inwards and a negative one pushes it past the edge.
  q = q - Vector2(d.x * glowScreenInset / aspect, d.y * glowScreenInset);
  glowTransform->SetPosition(cam->ViewportToWorldPoint(Vector3(q.x * 0.5f + 0.5f, q.y * 0.5f + 0.5f, glowViewOffset)));
  glowTransform->SetLocalRotation(roll);
}

}  // namespace game
