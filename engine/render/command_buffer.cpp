/*
 * Records rendering commands into a list and replays it later. Each adding method packs its
 * arguments into one Command, with property names already turned into ids, and appends it. Execute
 * walks the list in order, forwarding global values to Shader and draws to Graphics. Built-in
 * targets stay symbolic until then, when Resolve looks them up in the context of that run. The
 * list survives a run, so a buffer can be replayed until it is cleared.
 */
#include "engine/render/command_buffer.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace engine {

RenderTargetIdentifier::RenderTargetIdentifier(Texture* texture)
    : type_(BuiltinRenderTextureType::None), texture_(texture), isTexture_(true) {}

namespace {

// A null result is still written by Execute: a Depth target, for example, replaces whatever
// texture the global held with none.
Texture* Resolve(const RenderTargetIdentifier& target, const CommandBufferContext& context) {
  if (target.isTexture()) return target.texture();
  switch (target.builtin()) {
    case BuiltinRenderTextureType::CurrentActive: return context.activeTarget;
    case BuiltinRenderTextureType::CameraTarget: return context.cameraTarget;
    default: return nullptr;
  }
}

}  // namespace

void CommandBuffer::SetGlobalTexture(int id, const RenderTargetIdentifier& target) {
  Command c;
  c.kind = CommandKind::SetGlobalTexture;
  c.propertyId = id;
  c.target = target;
  commands_.push_back(c);
}
void CommandBuffer::SetGlobalTexture(std::string_view name, const RenderTargetIdentifier& target) {
  // The name is looked up once, when the command is added, so a run works with ids alone.
  SetGlobalTexture(Shader::PropertyToID(name), target);
}

void CommandBuffer::SetGlobalColor(int id, const Color& value) {
  Command c;
  c.kind = CommandKind::SetGlobalColor;
  c.propertyId = id;
  c.color = value;
  commands_.push_back(c);
}
void CommandBuffer::SetGlobalColor(std::string_view name, const Color& value) {
  SetGlobalColor(Shader::PropertyToID(name), value);
}

void CommandBuffer::SetGlobalFloat(int id, float value) {
  Command c;
  c.kind = CommandKind::SetGlobalFloat;
  c.propertyId = id;
  c.value = value;
  commands_.push_back(c);
}
void CommandBuffer::SetGlobalFloat(std::string_view name, float value) {
  SetGlobalFloat(Shader::PropertyToID(name), value);
}

void CommandBuffer::SetGlobalVector(int id, const Vector4& value) {
  Command c;
  c.kind = CommandKind::SetGlobalVector;
  c.propertyId = id;
  c.vector = value;
  commands_.push_back(c);
}
void CommandBuffer::SetGlobalVector(std::string_view name, const Vector4& value) {
  SetGlobalVector(Shader::PropertyToID(name), value);
}

// The submesh index and pass are stored as given; only null pointers are refused here.
void CommandBuffer::DrawRenderer(Renderer* renderer, Material* material, int submeshIndex, int shaderPass) {
  if (renderer == nullptr || material == nullptr) {
    Debug::LogError(fmt::format("Command buffer '{}': DrawRenderer needs a renderer and a material", name_));
    return;
  }
  Command c;
  c.kind = CommandKind::DrawRenderer;
  c.renderer = renderer;
  c.material = material;
  c.submeshIndex = submeshIndex;
  c.shaderPass = shaderPass;
  commands_.push_back(c);
}

void CommandBuffer::Execute(const CommandBufferContext& context) {
  // Counts runs, not commands, so running an empty buffer counts too.
  ++executionCount_;
  // Iterates the live vector, so nothing called from this loop may add to or clear this same
  // buffer.
  for (const Command& c : commands_) {
    switch (c.kind) {
      case CommandKind::SetGlobalTexture: Shader::SetGlobalTexture(c.propertyId, Resolve(c.target, context)); break;
      case CommandKind::SetGlobalColor: Shader::SetGlobalColor(c.propertyId, c.color); break;
      case CommandKind::SetGlobalFloat: Shader::SetGlobalFloat(c.propertyId, c.value); break;
      case CommandKind::SetGlobalVector: Shader::SetGlobalVector(c.propertyId, c.vector); break;
      // The references are checked again at each run because the objects may have been destroyed
      // after DrawRenderer accepted them.
      case CommandKind::DrawRenderer:
        // A renderer or material destroyed since is skipped, as a draw of nothing.
        if (c.renderer.Get() != nullptr && c.material.Get() != nullptr) {
          Graphics::RecordDrawRenderer(c.renderer.Get(), c.material.Get(), c.submeshIndex, c.shaderPass,
                                       context.camera);
        }
        break;
    }
  }
}

}  // namespace engine
