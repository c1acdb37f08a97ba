#pragma once
// Registers the timeline components' types and the clip and track kinds, so content can name
// them.

namespace game {

void RegisterTimelineClipTypes();

}  // namespace game
