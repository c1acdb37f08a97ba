#pragma once
// What the brain and the hands ask of the bird's perching behaviour: whether and where the
// bird sits, where it should face, the command it leaves for once tossed off the glove, and
// the player moves it has to settle after. The perching behaviour implements it; its users
// find it on the bird with GetComponent<IPerch>(), so they need not link the perching code.

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class FlyToTarget;

class IPerch {
 public:
  virtual ~IPerch() = default;

  // The bird sits on a perch now.
  virtual bool landed() const = 0;
  // The bird sits on the player's glove.
  virtual bool landedOnHand() const = 0;
  // The perch's transform while perched (none otherwise).
  virtual engine::Transform* PerchTransform() const = 0;
  // A fly command given while perched on a motion-tracked hand waits for a toss.
  virtual bool RequireTossFromHand() const = 0;
  // The bird hops from the glove's landing point onto a finger.
  virtual bool UsesFingerLandings() const = 0;
  // An animated fixed turn of the perched bird is running.
  virtual bool IsFixedTurning() const = 0;
  // Signed yaw in degrees from the bird's forward to the perch's turn-to-face point (0 when
  // it has none).
  virtual float CalculateDefaultAngle() const = 0;

  // What the perched bird should face (none: its idle look points), whether a fixed turn may
  // start at once and whether it may turn its body at all.
  virtual void SetTurnToTarget(engine::Transform* target, bool allowImmediateFixedTurn, bool allowTurn) = 0;
  // Forgets the turn target when it is `target`.
  virtual void ForgetTurnToTarget(engine::Transform* target) = 0;
  // The target the bird leaves for on the next toss off the hand.
  virtual void SetFlyTarget(FlyToTarget* target) = 0;
  // Turn smoothly instead of by animated fixed turns (cleared on take-off).
  virtual void SetUseQuickTurn(bool on) = 0;
  // Turns quickly to the perch's default heading and ignores the turn target for a while.
  virtual void ReallyForceQuickTurnToDefault() = 0;
  // Turns quickly towards `target` (a stroke or feed from the gamepad).
  virtual void ForceQuickTurn(engine::Transform* /*target*/) {}
  // Turns quickly to the perch's default heading (a perch that animates once the bird faces it).
  virtual void ForceQuickTurnToDefault() {}
  // No fixed turn may start for `duration` seconds.
  virtual void BlockFixedTurn(float /*duration*/) {}
  // The player teleported or moved smoothly: no toss is read from that move.
  virtual void OnPlayerTeleport() = 0;
  virtual void OnMotionMove() = 0;
};

}  // namespace game
