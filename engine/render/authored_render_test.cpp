// Rendering components and assets as content authors them.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/cubemap.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/particle_system.h"
#include "engine/render/post_process_layer.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/reflection_probe.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/terrain.h"
#include "engine/render/texture_2d.h"
#include "engine/scene/scene_test_support.h"

namespace engine {
namespace {

// The scene fixture provides the calls that register assets and scenes as text, and the log that
// the tests check for errors after loading.
class AuthoredRenderTest : public scene_test::SceneTest {};

// Assets name one another: the renderer names Window, and Window names Glass. Loading the scene
// has to resolve the whole chain, so the checks below start at the component and follow it down to
// the shader.
TEST_F(AuthoredRenderTest, SceneCreatesRenderingComponentsWithTheirFields) {
  AddAsset("Glass", "type: Shader\nfields: {renderQueue: 3000}\n");
  AddAsset("Window", "type: Material\nfields: {shader: {asset: Glass}, keywords: [_EMISSION]}\n");
  // The alphamap is one texel with two layers, so the two numbers are both layers' weights at the
  // same spot.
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
  // Checked before the fields, since a field that failed to load would show up below only as a
  // wrong value. The first log entry is printed to point at the cause.
  EXPECT_FALSE(log.Count(LogType::Error)) << (log.Entries().empty() ? "" : log.Entries().front().message);

  // The camera is found by the MainCamera tag on its object, so this also shows that the tag was
  // read.
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->cullingMask(), 32);
  EXPECT_FALSE(cam->useOcclusionCulling());
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 3000.0f);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 70.0f);

  GameObject* house = Find(scene, "House");
  ASSERT_NE(house, nullptr);
  // A component authored as disabled must still be found by a lookup.
  auto* r = house->GetComponent<Renderer>();
  EXPECT_FALSE(r->enabled());
  ASSERT_NE(r->sharedMaterial(), nullptr);
  // The material has no queue of its own in the text, so 3000 comes from its shader.
  EXPECT_EQ(r->sharedMaterial()->renderQueue(), 3000);
  EXPECT_TRUE(r->sharedMaterial()->IsKeywordEnabled("_EMISSION"));
  // Compares pointers: a lookup by name and the material's reference must lead to one shared
  // shader, not to two equal copies.
  EXPECT_EQ(Shader::Find("Glass"), r->sharedMaterial()->shader());

  auto* ps = house->GetComponent<ParticleSystem>();
  EXPECT_FALSE(ps->isPlaying()) << "authored not to play on awake";
  // Started by hand because the scene turned play on awake off; without this nothing would be
  // emitted.
  ps->Play();
  // The system does not loop and emits for 1 s at 4 per second. That asks for four particles, one
  // more than the maximum of 3, so the cap is what decides the count.
  ps->Simulate(2.0f);
  EXPECT_EQ(ps->particleCount(), 3) << "capped at the authored maximum";

  TerrainData* data = Find(scene, "Ground")->GetComponent<Terrain>()->terrainData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->size(), Vector3(500, 200, 400));
  EXPECT_EQ(data->GetAlphamaps(0, 0, 1, 1), (std::vector<float>{0.25f, 0.75f}));
  // Two layers fit in one splat texture: the first weight goes to red, the second to green, and
  // the channels without a layer read 0.
  ASSERT_EQ(data->alphamapTextures().size(), 1u);
  EXPECT_EQ(data->GetAlphamapTexture(0)->GetPixel(0, 0), Color(0.25f, 0.75f, 0, 0)) << "splats from authored weights";
}

