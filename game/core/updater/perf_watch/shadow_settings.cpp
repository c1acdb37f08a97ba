#include "game/core/updater/perf_watch/shadow_settings.h"

namespace game::ShadowSettings {

// Kept here until the engine's quality settings carry the shadow setting.
namespace {
int shadowQuality = All;
}  // namespace

int ShadowQuality() { return shadowQuality; }
void SetShadowQuality(int quality) { shadowQuality = quality; }

}  // namespace game::ShadowSettings
