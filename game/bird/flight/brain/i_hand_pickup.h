#pragma once
// What the bird's side asks of a thing the player can pick up by hand: the brain, when the
// bird takes it from the world or the hand, and the bird's pickups and droppables. The hand
// pickups of the items implement it; the brain and the bird's pickups find it on an object
// with GetComponent<IHandPickup>(), so they need not link the hands or the items.

namespace engine {
class Rigidbody;
}  // namespace engine

namespace game {

class IHandPickup;

// Told when a hand takes a pickup it listens to (the bird's health listens to its needles).
class IHandPickupListener {
 public:
  virtual ~IHandPickupListener() = default;
  virtual void OnPickup(IHandPickup* picked) = 0;
};

class IHandPickup {
 public:
  virtual ~IHandPickup() = default;

  // A hand holds it now.
  virtual bool Held() const = 0;
  // The hand holding it lets go (nothing when none does).
  virtual void ForceRelease() = 0;
  // Its rigid body, or none.
  virtual engine::Rigidbody* body() const = 0;
  // Picking it up adds it to the player's collection.
  virtual bool CanBeCollected() const = 0;
  // Destroys it the way a hand pickup is destroyed (returned to its pool or destroyed).
  virtual void Destroy() = 0;
  // While falling after a drop it can be caught by a hand.
  virtual void AllowCatch() = 0;
  // Its grab collider grows by `factor` (easier to catch) and returns to its size.
  virtual void ScaleUpCollider(float factor) = 0;
  virtual void ScaleReturnCollider() = 0;
  // Listeners told when a hand takes it; a pickup without listeners ignores them.
  virtual void AddPickupListener(IHandPickupListener* listener) { (void)listener; }
  virtual void RemovePickupListener(IHandPickupListener* listener) { (void)listener; }
};

}  // namespace game
