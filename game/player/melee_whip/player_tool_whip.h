#pragma once
// The whip mode of the baton, as far as whip targets and the animated whip need it: the kinds
// of pull. The player subsystem completes the tool in this file.

namespace game {

class PlayerToolWhip {
 public:
  enum class WhipPullDirection { Back = 0, Down = 1, Left = 2, Right = 3 };
};

}  // namespace game
