#pragma once
// Graphics: blits, texture copies and command buffers run at once. Nothing is drawn; each
// call is recorded for the current frame (see FrameRecords: a call in a later frame drops the
// earlier frame's records), so tests read what this frame asked for.
//
// Blit records the material's property values as they are at the moment of the call (the
// GPU would draw with those values), after setting the material's "_MainTex" to the source
// as the engine does, and makes the destination the active render target (null: the screen).
// CopyTexture refuses, with an error and no record, textures of different sizes or a face or
// mip level the texture does not have.

#include <span>

#include "engine/object/object.h"
#include "engine/render/command_buffer.h"
#include "engine/render/shader_property_sheet.h"

namespace engine {

class Camera;
class Material;
class Renderer;
class RenderTexture;
class Texture;

class Graphics {
 public:
  struct BlitRecord {
    Ref<Texture> source;
    Ref<RenderTexture> destination;  // none for the screen
    bool toScreen = false;
    Ref<Material> material;      // none for a plain copy
    int pass = -1;               // -1: every pass
    ShaderPropertySheet values;  // the material's values at the call
  };
  struct CopyRecord {
    Ref<Texture> source;
    Ref<Texture> destination;
    int sourceElement = -1;  // a face or slice; -1 for all
    int sourceMip = -1;      // -1 for all
    int destinationElement = -1;
    int destinationMip = -1;
  };
  struct DrawRendererRecord {
    Ref<Renderer> renderer;
    Ref<Material> material;
    int submeshIndex = 0;
    int shaderPass = -1;
    Ref<Camera> camera;  // the camera rendering, none outside a camera
    ShaderPropertySheet values;
  };

  static void Blit(Texture* source, RenderTexture* destination);
  static void Blit(Texture* source, RenderTexture* destination, Material* material, int pass = -1);
  // To the screen.
  static void Blit(Texture* source, Material* material, int pass = -1);

  static bool CopyTexture(Texture* source, Texture* destination);
  static bool CopyTexture(Texture* source, int sourceElement, int sourceMip, Texture* destination,
                          int destinationElement, int destinationMip);

  // Runs the buffer now, with the active render target as its current target.
  static void ExecuteCommandBuffer(CommandBuffer& buffer);

  // This frame's records, in call order.
  static std::span<const BlitRecord> blits();
  static std::span<const CopyRecord> copies();
  static std::span<const DrawRendererRecord> drawRendererCalls();

  // Used by CommandBuffer.
  static void RecordDrawRenderer(Renderer* renderer, Material* material, int submeshIndex, int shaderPass,
                                 Camera* camera);
  // Forgets every record (the World's reset does this).
  static void Reset();
};

}  // namespace engine
