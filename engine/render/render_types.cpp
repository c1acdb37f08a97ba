#include "engine/render/render_types.h"

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/terrain.h"
#include "engine/render/texture_2d.h"
#include "engine/render/video_player.h"

namespace engine {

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
}

}  // namespace engine
