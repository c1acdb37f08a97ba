#pragma once
// Debugging, test and editor components that the scenes carry. None of them takes part in the
// game's flow; they exist so that the scenes that hold them load, and each does at run time the
// little it does in the shipped game.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/terrain.h"
#include "engine/ui/text_mesh.h"

namespace game {

// A test variant of the collector that nothing initialises: every 30th frame, when no
// collection happened since its last look and no expense is declared, it declares 5 for the
// frame and forces a collection.
class GCTest : public engine::Behaviour {
  AERIE_COMPONENT(GCTest, engine::Behaviour)
 public:
  int32_t lastCollectionCount = 0;

 protected:
  void Update() override;
};

// Looks its shader names up at its first run and keeps the ones found, so that they stay loaded.
class CaptureShaders : public engine::Behaviour {
  AERIE_COMPONENT(CaptureShaders, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<CaptureShaders>& t) { t.Field("shaders", &CaptureShaders::shaders); }
  std::vector<std::string> shaders;
  std::vector<engine::Ref<engine::Shader>> capturedShaders;

 protected:
  void Start() override;
};

// Holds materials so that they stay loaded.
class PreloadMaterials : public engine::Behaviour {
  AERIE_COMPONENT(PreloadMaterials, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<PreloadMaterials>& t) {
    t.Field("preloadMaterials", &PreloadMaterials::preloadMaterials);
  }
  std::vector<engine::Ref<engine::Material>> preloadMaterials;
};

class DebugSwapMaterial : public engine::Behaviour {
  AERIE_COMPONENT(DebugSwapMaterial, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<DebugSwapMaterial>& t);
  // The renderer gets the next material of `mats`, in cyclic order.
  void NextMaterial();
  // The renderer's own material copy goes into the current slot, with the remembered queue.
  void ApplyQueueIndex();

  std::vector<engine::Ref<engine::Material>> mats;
  int32_t currentIndex = 0;
  int32_t renderQueue = -1;

 protected:
  void Start() override;
};

class BetaVersionLabel : public engine::Behaviour {
  AERIE_COMPONENT(BetaVersionLabel, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<BetaVersionLabel>& t) {
    t.Field("versionString", &BetaVersionLabel::versionString);
    t.Field("text", &BetaVersionLabel::text);
  }
  static BetaVersionLabel* instance();
  // No warning is ever shown: both do nothing.
  static void SetBetaWarning(const std::string&) {}
  static void ClearBetaWarning(const std::string&) {}

  std::string versionString;
  engine::Ref<engine::TextMesh> text;
  static inline std::string warningText;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class LogErrorOnAwake : public engine::Behaviour {
  AERIE_COMPONENT(LogErrorOnAwake, engine::Behaviour)
 protected:
  void Awake() override;
};

// Removes its object at creation (editor-only content).
class DestroyIfFinalRelease : public engine::Behaviour {
  AERIE_COMPONENT(DestroyIfFinalRelease, engine::Behaviour)
 protected:
  void Awake() override;
};

// A sound-preview component of the editor; removes its object at creation.
class SonavixPreview : public engine::Behaviour {
  AERIE_COMPONENT(SonavixPreview, engine::Behaviour)
 protected:
  void Awake() override;
};

// Two seconds after its first run, loads "test_desert2" as an active main scene.
class TestSceneLoad : public engine::Behaviour {
  AERIE_COMPONENT(TestSceneLoad, engine::Behaviour)
 public:
  static constexpr const char* kScene = "test_desert2";

 protected:
  void Start() override;

 private:
  void LoadNow();
};

// Reads one terrain's splat maps at creation and samples them every frame, using nothing.
class TestTerrainDataStuff : public engine::Behaviour {
  AERIE_COMPONENT(TestTerrainDataStuff, engine::Behaviour)
 public:
  static void Describe(engine::TypeBuilder<TestTerrainDataStuff>& t) {
    t.Field("terrain", &TestTerrainDataStuff::terrain);
  }
  engine::Ref<engine::Terrain> terrain;
  std::vector<float> splat;

 protected:
  void Awake() override;
  void Update() override;

 private:
  size_t sample_ = 0;
};

class DemoTrailer : public engine::Behaviour {
  AERIE_COMPONENT(DemoTrailer, engine::Behaviour)
};
class DemoToggle : public engine::Behaviour {
  AERIE_COMPONENT(DemoToggle, engine::Behaviour)
};
class DemoTrailerInternal : public engine::Behaviour {
  AERIE_COMPONENT(DemoTrailerInternal, engine::Behaviour)
 public:
  void Play() {}
  void Stop() {}
};
class PlatformObjectToggle : public engine::Behaviour {
  AERIE_COMPONENT(PlatformObjectToggle, engine::Behaviour)
};
class SceneViewTracker : public engine::Behaviour {
  AERIE_COMPONENT(SceneViewTracker, engine::Behaviour)
};

// Equality of integer arrays (same length, equal elements in order) and their hash: 17, then
// hash * 23 + element for each element, wrapping in 32 bits. Nothing uses it at run time.
struct IntArrayComparer {
  static bool Equals(const std::vector<int32_t>& a, const std::vector<int32_t>& b) { return a == b; }
  static int32_t GetHashCode(const std::vector<int32_t>& a) {
    uint32_t hash = 17;
    for (int32_t v : a) hash = hash * 23u + static_cast<uint32_t>(v);
    return static_cast<int32_t>(hash);
  }
};
struct MultiTerrain {
  using IntArrayComparer = game::IntArrayComparer;
};
struct TerrainStitch {
  using IntArrayComparer = game::IntArrayComparer;
};

// Inspector marks of the editor; no run-time behaviour.
struct GradientHDRAttribute {};
struct LayerAttribute {};
struct WemzReadOnlyAttribute {};

}  // namespace game
