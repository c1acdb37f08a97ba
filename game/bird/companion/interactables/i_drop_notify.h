#pragma once
// Told when the bird drops the object it belongs to (a droppable object's drop listener).

namespace game {

class IDropNotify {
 public:
  virtual ~IDropNotify() = default;
  virtual void OnDrop() = 0;
};

}  // namespace game
