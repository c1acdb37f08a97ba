#pragma once
// PlayerToolHand: one of the player's two hands. It knows the hand handler it reads input
// from, the tools it can hold and the tool that runs. At most one tool runs at a time; when
// none has been asked for, the default tool runs.
//
// The handler: at creation the hand uses the NoneHandHandler on its own object (a hand without
// one is logged and gets a stand-in that answers nothing). Before its
// first frame, and again whenever the VR mode manager changes its configuration or its
// controller mode, it takes the first handler on the hand object the manager gives for its
// side, or its own NoneHandHandler when there is no such object or handler.
//
// Authoring errors in `tools` (an empty entry, a tool that names the other hand as its own)
// are logged once each and skipped by every lookup.

#include <utility>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/type_info.h"
#include "game/vr_input/hand_handlers/hand_handler_base.h"
#include "game/vr_input/hands/player_hand_tool.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

class HandAnimator;

class PlayerToolHand : public engine::Behaviour {
  AERIE_COMPONENT(PlayerToolHand, engine::Behaviour)

 public:
  enum ToolTypeEnum : int32_t { MELEE = 0, GRAB = 1 };

  static void Describe(engine::TypeBuilder<PlayerToolHand>& t);

  // The two hands, registered at creation by `isLeftHand`.
  static inline engine::Ref<PlayerToolHand> leftHand;
  static inline engine::Ref<PlayerToolHand> rightHand;

  bool IsLeftHand() const { return isLeftHand; }
  HandAnimator* Anim() const;
  PlayerToolHand* OtherHand() const { return isLeftHand ? rightHand.Get() : leftHand.Get(); }

  // Switches to the tool of exactly `toolType` when the hand holds one that can start now:
  // the running tool is stopped first (unless it refuses, which leaves everything as it was),
  // so asking for the running tool restarts it. Ends with the default-tool check. A null or
  // unheld type only runs that check.
  void SetHandTool(const engine::TypeInfo* toolType);
  template <typename T>
  void SetHandTool() {
    SetHandTool(&T::StaticType());
  }
  // MELEE is the baton, GRAB the grab tool; switches only when the running tool (if any) is
  // of another type, so the tool that runs is never restarted this way.
  void SetHandTool(ToolTypeEnum toolType);
  // Stops and forgets the running tool, then starts the default tool if there is one.
  void ClearTool();
  // Starts the default tool when no tool runs.
  void CheckDefaultTool();

  // Cycle through `tools`: from the running tool's type forward (backward), wrapping, to the
  // next entry that can be cycled to; when no other entry can, the running tool restarts.
  // With no running tool the first entry is asked for. A running tool that is not listed
  // (a default tool, say) starts the search at the first (last) entry, and when no entry can
  // be cycled to nothing changes.
  void NextTool();
  void PrevTool();

  // The first tool of `tools` whose type is exactly `toolType` (a derived type does not
  // match), and its index (-1 when none).
  PlayerHandTool* FindTool(const engine::TypeInfo* toolType) const;
  int FindToolIndex(const engine::TypeInfo* toolType) const;

  // `to`, or this hand's own NoneHandHandler when `to` is missing.
  void SwitchHandHandler(HandHandlerBase* from, HandHandlerBase* to);

  HandHandlerBase* handHandler() const { return handHandler_.Get(); }
  PlayerHandTool* CurrentTool() const { return currentTool_.Get(); }

  std::vector<engine::Ref<PlayerHandTool>> tools;
  engine::Ref<PlayerHandTool> defaultTool;
  bool isLeftHand = false;
  engine::Ref<HandAnimator> handAnim;

 protected:
  void Awake() override;
  void Start() override;

 private:
  // An entry that a lookup may take: not empty and not a tool of the other hand. A bad entry
  // is logged the first time it is met.
  bool Usable(size_t index) const;
  void Cycle(int step);
  // Takes the handler of the manager's hand object for this side (or the fallback).
  void FindHandHandler();
  void OnActiveConfigChanged(const VRModeManager::VRConfig* from, const VRModeManager::VRConfig* to);
  void OnControllerModeChanged(VRModeManager::ControllerModes mode);

  engine::Ref<HandHandlerBase> handHandler_;
  engine::Ref<HandHandlerBase> ownHandler_;  // its NoneHandHandler, or the stand-in that reads nothing
  engine::Ref<PlayerHandTool> currentTool_;
  // The bad entries already logged (index and what stood there).
  mutable std::vector<std::pair<size_t, const PlayerHandTool*>> reportedEntries_;
};

}  // namespace game
