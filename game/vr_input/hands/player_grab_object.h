#pragma once
// PlayerGrabObject: a hand's grab tool. It takes a pickup into the hand and holds at most one at
// a time, and decides when the held object is stowed, dropped or thrown (the pickup decides
// how), handed to the perched bird, fed to it or used. With an empty hand it also starts
// stroking the perched bird, plucks needles out of it and heals it with a salve, and it opens
// the inventory panel when the hand reaches into the backpack.
//
// The frame pass is the tool's per-frame callback: it runs every frame while the grab tool is
// its hand's running tool (the tool's object is active only then), and once more at once when
// the tool starts. Pickups call StartPickup when the hand presses them; inventory items spawn
// their pickup straight into an idle grab tool.
//
// The bird is always read through FlyingPetBrain::pet; while no bird is active it counts as
// not perched, not pettable, not pecking and not turning, and a gamepad feed that waits for a
// bird that is gone simply ends.
//
// Grabbing is blocked while any owner is registered with AddBlocker (the quit-to-menu flow
// blocks it while the main menu loads). A blocker registered while an object is held lets the
// object go at the next pass.
//
//   - type: PlayerGrabObject
//     fields: {_myHand: {ref: 1}, radius: 0.25, strokeTool: {ref: 6, component: PlayerStrokeTool},
//              layerMask: 512, isBatonHand: true, isGamepadHand: true, healingSalveItem: {asset: salve}}

#include <algorithm>
#include <vector>

#include "engine/object/world.h"
#include "game/core/timers/simple_timer.h"
#include "game/vr_input/hands/player_hand_tool.h"

namespace game {

class HandHandlerBase;
class InventoryItem;
class PlayerBackpack;
class PlayerPickupableObject;
class PlayerStrokeTool;
class StrokePet;

class PlayerGrabObject : public PlayerHandTool {
  AERIE_COMPONENT(PlayerGrabObject, PlayerHandTool)

 public:
  static void Describe(engine::TypeBuilder<PlayerGrabObject>& t);

  // The default delay between a release press and the release, in seconds.
  static constexpr float kReleaseObjectTime = 0.5f;
  // How long after a release or a stow press the hand leaves the bird alone, in seconds.
  static constexpr float kIgnoreBirdTime = 1.0f;
  // The bird must face within this many degrees of its default heading for a gamepad feed or
  // stroke to start.
  static constexpr float kBirdFacingDegrees = 5.0f;
  // Below this grip value a motion hand may stroke the bird.
  static constexpr float kStrokeGripValue = 0.85f;

  // Owners that block grabbing; no duplicates. Grabbing is blocked while any is listed.
  static void AddBlocker(const void* owner) {
    if (std::find(blockers.begin(), blockers.end(), owner) == blockers.end()) blockers.push_back(owner);
  }
  static void RemoveBlocker(const void* owner) { std::erase(blockers, owner); }
  static bool HasBlocker() { return !blockers.empty(); }
  static bool Blocked() { return HasBlocker(); }
  static inline std::vector<const void*> blockers;
  static inline const int blockersResetHook = engine::World::AddResetHook([] { blockers.clear(); });

  // The pickup in the hand, or none: `HeldObject` itself, or the pickup on the object it names.
  PlayerPickupableObject* HeldPickup() const;
  // A pickup is never left waiting (objects are taken on the press): always false.
  bool GrabbingObject() const { return false; }
  // A release has been asked for and waits for its delay.
  bool Dropping() const { return releaseObjectTimer.IsSet(); }

  // True when nothing is held, or when a gamepad feed started on the current frame.
  bool CanStopTool() const override;
  // The base start, then one frame pass at once.
  void StartTool() override;
  // The base stop; the glove's hand-over-head off; withdraws the panel's drop highlight.
  void StopTool() override;

  // Begins taking an object into the hand: nothing while blocked or holding; plays the swipe
  // (unless the pickup skips it), then takes it at once.
  void StartPickup(PlayerPickupableObject* ppo);
  // Takes the object at once: nothing while blocked, holding, or when it cannot be picked up.
  void Pickup(PlayerPickupableObject* ppo);
  // Begins pulling a needle out of the bird.
  void StartPluck(PlayerPickupableObject* ppo);
  // Called by a pickup the other hand takes: unless blocked, forgets it when it is the one held.
  void SwitchPickupHands(PlayerPickupableObject* ppo);
  // Forgets the held object: the bird is ignored for a second and a pending release is dropped.
  void ReleaseHeldObject();
  bool HasGiveObjectTimer() const { return givingObjectToBirdGamepadTimer.IsSet(); }
  // False while a gamepad feed waits for the bird to take the food; once it ends the bird
  // pecks the food and the answer is true. Without a bird the feed ends at once.
  bool CheckGiveObjectTimer(bool instantPeck);

  // The frame pass (also run by StartTool).
  void FramePass();

  // Scene-set.
  float radius = 0.2f;
  engine::Ref<PlayerStrokeTool> strokeTool;
  int32_t layerMask = 0;
  bool isBatonHand = false;
  bool isGamepadHand = false;
  engine::Ref<InventoryItem> healingSalveItem;
  float releaseObjectTime = kReleaseObjectTime;

  // Run-time.
  // The object in the hand, or none: a pickup, or an object that carries one. An object
  // without a pickup that is put here (as the hand-held map still is) counts as held but
  // refuses the backpack and every release, so it stays until ReleaseHeldObject forgets it.
  engine::Ref<engine::Object> HeldObject;
  SimpleTimer releaseObjectTimer;
  SimpleTimer ignoreBirdTimer;
  bool ignoreGrabItemDownFrame = false;
  SimpleTimer givingObjectToBirdGamepadTimer;
  int32_t feedTime = -1;

 protected:
  void Awake() override;
  void Update() override;

 private:
  HandHandlerBase* Handler() const;
  // Starts the delayed release of the held object.
  void StartRelease();
  // The backpack within reach of this tool, or none.
  PlayerBackpack* GetBackpack() const;
  // The held object is over the open inventory panel.
  bool CheckInventoryPanelDrop() const;
  // The first stroke area within reach, or none.
  StrokePet* FindStrokePet() const;
  void SetHandOverHead(bool value) const;
  void SetDropHighlight(bool highlight);
};

}  // namespace game
