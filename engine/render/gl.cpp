/*
 * Records immediate-mode drawing into per-frame lists. All calls share one GLState: the matrix
 * stack, the current pass, and the current texture coordinate and colour. Begin stamps the pass
 * and matrices onto a new draw, Vertex appends to a vertex array shared by the frame's draws, and
 * End closes the draw. BeginCameraRender and EndCameraRender bracket a camera's render, so an
 * unfinished draw or a pushed matrix does not leak past it.
 */
#include "engine/render/gl.h"

#include <array>
#include <vector>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/frame_records.h"
#include "engine/render/material.h"

namespace engine {

namespace {

// The orthographic flag sits beside the matrices so that PopMatrix restores it together with them.
struct MatrixState {
  Matrix4x4 modelView = Matrix4x4::identity;
  Matrix4x4 projection = Matrix4x4::identity;
  bool orthographic = false;
};

struct GLState {
  FrameRecords<GL::Draw> draws;
  // This frame's vertices, all draws together; cleared with the draws' frame.
  std::vector<GL::VertexData> vertices;
  int verticesFrame = -1;
  // One slot more than the allowed pushes: slot 0 is the base, and 16 pushes reach slot 16.
  std::array<MatrixState, GL::kMaxMatrixDepth + 1> stack{};
  int depth = 0;
  bool inBegin = false;
  Ref<Material> passMaterial;
  int pass = -1;
  ShaderPropertySheet passValues;
  Vector3 uv;
  Color color{1, 1, 1, 1};
};

// Built on first call, so code running during static initialisation can use it whatever the order
// of files.
GLState& S() {
  static GLState s;
  return s;
}

// The comma expression exists to run the registration during static initialisation; the stored
// value is just true.
const bool kResetRegistered = (World::AddResetHook([] { GL::Reset(); }), true);

MatrixState& Top() { return S().stack[static_cast<size_t>(S().depth)]; }

void ClearStack() {
  GLState& s = S();
  s.depth = 0;
  // Only the base needs resetting, since PushMatrix overwrites each higher slot before it becomes
  // the top.
  s.stack[0] = MatrixState();
}

}  // namespace

void GL::Reset() {
  GLState& s = S();
  s.draws.Reset();
  s.vertices.clear();
  s.verticesFrame = -1;
  ClearStack();
  s.inBegin = false;
  s.passMaterial.Reset();
  s.pass = -1;
  s.passValues.Clear();
  s.uv = Vector3();
  s.color = engine::Color(1, 1, 1, 1);
}

void GL::PushMatrix() {
  GLState& s = S();
  if (s.depth >= kMaxMatrixDepth) {
    Debug::LogError(fmt::format("GL.PushMatrix: the matrix stack is full ({} levels)", kMaxMatrixDepth));
    return;
  }
  // The new top starts as a copy, so a push alone does not change the current transform.
  s.stack[static_cast<size_t>(s.depth + 1)] = s.stack[static_cast<size_t>(s.depth)];
  ++s.depth;
}

void GL::PopMatrix() {
  GLState& s = S();
  if (s.depth == 0) {
    Debug::LogError("GL.PopMatrix without a matching PushMatrix");
    return;
  }
  --s.depth;
}

void GL::LoadOrtho() {
  MatrixState& m = Top();
  m.modelView = Matrix4x4::identity;
  m.projection = Matrix4x4::Ortho(0, 1, 0, 1, -1, 100);
  m.orthographic = true;
}

void GL::LoadIdentity() { Top().modelView = Matrix4x4::identity; }

void GL::LoadProjectionMatrix(const Matrix4x4& projection) {
  Top().projection = projection;
  // Clears the flag even when the given matrix is itself orthographic; only LoadOrtho sets it.
  Top().orthographic = false;
}

void GL::MultMatrix(const Matrix4x4& m) { Top().modelView = Top().modelView * m; }

Matrix4x4 GL::modelview() { return Top().modelView; }

void GL::SetCurrentPass(Material* material, int pass) {
  GLState& s = S();
  s.passMaterial = material;
  s.pass = pass;
  if (material != nullptr) {
    // A snapshot of the values, so changes made to the material after SetPass do not reach later
    // draws.
    s.passValues = material->properties();
  } else {
    s.passValues.Clear();
  }
}

void GL::Begin(int mode) {
  GLState& s = S();
  if (s.inBegin) {
    Debug::LogError("GL.Begin inside Begin: the unfinished draw is dropped");
    // Only the draw record goes. Its vertices stay in the shared array, unreferenced, and the next
    // draw starts after them: one vertex before a nested Begin gives the new draw firstVertex 1.
    s.draws.DropLast();
  }
  if (mode != LINES && mode != LINE_STRIP && mode != TRIANGLES && mode != TRIANGLE_STRIP && mode != QUADS) {
    Debug::LogError(fmt::format("GL.Begin: {} is not a drawing mode", mode));
    s.inBegin = false;
    return;
  }
  const int now = Time::frameCount();
  // Must happen before firstVertex is taken below, or this frame's indices would count the
  // previous frame's vertices.
  if (s.verticesFrame != now) {
    s.vertices.clear();
    s.verticesFrame = now;
  }
  // The slot may be a reused one holding an old draw, so every field has to be set, including the
  // cleared values and the zero vertexCount.
  Draw& d = s.draws.Next();
  const MatrixState& m = Top();
  d.mode = mode;
  d.material = s.passMaterial;
  d.pass = s.passMaterial.Get() != nullptr ? s.pass : -1;
  if (d.material.Get() != nullptr) {
    d.values = s.passValues;
  } else {
    d.values.Clear();
  }
  d.orthographic = m.orthographic;
  d.modelView = m.modelView;
  d.projection = m.projection;
  d.camera = Camera::current();
  d.firstVertex = static_cast<int>(s.vertices.size());
  d.vertexCount = 0;
  s.inBegin = true;
}

void GL::End() {
  GLState& s = S();
  if (!s.inBegin) {
    Debug::LogError("GL.End without a matching Begin");
    return;
  }
  s.inBegin = false;
}

void GL::Vertex(const Vector3& position) {
  GLState& s = S();
  // Last is also null if the frame has advanced since Begin, so such a vertex is refused too.
  Draw* d = s.inBegin ? s.draws.Last() : nullptr;
  if (d == nullptr) {
    Debug::LogError("GL.Vertex outside Begin and End");
    return;
  }
  s.vertices.push_back(VertexData{position, s.uv, s.color});
  ++d->vertexCount;
}

void GL::TexCoord(const Vector3& uv) { S().uv = uv; }

void GL::Color(const engine::Color& color) { S().color = color; }

std::span<const GL::Draw> GL::draws() { return S().draws.current(); }

std::span<const GL::VertexData> GL::vertices(const Draw& draw) {
  const GLState& s = S();
  // Old vertices stay stored until the next Begin, so the frame check is what hides them once the
  // frame ends.
  if (s.verticesFrame != Time::frameCount() || draw.firstVertex < 0 ||
      static_cast<size_t>(draw.firstVertex + draw.vertexCount) > s.vertices.size()) {
    return {};
  }
  return std::span<const VertexData>(s.vertices.data() + draw.firstVertex, static_cast<size_t>(draw.vertexCount));
}

void GL::BeginCameraRender() {
  GLState& s = S();
  if (s.inBegin) {
    Debug::LogError("GL.Begin without End before a camera render: the draw is dropped");
    s.draws.DropLast();
    s.inBegin = false;
  }
  ClearStack();
}

void GL::EndCameraRender(const Camera& camera) {
  GLState& s = S();
  if (s.inBegin) {
    Debug::LogError(
        fmt::format("GL.Begin without End in the render of camera '{}': the draw is dropped", camera.name()));
    s.draws.DropLast();
    s.inBegin = false;
  }
  // Changes made at depth 0 are not an error and remain until the next BeginCameraRender clears
  // them.
  if (s.depth != 0) {
    Debug::LogError(fmt::format("GL.PushMatrix without PopMatrix in the render of camera '{}'", camera.name()));
    ClearStack();
  }
}

}  // namespace engine
