#pragma once
// A character controller: a capsule standing upright that moves only when told to, sliding
// along what it meets. It climbs slopes up to `slopeLimit` degrees, steps onto ledges up to
// `stepOffset` high and keeps `skinWidth` away from surfaces. It is not pushed by bodies and
// does not push them; it sets off triggers like a moving body.

#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"

namespace engine {

class CharacterController : public Collider {
  AERIE_COMPONENT(CharacterController, Collider)

 public:
  static void Describe(TypeBuilder<CharacterController>& t);

  // Moves by `motion` (world space), sliding along obstacles. Returns which sides touched.
  // Refused (nothing moves) while the controller is disabled, or for a non-finite motion.
  CollisionFlags Move(Vector3 motion);
  // Moves at `speed` metres per second horizontally, with gravity; true when grounded.
  bool SimpleMove(Vector3 speed);

  bool isGrounded() const { return HasFlag(collisionFlags_, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return collisionFlags_; }
  // The speed of the last move: distance moved over the frame time.
  Vector3 velocity() const { return velocity_; }

  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  float slopeLimit() const { return slopeLimit_; }
  void SetSlopeLimit(float degrees);
  float stepOffset() const { return stepOffset_; }
  void SetStepOffset(float s);
  float skinWidth() const { return skinWidth_; }
  void SetSkinWidth(float s);
  float minMoveDistance() const { return minMoveDistance_; }
  void SetMinMoveDistance(float d) { minMoveDistance_ = d; }

  bool IsController() const override { return true; }

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
  bool LocalClosestPoint(Vector3 local, Vector3& out) const override;

 private:
  struct Sweep {
    bool hit = false;
    float distance = 0.0f;
    Vector3 point, normal;
  };
  Sweep Cast(Vector3 from, Vector3 motion) const;
  // Moves along `motion` from `pos`, sliding on what it meets; walls (steeper than the slope
  // limit) are not climbed when `noClimb` is set.
  Vector3 Slide(Vector3 pos, Vector3 motion, CollisionFlags& flags, bool noClimb, Vector3* groundNormal,
                bool stopAtContact = false, float climbLimit = Mathf::Infinity, Vector3* lastContact = nullptr) const;
  void Classify(Vector3 pos, const Sweep& s, CollisionFlags& flags) const;
  // The surface a little beyond `point` (away from the capsule), seen from just above.
  bool SurfaceUnder(Vector3 point, Vector3 away, Vector3& normal) const;

  float radius_ = 0.5f;
  float height_ = 2.0f;
  float slopeLimit_ = 45.0f;
  float stepOffset_ = 0.3f;
  float skinWidth_ = 0.08f;
  float minMoveDistance_ = 0.001f;
  CollisionFlags collisionFlags_ = CollisionFlags::None;
  Vector3 velocity_;
  float scaledRadius_ = 0.5f;
  float halfSegment_ = 0.5f;
  float fallSpeed_ = 0.0f;  // SimpleMove's accumulated fall
};

}  // namespace engine
