/*
 * Switches objects on and off by what the rig and the player's unlocks allow, and settles which of
 * them get a contested body part. Each activator registers in Awake with one lazily created
 * manager, which listens for unlock, controller mode and configuration changes. Those events only
 * queue a re-check on the Updater; Recheck then tests every live activator, fills the slots and
 * switches objects to match.
 */
#include "game/vr_input/vr_mode/vr_mode_and_unlock_activator.h"

#include <algorithm>

#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "game/core/containers/list_utility.h"
#include "game/core/updater/updater.h"
#include "game/player/player_state/player_inventory.h"

namespace game {

namespace {

using Manager = VRModeAndUnlockActivator::VRModeAndUnlockManager;

Manager*& Current() {
  static Manager* manager = nullptr;
  return manager;
}

// The next call of instance() after a reset builds a new manager, with no activators and its
// subscriptions still to be made.
const int kResetHook = engine::World::AddResetHook([] {
  delete Current();
  Current() = nullptr;
});

void AskForRecheck() {
  if (Manager* m = Current()) m->RequestRecheck();
}

void RunRecheck() {
  if (Manager* m = Current()) m->Recheck();
}

}  // namespace

Manager& Manager::instance() {
  if (Current() == nullptr) Current() = new Manager();
  return *Current();
}

void Manager::Subscribe() {
  if (!subscribed) {
    subscribed = true;
    PlayerInventory::instance().OnUnlockChange.Add(engine::Delegate<void()>(&AskForRecheck));
  }
  VRModeManager* vr = VRModeManager::instance();
  // Skips a rig manager that is already subscribed to, which would otherwise gain another pair of
  // listeners with each registration.
  if (vr == nullptr || subscribedManager.Get() == vr) return;
  subscribedManager = vr;
  // The manager is not an engine object: its delegates are plain functions of the one instance.
  vr->OnControllerModeChanged.Add(
      engine::Delegate<void(VRModeManager::ControllerModes)>([](VRModeManager::ControllerModes) { AskForRecheck(); }));
  vr->OnActiveConfigChanged.Add(engine::Delegate<void(const VRModeManager::VRConfig*, const VRModeManager::VRConfig*)>(
      [](const VRModeManager::VRConfig*, const VRModeManager::VRConfig*) { AskForRecheck(); }));
}

void Manager::Register(VRModeAndUnlockActivator* activator) {
  activators.emplace_back(activator);
  Subscribe();
  RequestRecheck();
}

void Manager::Unregister(VRModeAndUnlockActivator* activator) {
  auto it =
      std::find_if(activators.begin(), activators.end(), [activator](const auto& a) { return a.Get() == activator; });
  if (it != activators.end())
    ExtensionMethods::ListUtility::RemoveSwapAt(activators, static_cast<int>(it - activators.begin()));
}

void Manager::RequestRecheck() {
  if (recheckPending) return;
  Updater* updater = Updater::instance();
  // The pending flag is still false here, so a later request can queue once an Updater exists.
  if (updater == nullptr) return;
  recheckPending = true;
  updater->AddSingleUpdate(&RunRecheck);
}

void Manager::Recheck() {
  // Cleared before any object is switched, so a request made during this pass queues another
  // re-check instead of being dropped.
  recheckPending = false;
  ++rechecks;
  for (auto& s : slots) s.Reset();
  // Walks backwards, so a removal at i disturbs only entries that have already been looked at.
  for (int i = static_cast<int>(activators.size()) - 1; i >= 0; --i) {
    if (activators[static_cast<size_t>(i)].Get() == nullptr) ExtensionMethods::ListUtility::RemoveSwapAt(activators, i);
  }
  for (const auto& ref : activators) {
    VRModeAndUnlockActivator* a = ref.Get();
    if (!a->RequirementsMet()) {
      a->gameObject()->SetActive(false);
      continue;
    }
    if (a->exclusion == NONE) {
      a->gameObject()->SetActive(true);
      continue;
    }
    bool took = false;
    for (int c = 0; c < kCategoryCount; ++c) {
      if ((a->exclusion & (1 << c)) == 0) continue;
      engine::Ref<VRModeAndUnlockActivator>& slot = slots[static_cast<size_t>(c)];
      VRModeAndUnlockActivator* holder = slot.Get();
      if (holder == nullptr) {
        slot = a;
        took = true;
      } else if (holder->priority < a->priority) {
        holder->gameObject()->SetActive(false);
        slot = a;
        took = true;
      }
    }
    if (!took) a->gameObject()->SetActive(false);
  }
  for (const auto& s : slots) {
    if (VRModeAndUnlockActivator* holder = s.Get()) holder->gameObject()->SetActive(true);
  }
}

void VRModeAndUnlockActivator::Describe(engine::TypeBuilder<VRModeAndUnlockActivator>& t) {
  t.Field("controllerModes", &VRModeAndUnlockActivator::controllerModes);
  t.Field("requiredUnlocks", &VRModeAndUnlockActivator::requiredUnlocks);
  t.Field("exclusion", &VRModeAndUnlockActivator::exclusion);
  t.Field("apiTypes", &VRModeAndUnlockActivator::apiTypes);
  t.Field("vrMode", &VRModeAndUnlockActivator::vrMode);
  t.Field("priority", &VRModeAndUnlockActivator::priority);
}

void VRModeAndUnlockActivator::Awake() { Manager::instance().Register(this); }

void VRModeAndUnlockActivator::OnDestroy() {
  // Goes through Current() and not instance(), so destroying an activator after the reset does not
  // create a new manager.
  if (Manager* m = Current()) m->Unregister(this);
}

bool VRModeAndUnlockActivator::RequirementsMet() const {
  const VRModeManager* vr = VRModeManager::instance();
  const bool inVR = vr == nullptr || vr->isVR();
  switch (vrMode) {
    case IGNORE: break;
    case REQUIREVR:
      if (!inVR) return false;
      break;
    case REQUIRENONVR:
      if (inVR) return false;
      break;
    default: return false;
  }
  const int32_t mode = vr != nullptr ? vr->controllerMode : 0;
  // One shared bit is enough here, while the unlocks below must all be held. Without a rig manager
  // the mode is 0, which matches no mask, so the result is false.
  if ((mode & controllerModes) == 0) return false;
  if (!PlayerInventory::instance().IsAllUnlocked(requiredUnlocks)) return false;
  const int32_t api = vr != nullptr ? vr->CurrentAPIType() : VRModeManager::INVALID;
  return (api & apiTypes) != 0;
}

}  // namespace game
