#include "game/presentation/effects/effects_types.h"

#include "game/presentation/effects/shader_globals.h"

namespace game {

void RegisterEffectsTypes() {
  DkqShaderEffectsHelper::StaticType();
  DkqFog::StaticType();
  SetShadowMapAsGlobalTexture::StaticType();
  ShaderHandPos::StaticType();
}

}  // namespace game
