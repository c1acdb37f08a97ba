/*
 * Runs one hand: which handler it reads input from and which tool is active. Awake registers the
 * hand and settles its own handler, Start subscribes to the mode manager and starts the default
 * tool, and later manager events repeat the handler lookup. Cycling and the enumeration form both
 * end in SetHandTool by type, which stops the running tool before it starts the next.
 * `currentTool_` is set before StartTool is called, so code that runs during a start already sees
 * the new tool as current.
 */
#include "game/vr_input/hands/player_tool_hand.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "game/player/melee_whip/player_tool_melee.h"
#include "game/vr_input/hand_handlers/none_hand_handler.h"
#include "game/vr_input/hand_handlers/quorvel_hand_handler.h"
#include "game/vr_input/hands/hand_animator.h"
#include "game/vr_input/hands/player_grab_object.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

namespace {

// The two static references outlive a world, so the hook clears them when the world resets. The
// constant exists so that the registration runs during static initialisation.
const int resetHook = engine::World::AddResetHook([] {
  PlayerToolHand::leftHand.Reset();
  PlayerToolHand::rightHand.Reset();
});

}  // namespace

void PlayerToolHand::Describe(engine::TypeBuilder<PlayerToolHand>& t) {
  t.Field("tools", &PlayerToolHand::tools);
  t.Field("defaultTool", &PlayerToolHand::defaultTool);
  t.Field("isLeftHand", &PlayerToolHand::isLeftHand);
  t.Field("handAnim", &PlayerToolHand::handAnim);
}

HandAnimator* PlayerToolHand::Anim() const { return handAnim.Get(); }

// Fills both handler references, so handHandler() has an answer before Start. A second hand of the
// same side replaces the first in the static reference.
void PlayerToolHand::Awake() {
  if (isLeftHand) {
    leftHand = this;
  } else {
    rightHand = this;
  }
  if (GetComponent<NoneHandHandler>() == nullptr) {
    engine::Debug::LogError(
        fmt::format("PlayerToolHand: '{}' has no NoneHandHandler; a handler that answers nothing stands in", name()),
        this);
    // The input-mapping handler reads nothing here: no button of this hand is ever pressed.
    ownHandler_ = gameObject()->AddComponent<QuorvelHandHandler>();
  } else {
    ownHandler_ = GetComponent<NoneHandHandler>();
  }
  handHandler_ = ownHandler_;
}

void PlayerToolHand::Start() {
  // Authoring errors show at start-up, not only when a lookup meets them.
  for (size_t i = 0; i < tools.size(); ++i) Usable(i);
  // Without a manager at this moment the hand keeps its own handler and subscribes to nothing, so
  // it does not follow a manager that appears later.
  if (VRModeManager* manager = VRModeManager::instance()) {
    if (manager->CurrentAPIType() != VRModeManager::INVALID) FindHandHandler();
    manager->OnActiveConfigChanged.Add(
        VRModeManager::ActiveConfigChangedEvent(this, &PlayerToolHand::OnActiveConfigChanged));
    manager->OnControllerModeChanged.Add(
        engine::Delegate<void(VRModeManager::ControllerModes)>(this, &PlayerToolHand::OnControllerModeChanged));
  }
  // Comes last, so that the default tool starts with the handler already chosen.
  CheckDefaultTool();
}

// A missing manager, hand object or handler leaves `found` null, which SwitchHandHandler turns
// into the hand's own handler.
void PlayerToolHand::FindHandHandler() {
  HandHandlerBase* found = nullptr;
  if (const VRModeManager* manager = VRModeManager::instance()) {
    engine::Transform* hand = isLeftHand ? manager->GetLeftHand() : manager->GetRightHand();
    if (hand != nullptr) found = hand->GetComponent<HandHandlerBase>();
  }
  SwitchHandHandler(handHandler_.Get(), found);
}

void PlayerToolHand::OnActiveConfigChanged(const VRModeManager::VRConfig* /*from*/,
                                           const VRModeManager::VRConfig* /*to*/) {
  FindHandHandler();
}

void PlayerToolHand::OnControllerModeChanged(VRModeManager::ControllerModes /*mode*/) { FindHandHandler(); }

void PlayerToolHand::SwitchHandHandler(HandHandlerBase* /*from*/, HandHandlerBase* to) {
  handHandler_ = to != nullptr ? to : ownHandler_.Get();
}

PlayerHandTool* PlayerToolHand::FindTool(const engine::TypeInfo* toolType) const {
  const int index = FindToolIndex(toolType);
  return index >= 0 ? tools[static_cast<size_t>(index)].Get() : nullptr;
}

int PlayerToolHand::FindToolIndex(const engine::TypeInfo* toolType) const {
  if (toolType == nullptr) return -1;
  for (size_t i = 0; i < tools.size(); ++i) {
    // Usable has to come first: it also establishes that the entry is not empty before its type is
    // read. Of two usable entries with the same type, the first wins.
    if (Usable(i) && &tools[i].Get()->GetType() == toolType) return static_cast<int>(i);
  }
  return -1;
}

