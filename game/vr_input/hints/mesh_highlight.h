#pragma once
// MeshHighlight: an outline drawn around renderers while highlighted. Switching it on builds a
// command buffer that draws every submesh of every renderer with the shared outline material
// ("Dkq/Highlight", six passes, reading the globals "_HighlightColor" and "_HighlightStartTime")
// and attaches it to the main camera after the transparent objects; switching it off detaches
// it. Each switch-on rebuilds the buffer with a new start time (the outline's pulse starts
// then). Without a main camera the highlight stays off.
//
// A renderer's mesh is a skinned renderer's own, or the mesh filter's beside a plain renderer;
// a renderer merged into a static batch draws its part as one submesh.
//
// Older content names one renderer in `rend`; it is taken into `renderers` at creation, with a
// logged error asking for the content to be updated.

#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/content_types.h"  // authored colours (header only)
#include "game/vr_input/hints/highlight_base.h"

namespace game {

class MeshHighlight : public HighlightBase {
  AERIE_COMPONENT(MeshHighlight, HighlightBase)

 public:
  static constexpr const char* kShaderName = "Dkq/Highlight";
  static constexpr int kPassCount = 6;
  static constexpr engine::CameraEvent kCameraEvent = engine::CameraEvent::AfterForwardAlpha;

  static void Describe(engine::TypeBuilder<MeshHighlight>& t);

  MeshHighlight();

  void SetHighlight(bool highlight) override;

  // Clears (or makes) the command buffer and records the outline draws with the current
  // colour and start time.
  void BuildCommandBuffer();
  // The submeshes drawn for a renderer: none without a mesh, one for a static batch.
  static int SubMeshCount(const engine::Renderer* renderer);

  engine::Ref<engine::Renderer> rend;
  std::vector<engine::Ref<engine::Renderer>> renderers;
  engine::Color highlightColor{1, 1, 1, 1};
  std::shared_ptr<engine::CommandBuffer> commandBuffer;
  engine::Ref<engine::Camera> bufferCamera;
  bool highlightEnabled = false;
  int highlightColor_id = 0;
  int highlightStartTime_id = 0;

  // The outline material shared by every mesh highlight, made on first use.
  static inline engine::Ref<engine::Material> highlightMat;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<int> subMeshCounts_;
};

}  // namespace game