// Enums are authored by number, so their values are part of the content format. The checks tie
// light type 1 to Directional, shadows 2 to Soft, texture format 17 to RGBAHalf, wrap mode 1 to
// Clamp, time slicing 1 to IndividualFaces and simulation space 1 to World. Renumbering one of
// these enums would silently change existing scenes.
TEST_F(AuthoredRenderTest, SceneCreatesLightingLinesProbesAndPostProcessingWithTheirAssets) {
  AddAsset("Sky", "type: Shader\nfields: {renderQueue: 1000, passCount: 2}\n");
  AddAsset("Dawn", "type: Cubemap\nfields: {width: 32, format: 17, mipChain: false}\n");
  AddAsset("Ramp", "type: Texture2D\nfields: {width: 64, height: 1, format: 4, mipChain: false, wrapMode: 1}\n");
  // One material carries each kind of property, including a cubemap and a 2D texture, so a single
  // load covers them all.
  AddAsset("DaySky", R"(
type: Material
fields: {shader: {asset: Sky}, enableInstancing: true, floats: {_TexBlend: 0.5}, colors: {_Tint: [1, 0.5, 0, 1]},
         vectors: {_Rotation: [0, 1, 0, 0]}, textures: {_Tex: {asset: Dawn}, _Ramp: {asset: Ramp}}}
)");
  // The dots belong to the keys: Bloom.intensity is one flat name, and it is looked up below by
  // that same text.
  AddAsset("GroveLook",
           "type: PostProcessProfile\nfields: {floats: {Bloom.intensity: 2.5}, bools: {Vignette.enabled: true}}\n");
  AddAsset("Mirror", "type: RenderTexture\nfields: {descriptor: {width: 256, height: 128, depthBufferBits: 20}}\n");
  AddScene("lit", R"(
objects:
  - id: 1
    name: Sun
    components:
      - type: Light
        fields: {type: 1, color: [1, 0.9, 0.8, 1], intensity: 1.2, shadows: 2, shadowStrength: 0.7, cullingMask: 5}
  - id: 2
    name: Rig
    components:
      - type: Camera
        fields: {allowMSAA: false, orthographic: true, orthographicSize: 3, targetTexture: {asset: Mirror}}
      - type: PostProcessLayer
        fields: {volumeLayer: 256, volumeTrigger: {ref: 3}}
  - id: 3
    name: Pointer
    components:
      - type: LineRenderer
        fields: {positions: [[0, 0, 0], [0, 0, 5]], startWidth: 0.02, useWorldSpace: false, sharedMaterials: [{asset: DaySky}]}
      - type: SpriteRenderer
        fields: {color: [1, 1, 1, 0.5], flipX: true}
  - id: 4
    name: Grove
    components:
      - type: PostProcessVolume
        fields: {isGlobal: true, weight: 0.5, priority: 2, sharedProfile: {asset: GroveLook}}
      - type: ReflectionProbe
        fields: {mode: 1, refreshMode: 2, timeSlicingMode: 1, resolution: 64, importance: 0, size: [0, 0, 0]}
      - type: ParticleSystem
        fields: {playOnAwake: false, startSpeed: 2, startSize: 0.1, startColor: [0, 1, 0, 1], simulationSpace: 1}
)");
  Scene* scene = Load("lit");
  ASSERT_NE(scene, nullptr);
  EXPECT_FALSE(log.Count(LogType::Error)) << (log.Entries().empty() ? "" : log.Entries().front().message);

  auto* sun = Find(scene, "Sun")->GetComponent<Light>();
  EXPECT_EQ(sun->type(), LightType::Directional);
  EXPECT_EQ(sun->shadows(), LightShadows::Soft);
  EXPECT_FLOAT_EQ(sun->shadowStrength(), 0.7f);
  EXPECT_EQ(sun->cullingMask(), 5);
  EXPECT_EQ(sun->color(), Color(1, 0.9f, 0.8f, 1));

  GameObject* rig = Find(scene, "Rig");
  auto* cam = rig->GetComponent<Camera>();
  EXPECT_FALSE(cam->allowMSAA());
  EXPECT_TRUE(cam->orthographic());
  ASSERT_NE(cam->targetTexture(), nullptr);
  // The camera takes its size from the target texture, so the width is the 256 of Mirror and not
  // that of a screen.
  EXPECT_EQ(cam->pixelWidth(), 256);
  // The depth is adjusted at creation, so this call has to come before the check; the authored 20
  // then becomes 16.
  cam->targetTexture()->Create();
  EXPECT_EQ(cam->targetTexture()->depth(), 16) << "an authored depth is rounded to a supported one when created";
  auto* layer = rig->GetComponent<PostProcessLayer>();
  EXPECT_EQ(layer->volumeLayer(), 256);
  // Rig refers to object 3 before that object appears in the scene text, so references can be
  // resolved only after the objects exist. The text gives an object's id, and the field receives
  // that object's transform.
  EXPECT_EQ(layer->volumeTrigger(), Find(scene, "Pointer")->transform());

  GameObject* pointer = Find(scene, "Pointer");
  auto* line = pointer->GetComponent<LineRenderer>();
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, 5));
  EXPECT_FALSE(line->useWorldSpace());
  // The material is reached through the line renderer, which shows that the shared renderer fields
  // are read for this type too.
  Material* sky = line->sharedMaterial();
  ASSERT_NE(sky, nullptr);
  // The pass count, like the render queue, belongs to the shader and is read through the material.
  EXPECT_EQ(sky->passCount(), 2);
  EXPECT_TRUE(sky->enableInstancing());
  EXPECT_FLOAT_EQ(sky->GetFloat("_TexBlend"), 0.5f);
  EXPECT_EQ(sky->GetColor("_Tint"), Color(1, 0.5f, 0, 1));
  EXPECT_EQ(sky->GetVector("_Rotation"), Vector4(0, 1, 0, 0));
  // The material hands out its textures by a common base type, so the cast checks that the asset
  // was created as a cubemap; any other type would give null.
  auto* dawn = dynamic_cast<Cubemap*>(sky->GetTexture("_Tex"));
  ASSERT_NE(dawn, nullptr);
  EXPECT_EQ(dawn->width(), 32);
  EXPECT_EQ(dawn->format(), TextureFormat::RGBAHalf);
  auto* ramp = dynamic_cast<Texture2D*>(sky->GetTexture("_Ramp"));
  ASSERT_NE(ramp, nullptr);
  // With a mip chain a texture 64 wide would have 7 levels, from 64 down to 1, so 1 shows that the
  // setting was read.
  EXPECT_EQ(ramp->mipmapCount(), 1);
  EXPECT_EQ(ramp->wrapMode(), TextureWrapMode::Clamp);
  auto* sprite = pointer->GetComponent<SpriteRenderer>();
  EXPECT_EQ(sprite->color(), Color(1, 1, 1, 0.5f));
  EXPECT_TRUE(sprite->flipX());

  GameObject* grove = Find(scene, "Grove");
  auto* volume = grove->GetComponent<PostProcessVolume>();
  EXPECT_TRUE(volume->isGlobal());
  EXPECT_FLOAT_EQ(volume->weight(), 0.5f);
  // The scene sets sharedProfile, but the values are read through profile(), which must show the
  // authored settings as well.
  EXPECT_FLOAT_EQ(volume->profile()->GetFloat("Bloom.intensity"), 2.5f);
  EXPECT_TRUE(volume->profile()->GetBool("Vignette.enabled"));
  auto* probe = grove->GetComponent<ReflectionProbe>();
  EXPECT_EQ(probe->timeSlicingMode(), ReflectionProbeTimeSlicingMode::IndividualFaces);
  EXPECT_EQ(probe->resolution(), 64);
  // Zero is a real value here and must not be taken for a field left out.
  EXPECT_EQ(probe->importance(), 0);
  auto* ps = grove->GetComponent<ParticleSystem>();
  EXPECT_EQ(ps->simulationSpace, ParticleSystemSimulationSpace::World);
  EXPECT_EQ(ps->startColor, Color(0, 1, 0, 1));
}

