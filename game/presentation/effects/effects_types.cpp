/*
 * Makes the effects known to the engine by calling StaticType() on each component class and then
 * registering the one timeline clip. The returned values are dropped, as the calls matter for the
 * registration alone. Content that names one of these types has to be loaded after this has run,
 * and a component added to the effects needs its own line here to be nameable in the same way.
 */
#include "game/presentation/effects/effects_types.h"

#include "engine/timeline/timeline_types.h"
#include "game/presentation/effects/animator_whip.h"
#include "game/presentation/effects/blob_shadow.h"
#include "game/presentation/effects/combined_fade.h"
#include "game/presentation/effects/combined_fade_playable.h"
#include "game/presentation/effects/damageable_renderer.h"
#include "game/presentation/effects/emissive_animator.h"
#include "game/presentation/effects/light_timed_fader.h"
#include "game/presentation/effects/particle_helpers.h"
#include "game/presentation/effects/scene_helpers.h"
#include "game/presentation/effects/shader_globals.h"
#include "game/presentation/effects/text_mesh_backing.h"
#include "game/presentation/effects/trigger_bird_fire_effect.h"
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
  BlobShadow::StaticType();
  DamageableRenderer::StaticType();
  EmissiveAnimator::StaticType();
  LightTimedFader::StaticType();
  TriggerBirdFireEffect::StaticType();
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
  // A clip played by the timeline rather than a component on an object, so it goes into the
  // timeline's own registry.
  engine::TimelineTypes::RegisterClip<CombinedFadePlayable>();
}

}  // namespace game
