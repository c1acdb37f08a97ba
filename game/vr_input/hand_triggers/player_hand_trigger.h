#pragma once
// PlayerHandTrigger: the base of everything in the world a hand can point at, enter and press
// (pickups, holsters, save points, vendors, stations, the pump, farm plots, ...). Each hand's
// HandInteraction chooses at most one active trigger per frame and hands it that hand's
// buttons; the trigger decides whether it may be used now, reacts when the first hand arrives
// and the last one leaves, and turns presses and releases into the kind's behaviour through
// the virtual operations below.
//
// Up to two hands can have one trigger active at once. The trigger lists them, each with a
// pressed mark, so that a release reaches the kind (OnHandPressRelease) only from a hand that
// pressed first.
//
// Calling order, as a hand drives it: OnStartActive when the hand makes the trigger active;
// then CheckInput on each frame it stays active (which may press and release); OnEndActive
// when the hand picks another trigger or none, or the trigger leaves the hand's overlap.

#include <cstdint>
#include <memory>  // before the callback list, which uses std::shared_ptr
#include <string>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/behaviour.h"
#include "game/core/guid_refs/global_references.h"
#include "game/vr_input/hand_triggers/trigger_enable_flags.h"

namespace game {

class HandHandlerBase;
class HandInteraction;
class HighlightBase;
class InteractiveHint;
class PlayerPickupableObject;
class PlayerToolHand;

class PlayerHandTrigger : public engine::Behaviour {
  AERIE_COMPONENT(PlayerHandTrigger, engine::Behaviour)

 public:
  using TriggerEnableFlags = game::TriggerEnableFlags;
  // The prompt verb the control hints show for the active trigger.
  enum class ControlHintVerbs : int32_t { GENERICINTERACT = 0, PICKUP = 1, TALK = 2, SAVE = 3, NONE = 4 };

  static constexpr bool HasFlag(TriggerEnableFlags flags, TriggerEnableFlags flag) {
    return game::HasFlag(flags, flag);
  }

  // A hand that has this trigger active, and whether it pressed since it arrived.
  struct HandEntry {
    engine::Ref<PlayerToolHand> hand;
    bool pressed = false;
  };

  static void Describe(engine::TypeBuilder<PlayerHandTrigger>& t);

  PlayerHandTrigger();

  // ---- Virtual operations the kinds override ----
  virtual ControlHintVerbs ControlHintVerb() const { return ControlHintVerbs::GENERICINTERACT; }
  // False while the inventory panel's root is open with time stopped (unless validInUIPause),
  // and, when requireHeldObject lists anything, unless the hand's grab tool holds one of them
  // or a copy made from one.
  virtual bool IsValidInteraction(HandInteraction* h);
  // True: the trigger is pressed again on every frame the button is held, not only on the edge.
  virtual bool InteractOnButtonHeld() const { return false; }
  // The first hand arrived: highlights on, hint interactive.
  virtual void HandEntered();
  // The last hand left: highlights off, hint not interactive.
  virtual void HandLeft();
  // Raises OnHandPressedEvent (always, also for a hand that is not listed), then marks every
  // entry of the hand pressed. Kinds that override it call this first.
  virtual void OnHandPressed(PlayerToolHand* pth);
  // Clears the first pressed entry of the hand and calls OnHandPressRelease; false, without
  // that call, when the hand has no pressed entry.
  virtual bool OnHandReleased(PlayerToolHand* pth);
  // A hand that pressed released.
  virtual void OnHandPressRelease(PlayerToolHand* /*pth*/) {}
  // No input path of the hands calls it; one kind uses it.
  virtual void OnSecondaryPressed(PlayerToolHand* /*pth*/) {}
  // Once per frame while active: the world-interact button presses (on its edge, or while held
  // for a kind that interacts on the held button) and releases, both in one frame if so.
  virtual void CheckInput(HandInteraction* h, HandHandlerBase* handler);

  // ---- Called by the hands ----
  // enableFlags admits the current controller family (gamepad modes, else motion controllers).
  bool TriggerFlagResult() const;
  int32_t Priority() const { return priority; }
  bool IgnoreRaycast() const { return ignoreRaycast; }
  bool UseTriggerPhysicsEvenInFPS() const { return useTriggerPhysicsEvenInFPS; }

  // The hand made this its active trigger: lists the hand (once), runs HandEntered for the
  // first hand, and sets the hand's hover pose when the trigger has one.
  void OnStartActive(HandInteraction* h);
  // The hand gave the trigger up: drops the hand, runs HandLeft when it was the last one, and
  // clears the hand's hover pose when the trigger names one.
  void OnEndActive(HandInteraction* h);
  // The virtual press and release with the interaction's hand. (A kind that overrides the
  // virtual forms hides these; call them through the base.)
  void OnHandPressed(HandInteraction* h);
  bool OnHandReleased(HandInteraction* h);
  // CheckInput on the grip (grab or hold) instead of the world-interact button, for kinds that
  // are grabbed (the pump, pickups, inventory items, the baton holster).
  void GrabCheckInput(HandInteraction* h, HandHandlerBase* handler);

  // Switches every local and remote highlight. Off always reaches them; on only reaches a
  // highlight that is active and enabled.
  void SetHighlight(bool val);
  // Forwards to the interactive hint, when there is one.
  void SetInteractive(bool val);

  // Enable and disable steps. A kind with work of its own at those moments overrides
  // OnEnable / OnDisable and calls these first.
  void EnableTrigger();
  void DisableTrigger();

  // Whether the hand stands in `hands`, and whether it pressed.
  bool HasHand(const PlayerToolHand* pth) const;
  bool IsPressedBy(const PlayerToolHand* pth) const;

  // Raised by every press through the base press operation.
  static inline engine::CallbackList<> OnHandPressedEvent;

  bool validInUIPause = false;
  int32_t priority = 0;
  std::vector<engine::Ref<HighlightBase>> highlights;
  std::vector<GlobalReference::GlobalReferenceField> remoteHighlights;
  engine::Ref<InteractiveHint> interactiveHint;
  bool ignoreRaycast = false;
  std::string hoverAnimTrigger;
  std::string hoverAnimTriggerEnd;
  bool useTriggerPhysicsEvenInFPS = false;
  std::vector<engine::Ref<PlayerPickupableObject>> requireHeldObject;
  TriggerEnableFlags enableFlags = TriggerEnableFlags::ALL;
  // The hands that have this trigger active, in order of arrival; a hand stands at most once.
  std::vector<HandEntry> hands;

 protected:
  void OnEnable() override { EnableTrigger(); }
  void OnDisable() override { DisableTrigger(); }

 private:
  // The press and release routing shared by CheckInput and GrabCheckInput.
  void RouteInput(HandInteraction* h, bool down, bool held, bool up);
  // Whether `held` is, or was made from, one of requireHeldObject.
  bool MatchesRequiredObject(const PlayerPickupableObject* held) const;
};

}  // namespace game