// A tool that names no hand is accepted. A good entry returns before the report list is searched,
// so a slot that was once reported works again as soon as a proper tool stands in it.
bool PlayerToolHand::Usable(size_t index) const {
  const PlayerHandTool* tool = tools[index].Get();
  const PlayerToolHand* owner = tool != nullptr ? tool->myHand() : nullptr;
  if (tool != nullptr && (owner == nullptr || owner == this)) return true;
  // Slot and pointer together form the key, so another bad tool in the same slot is reported anew.
  const std::pair<size_t, const PlayerHandTool*> key{index, tool};
  if (std::find(reportedEntries_.begin(), reportedEntries_.end(), key) == reportedEntries_.end()) {
    reportedEntries_.push_back(key);
    if (tool == nullptr) {
      engine::Debug::LogError(fmt::format("PlayerToolHand: tool {} of '{}' is empty; skipped", index, name()), this);
    } else {
      engine::Debug::LogError(fmt::format("PlayerToolHand: tool {} of '{}' ('{}') belongs to the hand '{}'; skipped",
                                          index, name(), tool->name(), owner->name()),
                              this);
    }
  }
  return false;
}

void PlayerToolHand::NextTool() { Cycle(1); }

void PlayerToolHand::PrevTool() { Cycle(-1); }

void PlayerToolHand::Cycle(int step) {
  const int count = static_cast<int>(tools.size());
  const PlayerHandTool* current = currentTool_.Get();
  if (current == nullptr) {
    // An empty hand takes the first usable entry whatever `step` is, and without asking
    // CanCycleTo. With no such entry the type stays null and only the default-tool check runs.
    const engine::TypeInfo* first = nullptr;
    for (int i = 0; i < count && first == nullptr; ++i) {
      if (Usable(static_cast<size_t>(i))) first = &tools[static_cast<size_t>(i)].Get()->GetType();
    }
    SetHandTool(first);
    return;
  }
  const int start = FindToolIndex(&current->GetType());
  if (start < 0) {
    // Not listed: one pass from the first (last) entry, taking the first that can be cycled to.
    for (int n = 0; n < count; ++n) {
      const size_t i = static_cast<size_t>(step > 0 ? n : count - 1 - n);
      if (Usable(i) && tools[i].Get()->CanCycleTo()) {
        SetHandTool(&tools[i].Get()->GetType());
        return;
      }
    }
    return;
  }
  int index = start;
  do {
    // Adding `count` keeps the index from going negative: stepping back from 0 of 3 gives (0 - 1 +
    // 3) % 3 = 2. Reaching `start` again ends the loop, and the running tool is then restarted.
    index = (index + step + count) % count;
  } while (index != start &&
           !(Usable(static_cast<size_t>(index)) && tools[static_cast<size_t>(index)].Get()->CanCycleTo()));
  SetHandTool(&tools[static_cast<size_t>(index)].Get()->GetType());
}

void PlayerToolHand::SetHandTool(const engine::TypeInfo* toolType) {
  PlayerHandTool* tool = FindTool(toolType);
  // The new tool is asked before the running one is touched, so its refusal leaves the old tool
  // running.
  if (tool != nullptr && tool->CanStartTool()) {
    if (PlayerHandTool* current = currentTool_.Get()) {
      if (!current->CanStopTool()) return;
      current->StopTool();
    }
    currentTool_ = tool;
    tool->StartTool();
  }
  CheckDefaultTool();
}

void PlayerToolHand::SetHandTool(ToolTypeEnum toolType) {
  const engine::TypeInfo* type = nullptr;
  switch (toolType) {
    case MELEE: type = &PlayerToolMelee::StaticType(); break;
    case GRAB: type = &PlayerGrabObject::StaticType(); break;
  }
  // A value outside the enumeration matches no case and changes nothing.
  if (type == nullptr) return;
  const PlayerHandTool* current = currentTool_.Get();
  if (current == nullptr || &current->GetType() != type) SetHandTool(type);
}

// Does not ask CanStopTool, so a tool that would block SetHandTool is still stopped here. The
// reference is reset before the check, which returns early while a tool is current.
void PlayerToolHand::ClearTool() {
  if (PlayerHandTool* current = currentTool_.Get()) current->StopTool();
  currentTool_.Reset();
  CheckDefaultTool();
}

// The default tool need not be listed in `tools`, and it is started without asking CanStartTool.
void PlayerToolHand::CheckDefaultTool() {
  if (currentTool_) return;
  PlayerHandTool* tool = defaultTool.Get();
  if (tool == nullptr) return;
  currentTool_ = tool;
  tool->StartTool();
}

}  // namespace game
