#pragma once
// Marks a field that holds a sound-group name, so that the editor offers the middleware's group
// names for it. It has no effect when the game runs; the fields it marks name it in their
// comments.

namespace game {

struct SonavixPropertyAttribute {};

}  // namespace game
