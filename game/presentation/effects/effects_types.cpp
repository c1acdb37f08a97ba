#include "game/presentation/effects/effects_types.h"

#include "engine/timeline/timeline_types.h"
#include "game/presentation/effects/combined_fade.h"
#include "game/presentation/effects/combined_fade_playable.h"
#include "game/presentation/effects/particle_helpers.h"
#include "game/presentation/effects/scene_helpers.h"
#include "game/presentation/effects/shader_globals.h"
#include "game/presentation/effects/text_mesh_backing.h"

namespace game {

void RegisterEffectsTypes() {
  DkqShaderEffectsHelper::StaticType();
  DkqFog::StaticType();
  SetShadowMapAsGlobalTexture::StaticType();
  ShaderHandPos::StaticType();
  CombinedFade::StaticType();
  TrackTransform::StaticType();
  DelayedEnabler::StaticType();
  BuriedObjectHelper::StaticType();
  RendererSetStartTimeOnEnable::StaticType();
  ParticleSystemFollow::StaticType();
  ParticleCameraWrap::StaticType();
  AnimatorPlayEffects::StaticType();
  ClothActivateWorkaround::StaticType();
  EnterPortalTrigger::StaticType();
  ExitPortalTrigger::StaticType();
  TextMeshBacking::StaticType();
  engine::TimelineTypes::RegisterClip<CombinedFadePlayable>();
}

}  // namespace game
