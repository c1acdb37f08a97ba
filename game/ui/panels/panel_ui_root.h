#pragma once
// The minimal panel menu root: the default-panel blockers that the menu flow sets, the menu
// button that opens or closes the default panel, whether the root opens or closes and whether
// it is anchored in the world, the world anchor and closing event that world interactions use,
// and the base of its panels. The user-interface subsystem replaces it with the panel menu
// root.

#include <algorithm>
#include <memory>  // before the callback list, which uses std::shared_ptr
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"

namespace game {

class PanelUIRoot : public engine::Behaviour {
  AERIE_COMPONENT(PanelUIRoot, engine::Behaviour)

 public:
  // Owners that hold the switch; no duplicates. The switch is on while any is listed.
  static void AddDefaultPanelBlocker(const void* owner) {
    if (std::find(defaultPanelBlockers.begin(), defaultPanelBlockers.end(), owner) == defaultPanelBlockers.end())
      defaultPanelBlockers.push_back(owner);
  }
  static void RemoveDefaultPanelBlocker(const void* owner) { std::erase(defaultPanelBlockers, owner); }
  static inline std::vector<const void*> defaultPanelBlockers;

  // The menu button: opens or closes the default panel unless a blocker is listed. Every
  // call is counted, blocked or not.
  static void ToggleDefaultPanel() {
    ++toggleRequests;
    if (defaultPanelBlockers.empty()) defaultPanelOpen = !defaultPanelOpen;
  }
  static inline bool defaultPanelOpen = false;
  static inline int toggleRequests = 0;

  // The root is playing its open or close animation.
  static inline bool openingOrClosing = false;
  // The root is parented under a world anchor (until it finishes closing).
  static inline bool usingWorldAnchor = false;

  // Parents the root under `anchor` with zero local position, identity rotation and unit
  // scale, and marks it world-anchored until it closes.
  void SetWorldAnchor(engine::Transform* anchor) {
    if (anchor == nullptr) return;
    engine::Transform* t = transform();
    t->SetParent(anchor, false);
    t->SetLocalPosition(engine::Vector3::zero);
    t->SetLocalRotation(engine::Quaternion::identity);
    t->SetLocalScale(engine::Vector3::one);
    usingWorldAnchor = true;
  }

  // The root starts to close: OnRootClosed is raised first (before any close animation), then
  // the root leaves its world anchor.
  void CloseRoot() {
    OnRootClosed.Invoke();
    if (usingWorldAnchor) transform()->SetParent(nullptr, false);
    usingWorldAnchor = false;
  }

  // Raised when the root has finished opening and when it starts to close.
  engine::CallbackList<> OnRootOpened;
  engine::CallbackList<> OnRootClosed;

  // A panel of the root.
  class PanelUIBase : public engine::Behaviour {
    AERIE_COMPONENT(PanelUIBase, engine::Behaviour)

   public:
    // Closes the panel when open, else opens it; ignored while the root opens or closes.
    virtual void Toggle() {
      if (openingOrClosing) return;
      open = !open;
    }

    // Closes an open panel, with or without its animation; ignored while the root opens or
    // closes. The last close is remembered with its animation flag.
    virtual void Close(bool withAnimation) {
      if (openingOrClosing || !open) return;
      open = false;
      ++closes;
      lastCloseAnimated = withAnimation;
    }

    // The panel is the shown one.
    bool open = false;
    int closes = 0;
    bool lastCloseAnimated = false;
  };

  static inline const int resetHook = engine::World::AddResetHook([] {
    defaultPanelOpen = false;
    toggleRequests = 0;
    openingOrClosing = false;
    usingWorldAnchor = false;
  });
};

}  // namespace game
