#pragma once
// IHandTumblerObject: one entry on the answer wheel. The wheel parents the entry's transform
// under its own and lays it out; it tells the entry when it becomes or stops being the
// highlighted one, and when the player confirms it.
//
// An entry stays listed on its wheel only while it is enabled: it adds itself when enabled and
// removes itself when disabled (so before it is destroyed).

namespace engine {
class Transform;
}

namespace game {

class IHandTumblerObject {
 public:
  virtual ~IHandTumblerObject() = default;
  virtual engine::Transform* transform() const = 0;
  virtual void OnHighlightChange(bool highlighted) = 0;
  virtual void OnSelected() = 0;
};

}  // namespace game
