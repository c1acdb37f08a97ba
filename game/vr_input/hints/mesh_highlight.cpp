/*
 * Records outline draws into one reusable command buffer and moves that buffer on and off a
 * camera. SetHighlight drives it: switching on counts submeshes, records the draws and then
 * attaches, while switching off only detaches and keeps the buffer for next time. bufferCamera
 * remembers which camera holds the buffer, so removal reaches that one even if another has since
 * become the main camera.
 */
#include "game/vr_input/hints/mesh_highlight.h"

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/shader.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace game {

void MeshHighlight::Describe(engine::TypeBuilder<MeshHighlight>& t) {
  t.Field("rend", &MeshHighlight::rend);
  t.Field("renderers", &MeshHighlight::renderers);
  t.Field("highlightColor", &MeshHighlight::highlightColor);
}

MeshHighlight::MeshHighlight()
    : highlightColor_id(engine::Shader::PropertyToID("_HighlightColor")),
      highlightStartTime_id(engine::Shader::PropertyToID("_HighlightStartTime")) {}

void MeshHighlight::Awake() {
  // A list that already has entries wins, and rend is then ignored.
  if (engine::Renderer* single = rend.Get(); single != nullptr && renderers.empty()) {
    engine::Debug::LogError("Mesh Highlight needs to be updated!", gameObject());
    renderers.emplace_back(single);
  }
}

void MeshHighlight::OnDestroy() {
  // The camera can outlive this component. bufferCamera is set only after the buffer is built, so
  // a live camera here means there is a buffer to remove.
  if (engine::Camera* cam = bufferCamera.Get()) cam->RemoveCommandBuffer(kCameraEvent, commandBuffer.get());
}

void MeshHighlight::SetHighlight(bool highlight) {
  // A highlight whose camera has gone (the rig was rebuilt) is off: otherwise it could never
  // be switched on again.
  if (highlightEnabled && bufferCamera.Get() == nullptr) highlightEnabled = false;
  if (highlight) {
    engine::Camera* cam = engine::Camera::main();
    // Switching on twice returns here, so the running start time is kept.
    if (highlightEnabled || cam == nullptr || bufferCamera.Get() != nullptr) return;
    BuildCommandBuffer();
    bufferCamera = cam;
    cam->AddCommandBuffer(kCameraEvent, commandBuffer);
    highlightEnabled = true;
  } else {
    engine::Camera* cam = bufferCamera.Get();
    if (!highlightEnabled || cam == nullptr) return;
    cam->RemoveCommandBuffer(kCameraEvent, commandBuffer.get());
    bufferCamera.Reset();
    highlightEnabled = false;
  }
}

int MeshHighlight::SubMeshCount(const engine::Renderer* renderer) {
  if (renderer == nullptr) return 0;
  const engine::Mesh* mesh = nullptr;
  // The type test in the other branch is exact, so further Renderer subclasses find no mesh, count
  // 0 and are not drawn.
  if (const auto* skinned = dynamic_cast<const engine::SkinnedMeshRenderer*>(renderer)) {
    mesh = skinned->sharedMesh();
  } else if (&renderer->GetType() == &engine::Renderer::StaticType()) {
    // A plain renderer draws the mesh of the filter beside it.
    if (const auto* filter = renderer->GetComponent<engine::MeshFilter>()) mesh = filter->sharedMesh();
  }
  if (mesh == nullptr) return 0;
  return renderer->isPartOfStaticBatch() ? 1 : mesh->subMeshCount();
}

void MeshHighlight::BuildCommandBuffer() {
  subMeshCounts_.clear();
  // Counts share their index with renderers. An empty reference counts 0, so the draw loop passes
  // no null renderer.
  for (const engine::Ref<engine::Renderer>& r : renderers) subMeshCounts_.push_back(SubMeshCount(r.Get()));

  engine::Material* mat = highlightMat.Get();
  if (mat == nullptr) {
    engine::Shader* shader = engine::Shader::Find(kShaderName);
    if (shader == nullptr) engine::Debug::LogWarningFormat("Mesh highlight: no shader named '{}'", kShaderName);
    mat = new engine::Material(shader);
    mat->SetName("Highlight");
    mat->SetEnableInstancing(true);
    highlightMat = mat;
  }

  if (!commandBuffer) {
    commandBuffer = engine::CommandBuffer::Make("Mesh Highlight");
  } else {
    commandBuffer->Clear();
  }
  // The material is shared, so colour and time are recorded ahead of this buffer's draws; set on
  // the material, they would overwrite another highlight's.
  commandBuffer->SetGlobalColor(highlightColor_id, highlightColor);
  commandBuffer->SetGlobalFloat(highlightStartTime_id, engine::Time::timeSinceLevelLoad());
  // A pass covers all renderers before the next begins: submesh counts of 2 and 1 give 3 draws per
  // pass, 18 over six passes.
  for (int pass = 0; pass < kPassCount; ++pass) {
    for (size_t i = 0; i < renderers.size(); ++i) {
      engine::Renderer* r = renderers[i].Get();
      for (int sub = 0; sub < subMeshCounts_[i]; ++sub) commandBuffer->DrawRenderer(r, mat, sub, pass);
    }
  }
}

}  // namespace game