// A plain renderer gets its mesh from a filter on the same object, while a skinned renderer holds
// the mesh itself. Boulder and Odd therefore have two components each, and Bird has one.
TEST_F(AuthoredRenderTest, MeshesReachTheirRenderersThroughAFilterOrTheSkinnedRenderer) {
  AddAsset("Rock", "type: Mesh\nfields: {subMeshCount: 3}\n");
  AddAsset("Wing", "type: Mesh\nfields: {subMeshCount: 2}\n");
  // Loading accepts the negative count without logging an error, as the check after the load
  // requires, and the mesh ends up with no submeshes.
  AddAsset("Broken", "type: Mesh\nfields: {subMeshCount: -4}\n");
  AddAsset("Stone", "type: Material\n");
  AddScene("meshes", R"(
objects:
  - id: 1
    name: Boulder
    components:
      - type: MeshFilter
        fields: {sharedMesh: {asset: Rock}}
      - type: Renderer
        fields: {isPartOfStaticBatch: true, sharedMaterials: [{asset: Stone}]}
  - id: 2
    name: Bird
    components:
      - type: SkinnedMeshRenderer
        fields: {sharedMesh: {asset: Wing}, enabled: false, sharedMaterials: [{asset: Stone}, {asset: Stone}]}
  - id: 3
    name: Odd
    components:
      - type: MeshFilter
        fields: {sharedMesh: {asset: Broken}}
      - type: Renderer
)");
  Scene* scene = Load("meshes");
  ASSERT_NE(scene, nullptr);
  EXPECT_FALSE(log.Count(LogType::Error)) << (log.Entries().empty() ? "" : log.Entries().front().message);

  GameObject* boulder = Find(scene, "Boulder");
  Mesh* rock = boulder->GetComponent<MeshFilter>()->sharedMesh();
  ASSERT_NE(rock, nullptr);
  // The text gives the mesh no name, so it takes the name it was registered under.
  EXPECT_EQ(rock->name(), "Rock");
  EXPECT_EQ(rock->subMeshCount(), 3);
  EXPECT_TRUE(boulder->GetComponent<Renderer>()->isPartOfStaticBatch());

  auto* skinned = Find(scene, "Bird")->GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(skinned, nullptr);
  ASSERT_NE(skinned->sharedMesh(), nullptr);
  EXPECT_EQ(skinned->sharedMesh()->subMeshCount(), 2);
  EXPECT_FALSE(skinned->isPartOfStaticBatch()) << "not batched unless marked";
  EXPECT_FALSE(skinned->enabled()) << "the renderer's own fields are read for a skinned renderer";
  // Both slots name the same material; they still count as two, since slots are counted and not
  // distinct materials.
  EXPECT_EQ(skinned->materialCount(), 2);
  // A lookup by the base type must return the very same component, so code that handles renderers
  // in general also reaches skinned ones.
  EXPECT_EQ(Find(scene, "Bird")->GetComponent<Renderer>(), skinned) << "found as a renderer";

  GameObject* odd = Find(scene, "Odd");
  // The filter must still hold a mesh, because a bad count empties the mesh but does not drop the
  // reference to it.
  EXPECT_EQ(odd->GetComponent<MeshFilter>()->sharedMesh()->subMeshCount(), 0) << "a negative count reads as none";
}

}  // namespace
}  // namespace engine
