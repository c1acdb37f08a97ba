#pragma once
// What the components on the birds know of the pet switcher: which bird is which and the
// notification they hear after every switch. Header only, on no engine type, so that the code
// below the switcher (the handshake on the perched bird) can implement the notification
// without linking the switcher; PetSwitcher derives from it, so `PetSwitcher::BirdType` and
// `PetSwitcher::INotifyPetSwitch` name the same types.

#include <cstdint>

namespace game {

class PetSwitcherTypes {
 public:
  // The two birds, also the index into the switcher's `birds`; MAX is neither.
  enum BirdType : int32_t { ADULT = 0, BABY = 1, MAX = 2 };

  // Told after every switch, once the new current bird is active.
  class INotifyPetSwitch {
   public:
    virtual ~INotifyPetSwitch() = default;
    virtual void OnPetSwitch() = 0;
  };
};

}  // namespace game
