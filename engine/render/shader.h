#pragma once
// Shader: a named shader asset. Nothing is drawn here; a shader only carries its name and
// the render queue that materials using it default to. `Find` looks a shader up by its name
// among the loaded shader assets (content assets of type Shader, or ones made by `Create`).

#include <string_view>

#include "engine/object/object.h"

namespace engine {

class Shader final : public Object {
  AERIE_OBJECT(Shader, Object)
 public:
  static void Describe(TypeBuilder<Shader>& t) { t.Field("renderQueue", &Shader::renderQueue_); }

  static constexpr int kGeometryQueue = 2000;

  // The first live shader of that exact name, or null.
  static Shader* Find(std::string_view name);
  static Shader* Create(std::string_view name, int renderQueue = kGeometryQueue);

  int renderQueue() const { return renderQueue_; }

 private:
  int renderQueue_ = kGeometryQueue;
};

}  // namespace engine
