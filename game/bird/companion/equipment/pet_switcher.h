#pragma once
// The minimal pet switcher: for now only the notification that components on the birds hear
// after every switch between the grown bird and the hatchling. The hatchling's subsystem
// finishes the switcher itself (the switch, its effects and its saved bird type) here.

namespace game {

class PetSwitcher {
 public:
  // Told after every switch, once the new current bird is active.
  class INotifyPetSwitch {
   public:
    virtual ~INotifyPetSwitch() = default;
    virtual void OnPetSwitch() = 0;
  };
};

}  // namespace game
