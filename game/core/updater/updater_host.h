#pragma once
// Temporary host of the dispatcher until it sits on an engine component.
namespace game {
class UpdaterHost {
 public:
  virtual ~UpdaterHost() = default;
 protected:
  virtual void Update() {}
  virtual void LateUpdate() {}
};
}  // namespace game
