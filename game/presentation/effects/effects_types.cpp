#include "game/presentation/effects/effects_types.h"

#include "engine/timeline/timeline_types.h"
#include "game/presentation/effects/animator_whip.h"
#include "game/presentation/effects/combined_fade.h"
#include "game/presentation/effects/combined_fade_playable.h"
#include "game/presentation/effects/shader_globals.h"
#include "game/presentation/effects/whip_rope.h"
#include "game/presentation/effects/zapper.h"

namespace game {

void RegisterEffectsTypes() {
  DkqShaderEffectsHelper::StaticType();
  DkqFog::StaticType();
  SetShadowMapAsGlobalTexture::StaticType();
  ShaderHandPos::StaticType();
  CombinedFade::StaticType();
  WhipRope::StaticType();
  AnimatorWhip::StaticType();
  Zapper::StaticType();
  engine::TimelineTypes::RegisterClip<CombinedFadePlayable>();
}

}  // namespace game
