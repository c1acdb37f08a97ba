#pragma once
// GL: immediate drawing, recorded. Code draws from a camera's "OnPostRender" (or any time):
//
//   material->SetPass(0);
//   GL::PushMatrix();
//   GL::LoadOrtho();
//   GL::Begin(GL::TRIANGLES);
//   GL::TexCoord2(0, 2); GL::Vertex3(0, 2, 1);
//   ...
//   GL::End();
//   GL::PopMatrix();
//
// Each Begin..End is one recorded draw with its mode, its vertices (position, texture
// coordinate and colour as set before each vertex), the material current from the last
// SetPass with the values it had then, whether the projection was the orthographic unit
// square (LoadOrtho), the model-view and projection matrices, and the rendering camera. The
// draws are kept for the current frame (a draw in a later frame drops the earlier ones).
//
// Misuse is logged and nothing is recorded: Vertex outside Begin, End without Begin, Begin
// inside Begin (the unfinished draw is dropped), PopMatrix without PushMatrix, more than 16
// pushes. Each camera render starts with a clean matrix stack; a stack left pushed at the
// end of a render is logged.

#include <span>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"
#include "engine/object/object.h"
#include "engine/render/shader_property_sheet.h"

namespace engine {

class Camera;
class Material;

class GL {
 public:
  static constexpr int LINES = 1;
  static constexpr int LINE_STRIP = 2;
  static constexpr int TRIANGLES = 4;
  static constexpr int TRIANGLE_STRIP = 5;
  static constexpr int QUADS = 7;
  static constexpr int kMaxMatrixDepth = 16;

  struct VertexData {
    Vector3 position;
    Vector3 uv;
    engine::Color color{1, 1, 1, 1};
  };
  struct Draw {
    int mode = TRIANGLES;
    Ref<Material> material;  // none when no pass was set
    int pass = -1;
    ShaderPropertySheet values;  // the material's values at its SetPass
    bool orthographic = false;   // LoadOrtho was in effect
    Matrix4x4 modelView = Matrix4x4::identity;
    Matrix4x4 projection = Matrix4x4::identity;
    Ref<Camera> camera;
    int firstVertex = 0;
    int vertexCount = 0;
  };

  static void PushMatrix();
  static void PopMatrix();
  // The orthographic projection over the unit square (0..1 on x and y), identity model-view.
  static void LoadOrtho();
  static void LoadIdentity();
  static void LoadProjectionMatrix(const Matrix4x4& projection);
  static void MultMatrix(const Matrix4x4& m);
  static Matrix4x4 modelview();

  static void Begin(int mode);
  static void End();
  static void Vertex3(float x, float y, float z) { Vertex(Vector3(x, y, z)); }
  static void Vertex(const Vector3& position);
  static void TexCoord2(float x, float y) { TexCoord(Vector3(x, y, 0)); }
  static void TexCoord(const Vector3& uv);
  static void Color(const engine::Color& color);

  // This frame's draws, and a draw's vertices.
  static std::span<const Draw> draws();
  static std::span<const VertexData> vertices(const Draw& draw);

  // Used by Material::SetPass and the camera render.
  static void SetCurrentPass(Material* material, int pass);
  static void BeginCameraRender();
  static void EndCameraRender(const Camera& camera);
  // Forgets every draw and the state (the World's reset does this).
  static void Reset();
};

}  // namespace engine
