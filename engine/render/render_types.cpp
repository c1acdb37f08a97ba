/*
 * Puts the rendering classes on record by asking each one for its static type, through one
 * function meant to be called from outside. The includes are needed because every call names a
 * class that must be fully declared here. TerrainData and RenderTextureDescriptor have no include
 * of their own name; their declarations arrive through the other headers.
 */
#include "engine/render/render_types.h"

#include "engine/render/camera.h"
#include "engine/render/cloth.h"
#include "engine/render/cubemap.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/occlusion_portal.h"
#include "engine/render/particle_system.h"
#include "engine/render/post_process_layer.h"
#include "engine/render/post_process_profile.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/terrain.h"
#include "engine/render/texture_2d.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/video_player.h"

namespace engine {

// The calls use no result, so they matter only for what StaticType does when run. A class added to
// this module needs a line here as well as its include; otherwise content that names it depends on
// some other code happening to mention the class.
void RegisterRenderTypes() {
  Shader::StaticType();
  Material::StaticType();
  Renderer::StaticType();
  Camera::StaticType();
  ParticleSystem::StaticType();
  TerrainData::StaticType();
  Terrain::StaticType();
  Texture2D::StaticType();
  VideoPlayer::StaticType();
  Light::StaticType();
  LineRenderer::StaticType();
  SpriteRenderer::StaticType();
  TrailRenderer::StaticType();
  ReflectionProbe::StaticType();
  PostProcessVolume::StaticType();
  PostProcessLayer::StaticType();
  PostProcessProfile::StaticType();
  RenderTexture::StaticType();
  RenderTextureDescriptor::StaticType();
  Cubemap::StaticType();
  Mesh::StaticType();
  MeshFilter::StaticType();
  SkinnedMeshRenderer::StaticType();
  Cloth::StaticType();
  OcclusionPortal::StaticType();
}

}  // namespace engine
