#pragma once
// VRModeAndUnlockActivator: switches its object on while its requirements hold (rig kind,
// controller mode, the player's unlocks, the rig's runtime), and, for activators that claim body
// parts (`exclusion`), only while it holds at least one of them: per part the activator of
// highest priority wins, on equal priorities the one registered first.
//
// The activators register with one manager at creation. Any number of mode, configuration and
// unlock changes within one pass give one re-check of every activator, on the dispatcher's next
// update pass.
//
//   - type: VRModeAndUnlockActivator
//     fields: {controllerModes: 9, requiredUnlocks: 8, exclusion: 1, apiTypes: 15, vrMode: 1, priority: 2}

#include <array>
#include <cstdint>
#include <vector>

#include "engine/object/behaviour.h"
#include "game/vr_input/vr_mode/vr_mode_manager.h"

namespace game {

class VRModeAndUnlockActivator : public engine::Behaviour {
  AERIE_COMPONENT(VRModeAndUnlockActivator, engine::Behaviour)

 public:
  enum VRMode : int32_t { IGNORE = 0, REQUIREVR = 1, REQUIRENONVR = 2 };

  // The registered activators and the body parts they hold.
  class VRModeAndUnlockManager {
   public:
    enum ExclusionCategories : int32_t { NONE = 0, LEFTHAND = 1, RIGHTHAND = 2, BODY = 4, HEAD = 8 };
    static constexpr int kCategoryCount = 4;

    // Created on first use; emptied by the World's reset.
    static VRModeAndUnlockManager& instance();

    void Register(VRModeAndUnlockActivator* activator);
    void Unregister(VRModeAndUnlockActivator* activator);
    // Queues one re-check for the next update pass; further requests before it runs join it.
    void RequestRecheck();
    void Recheck();

    std::vector<engine::Ref<VRModeAndUnlockActivator>> activators;
    bool recheckPending = false;
    std::array<engine::Ref<VRModeAndUnlockActivator>, kCategoryCount> slots;
    // Subscribed to the unlocks, and to this rig manager's changes (a later manager is
    // subscribed to at the next registration).
    bool subscribed = false;
    engine::Ref<VRModeManager> subscribedManager;
    // Re-checks run so far (for tests).
    int rechecks = 0;

   private:
    void Subscribe();
  };
  using ExclusionCategories = VRModeAndUnlockManager::ExclusionCategories;

  static void Describe(engine::TypeBuilder<VRModeAndUnlockActivator>& t);

  // Rig kind, controller mode, unlocks and runtime all allow it.
  bool RequirementsMet() const;

  VRModeManager::ControllerModes controllerModes = static_cast<VRModeManager::ControllerModes>(0);
  int32_t requiredUnlocks = 0;
  ExclusionCategories exclusion = VRModeAndUnlockManager::NONE;
  VRModeManager::APIType apiTypes = VRModeManager::ANY;
  VRMode vrMode = IGNORE;
  int32_t priority = 0;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
