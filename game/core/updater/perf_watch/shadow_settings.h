#pragma once
// The engine's shadow setting as the performance watch turns it off and restores it.

namespace game::ShadowSettings {

// The engine's shadow qualities: off, hard shadows only, all shadows.
enum Quality : int { Disable = 0, HardOnly = 1, All = 2 };

int ShadowQuality();
void SetShadowQuality(int quality);
inline void TurnShadowsOff() { SetShadowQuality(Disable); }

}  // namespace game::ShadowSettings
