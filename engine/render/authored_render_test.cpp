// Rendering components and assets as content authors them.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain.h"
#include "engine/scene/scene_test_support.h"

namespace engine {
namespace {

class AuthoredRenderTest : public scene_test::SceneTest {};

TEST_F(AuthoredRenderTest, SceneCreatesRenderingComponentsWithTheirFields) {
  AddAsset("Glass", "type: Shader\nfields: {renderQueue: 3000}\n");
  AddAsset("Window", "type: Material\nfields: {shader: {asset: Glass}, keywords: [_EMISSION]}\n");
  AddAsset("Valley", R"(
type: TerrainData
fields: {size: [500, 200, 400], alphamapWidth: 1, alphamapHeight: 1, alphamapLayers: 2, alphamaps: [0.25, 0.75]}
)");
  AddScene("view", R"(
objects:
  - id: 1
    name: Rig
    tag: MainCamera
    components:
      - type: Camera
        fields: {cullingMask: 32, useOcclusionCulling: false, farClipPlane: 3000, fieldOfView: 70}
  - id: 2
    name: House
    components:
      - type: Renderer
        fields: {enabled: false, sharedMaterials: [{asset: Window}]}
      - type: ParticleSystem
        fields: {playOnAwake: false, looping: false, duration: 1, startLifetime: 2, rateOverTime: 4, maxParticles: 3}
  - id: 3
    name: Ground
    components:
      - type: Terrain
        fields: {terrainData: {asset: Valley}}
)");
  Scene* scene = Load("view");
  ASSERT_NE(scene, nullptr);
  EXPECT_FALSE(log.Count(LogType::Error)) << (log.Entries().empty() ? "" : log.Entries().front().message);

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->cullingMask(), 32);
  EXPECT_FALSE(cam->useOcclusionCulling());
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 3000.0f);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 70.0f);

  GameObject* house = Find(scene, "House");
  ASSERT_NE(house, nullptr);
  auto* r = house->GetComponent<Renderer>();
  EXPECT_FALSE(r->enabled());
  ASSERT_NE(r->sharedMaterial(), nullptr);
  EXPECT_EQ(r->sharedMaterial()->renderQueue(), 3000);
  EXPECT_TRUE(r->sharedMaterial()->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(Shader::Find("Glass"), r->sharedMaterial()->shader());

  auto* ps = house->GetComponent<ParticleSystem>();
  EXPECT_FALSE(ps->isPlaying()) << "authored not to play on awake";
  ps->Play();
  ps->Simulate(2.0f);
  EXPECT_EQ(ps->particleCount(), 3) << "capped at the authored maximum";

  TerrainData* data = Find(scene, "Ground")->GetComponent<Terrain>()->terrainData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->size(), Vector3(500, 200, 400));
  EXPECT_EQ(data->GetAlphamaps(0, 0, 1, 1), (std::vector<float>{0.25f, 0.75f}));
  ASSERT_EQ(data->alphamapTextures().size(), 1u);
  EXPECT_EQ(data->GetAlphamapTexture(0)->GetPixel(0, 0), Color(0.25f, 0.75f, 0, 0)) << "splats from authored weights";
}

}  // namespace
}  // namespace engine
