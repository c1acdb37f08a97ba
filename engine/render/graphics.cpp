/*
 * Records blits, texture copies and renderer draws in three stores held by one shared static, and
 * does no drawing itself. Each recording call fills one slot of its store, and the span accessors
 * read that store back for the current frame. Blits also change state that later calls see: the
 * material's main texture becomes the source, and the active render target becomes the
 * destination. ExecuteCommandBuffer records nothing directly but hands that active target to the
 * buffer.
 */
#include "engine/render/graphics.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/frame_records.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

struct Records {
  FrameRecords<Graphics::BlitRecord> blits;
  FrameRecords<Graphics::CopyRecord> copies;
  FrameRecords<Graphics::DrawRendererRecord> draws;
};

// Built on first use, so a call made while another file's statics are still being initialised
// finds it constructed.
Records& R() {
  static Records r;
  return r;
}

// The comma expression drops AddResetHook's result and yields true; the constant exists so that
// the hook is registered during static initialisation.
const bool kResetRegistered = (World::AddResetHook([] { Graphics::Reset(); }), true);

// Anything but a cube counts as one element, so 0 is the only non-negative element index it
// accepts.
int ElementCount(const Texture& t) { return t.dimension() == TextureDimension::Cube ? 6 : 1; }

}  // namespace

void Graphics::Reset() {
  R().blits.Reset();
  R().copies.Reset();
  R().draws.Reset();
}

void Graphics::Blit(Texture* source, RenderTexture* destination) { Blit(source, destination, nullptr, -1); }

void Graphics::Blit(Texture* source, Material* material, int pass) {
  // Every field is written below, and the sheet is cleared when there is no material, so the
  // record does not depend on what the slot held before.
  BlitRecord& r = R().blits.Next();
  r.source = source;
  r.destination = nullptr;
  r.toScreen = true;
  r.material = material;
  r.pass = pass;
  if (material != nullptr) {
    // Must come before the copy of the properties, or the recorded values would miss this source.
    material->SetMainTexture(source);
    r.values = material->properties();
  } else {
    r.values.Clear();
  }
  RenderTexture::SetActive(nullptr);
}

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, int pass) {
  // The target is created on demand, before it is recorded and made active.
  if (destination != nullptr && !destination->IsCreated()) destination->Create();
  if (material != nullptr) material->SetMainTexture(source);
  BlitRecord& r = R().blits.Next();
  r.source = source;
  r.destination = destination;
  r.toScreen = destination == nullptr;
  r.material = material;
  r.pass = pass;
  if (material != nullptr) {
    r.values = material->properties();
  } else {
    r.values.Clear();
  }
  RenderTexture::SetActive(destination);
}

bool Graphics::CopyTexture(Texture* source, Texture* destination) {
  return CopyTexture(source, -1, -1, destination, -1, -1);
}

bool Graphics::CopyTexture(Texture* source, int sourceElement, int sourceMip, Texture* destination,
                           int destinationElement, int destinationMip) {
  if (!Object::IsAlive(source) || !Object::IsAlive(destination)) {
    Debug::LogError("Graphics.CopyTexture needs a source and a destination texture");
    return false;
  }
  // The base sizes must match even when single mip levels are copied: mip 1 of a 128x128 texture
  // into a 64x64 one is refused here.
  if (source->width() != destination->width() || source->height() != destination->height()) {
    Debug::LogError(fmt::format("Graphics.CopyTexture: '{}' ({}x{}) and '{}' ({}x{}) differ in size", source->name(),
                                source->width(), source->height(), destination->name(), destination->width(),
                                destination->height()));
    return false;
  }
  // Whole means both indices are negative; element 2 with mip -1 is a partial copy.
  const bool wholeSource = sourceElement < 0 && sourceMip < 0;
  const bool wholeDestination = destinationElement < 0 && destinationMip < 0;
  // Both sides must be whole or both partial. A whole cube into a 2D texture fails on 6 against 1
  // elements, and face 6 of a cube fails because 6 >= 6. Negative indices pass the upper bound
  // checks.
  if (wholeSource != wholeDestination || (wholeSource && ElementCount(*source) != ElementCount(*destination)) ||
      sourceElement >= ElementCount(*source) || destinationElement >= ElementCount(*destination) ||
      sourceMip >= source->mipmapCount() || destinationMip >= destination->mipmapCount()) {
    Debug::LogError(fmt::format("Graphics.CopyTexture: the faces or mip levels of '{}' and '{}' do not match",
                                source->name(), destination->name()));
    return false;
  }
  CopyRecord& r = R().copies.Next();
  r.source = source;
  r.destination = destination;
  r.sourceElement = sourceElement;
  r.sourceMip = sourceMip;
  r.destinationElement = destinationElement;
  r.destinationMip = destinationMip;
  return true;
}

void Graphics::ExecuteCommandBuffer(CommandBuffer& buffer) {
  Camera* cam = Camera::current();
  RenderTexture* active = RenderTexture::active();
  // The second member is the light, which is set only when a light runs its own buffers.
  buffer.Execute(CommandBufferContext{cam, nullptr, active, cam != nullptr ? cam->targetTexture() : nullptr});
}

void Graphics::RecordDrawRenderer(Renderer* renderer, Material* material, int submeshIndex, int shaderPass,
                                  Camera* camera) {
  DrawRendererRecord& r = R().draws.Next();
  r.renderer = renderer;
  r.material = material;
  r.submeshIndex = submeshIndex;
  r.shaderPass = shaderPass;
  r.camera = camera;
  // The values are copied, so later changes to the material leave the record alone. The material
  // must not be null here, unlike in Blit.
  r.values = material->properties();
}

std::span<const Graphics::BlitRecord> Graphics::blits() { return R().blits.current(); }
std::span<const Graphics::CopyRecord> Graphics::copies() { return R().copies.current(); }
std::span<const Graphics::DrawRendererRecord> Graphics::drawRendererCalls() { return R().draws.current(); }

}  // namespace engine
