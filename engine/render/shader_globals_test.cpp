// The global shader table: values and keywords every shader reads, by property id or name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/shader.h"
#include "engine/render/texture_2d.h"
#include "tests/support/test_environment.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

// The tests reuse property names, and ids are kept for the whole run, so they depend on values
// from one test not reaching the next.
class ShaderGlobalsTest : public aerie::testing::WorldTest {};

TEST_F(ShaderGlobalsTest, PropertyIdsAreStableDistinctAndOutliveTheWorld) {
  const int fog = Shader::PropertyToID("_FogRamp");
  const int frame = Shader::PropertyToID("_FrameNum");
  EXPECT_NE(fog, 0);
  EXPECT_NE(fog, frame);
  EXPECT_EQ(Shader::PropertyToID("_FogRamp"), fog);
  EXPECT_NE(Shader::PropertyToID("_fogramp"), fog) << "names are case-sensitive";
  // Resets the World in mid-test: the slots are emptied while the map from names to ids is kept.
  aerie::testing::ResetEngineState();
  // A static that kept the id in an earlier World still names the same property.
  EXPECT_EQ(Shader::PropertyToID("_FogRamp"), fog);
  // Writing through the old id makes its slot anew, and reading by name must arrive at that same
  // slot.
  Shader::SetGlobalFloat(fog, 1.0f);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_FogRamp"), 1.0f);
}

// Each kind, written by id and read by name and the other way round, starts at the engine's
// default and is forgotten with the World.
TEST_F(ShaderGlobalsTest, EachKindIsSetAndReadByIdAndByNameAndResetWithTheWorld) {
  // The lambdas below capture this variable by reference, not the pointer's value, so assigning a
  // new texture later redirects them without rebuilding the cases.
  Texture2D* noise = new Texture2D(64, 64);  // made again in the next World
  // One row per kind of value. Setting and checking are split by id and by name so that each loop
  // below can write one way and read the other.
  struct Case {
    std::string name;
    std::function<void(int id)> setById;
    std::function<void(const std::string& name)> setByName;
    std::function<bool(int id)> isDefaultById;
    std::function<bool(const std::string& name)> isSetByName;
  };
  // Each row has a property name of its own, so a write in one row cannot satisfy the check of
  // another.
  const std::vector<Case> cases = {
      {"_UseFogRamp", [](int id) { Shader::SetGlobalFloat(id, 0.75f); },
       [](const std::string& n) { Shader::SetGlobalFloat(n, 0.75f); },
       [](int id) { return Shader::GetGlobalFloat(id) == 0.0f; },
       [](const std::string& n) { return Shader::GetGlobalFloat(n) == 0.75f; }},
      {"_MSAAQuality", [](int id) { Shader::SetGlobalInt(id, 4); },
       [](const std::string& n) { Shader::SetGlobalInt(n, 4); }, [](int id) { return Shader::GetGlobalInt(id) == 0; },
       [](const std::string& n) { return Shader::GetGlobalInt(n) == 4; }},
      {"_CameraPos", [](int id) { Shader::SetGlobalVector(id, Vector4(1, 2, 3, 1)); },
       [](const std::string& n) { Shader::SetGlobalVector(n, Vector4(1, 2, 3, 1)); },
       [](int id) { return Shader::GetGlobalVector(id) == Vector4(); },
       [](const std::string& n) { return Shader::GetGlobalVector(n) == Vector4(1, 2, 3, 1); }},
      {"_Tint", [](int id) { Shader::SetGlobalColor(id, Color(1, 0.5f, 0, 1)); },
       [](const std::string& n) { Shader::SetGlobalColor(n, Color(1, 0.5f, 0, 1)); },
       [](int id) { return Shader::GetGlobalColor(id) == Color(0, 0, 0, 0); },
       [](const std::string& n) { return Shader::GetGlobalColor(n) == Color(1, 0.5f, 0, 1); }},
      {"_BlueNoise64Tex", [&noise](int id) { Shader::SetGlobalTexture(id, noise); },
       [&noise](const std::string& n) { Shader::SetGlobalTexture(n, noise); },
       [](int id) { return Shader::GetGlobalTexture(id) == nullptr; },
       [&noise](const std::string& n) { return Shader::GetGlobalTexture(n) == noise; }},
      {"_FingerCapsules",
       [](int id) {
         // Two entries with different x, so that a wrong length or a wrong order would fail the
         // comparison by name.
         const Vector4 v[] = {{1, 0, 0, 0}, {2, 0, 0, 0}};
         Shader::SetGlobalVectorArray(id, v);
       },
       [](const std::string& n) {
         Shader::SetGlobalVectorArray(n, std::vector<Vector4>{{1, 0, 0, 0}, {2, 0, 0, 0}});
       },
       [](int id) { return Shader::GetGlobalVectorArray(id).empty(); },
       [](const std::string& n) {
         return Shader::GetGlobalVectorArray(n) == std::vector<Vector4>{{1, 0, 0, 0}, {2, 0, 0, 0}};
       }},
      {"USE_GLOBAL_SHADOWS", [](int id) { Shader::EnableKeyword(id); },
       [](const std::string& n) { Shader::EnableKeyword(n); }, [](int id) { return !Shader::IsKeywordEnabled(id); },
       [](const std::string& n) { return Shader::IsKeywordEnabled(n); }},
  };
  for (const Case& c : cases) {
    const int id = Shader::PropertyToID(c.name);
    // Checked before writing, so that the check after it cannot pass on a value that was there
    // already.
    EXPECT_TRUE(c.isDefaultById(id)) << c.name << " before any write";
    c.setById(id);
    EXPECT_TRUE(c.isSetByName(c.name)) << c.name << " set by id, read by name";
  }
  // No kind leaks into another: the float slot of the vector's property is still 0.
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_CameraPos"), 0.0f);
  // The loop has written both properties as another kind, so their slots exist and these reads see
  // untouched members, not the answer for a missing slot.
  EXPECT_EQ(Shader::GetGlobalInt("_UseFogRamp"), 0);

  aerie::testing::ResetEngineState();
  // The rows now use this texture. It has to be made before the loop, since the texture row must
  // store something other than null to count as set.
  noise = new Texture2D(64, 64);
  for (const Case& c : cases) {
    const int id = Shader::PropertyToID(c.name);
    // The id is looked up again by name after the reset, and its value must have fallen back to
    // the default of its kind.
    EXPECT_TRUE(c.isDefaultById(id)) << c.name << " after the World's reset";
    // The opposite direction to the first loop: written by name, then read through the id.
    c.setByName(c.name);
    EXPECT_FALSE(c.isDefaultById(id)) << c.name << " set by name, read by id";
  }
}

TEST_F(ShaderGlobalsTest, KeywordsAndTexturesComeAndGo) {
  Shader::EnableKeyword("USE_GLOBAL_SHADOWS");
  // The second enable is there to tell a flag from a counter; a counter would still stand at 1
  // after the single disable.
  Shader::EnableKeyword("USE_GLOBAL_SHADOWS");
  Shader::DisableKeyword("USE_GLOBAL_SHADOWS");
  EXPECT_FALSE(Shader::IsKeywordEnabled("USE_GLOBAL_SHADOWS")) << "a keyword is on or off, not counted";
  // Disabling a name seen for the first time is allowed: it gets an id and a slot whose flag is
  // off.
  Shader::DisableKeyword("NEVER_ENABLED");
  EXPECT_FALSE(Shader::IsKeywordEnabled("NEVER_ENABLED"));

  auto* ramp = new Texture2D(64, 1);
  Shader::SetGlobalTexture("_FogRamp", ramp);
  Shader::SetGlobalTexture("_FogRamp", nullptr);
  EXPECT_EQ(Shader::GetGlobalTexture("_FogRamp"), nullptr) << "none clears it";
  // Set again so that the next null comes from the destruction and not from the clearing above.
  Shader::SetGlobalTexture("_FogRamp", ramp);
  // Destroyed at once, so no frames need to be stepped before the read.
  Object::DestroyImmediate(ramp);
  EXPECT_EQ(Shader::GetGlobalTexture("_FogRamp"), nullptr) << "a destroyed texture reads as none";
}

TEST_F(ShaderGlobalsTest, AVectorArrayKeepsTheLengthItWasFirstSetWith) {
  // The test of all kinds stores two entries under this same name. When both run in one process,
  // the length of 20 can be fixed here only because the globals were reset in between.
  const int id = Shader::PropertyToID("_FingerCapsules");
  std::vector<Vector4> twenty(20, Vector4(1, 1, 1, 1));
  Shader::SetGlobalVectorArray(id, twenty);
  // Two addresses are remembered: that of the vector inside its slot, which would change if slots
  // moved, and that of its elements, which would change if the vector allocated anew.
  const std::vector<Vector4>* storage = &Shader::GetGlobalVectorArray(id);
  const Vector4* data = storage->data();
  struct Case {
    size_t length;
    float value;
    // Entry 0 is reached by any set that is not empty, 1 shows where a set of one entry stops, and
    // 19 is the last one stored.
    std::vector<float> expected;  // the x of entries 0, 1, 19
  };
  // The cases build on each other. Length 25 is cut to 20, so all become 2; length 1 changes entry
  // 0 to 3 and leaves the 2s; length 0 returns early, so 4 appears nowhere.
  for (const Case& c : {Case{25, 2.0f, {2, 2, 2}}, Case{1, 3.0f, {3, 2, 2}}, Case{0, 4.0f, {3, 2, 2}}}) {
    std::vector<Vector4> values(c.length, Vector4(c.value, 0, 0, 0));
    Shader::SetGlobalVectorArray(id, values);
    const auto& now = Shader::GetGlobalVectorArray(id);
    // An assertion that stops the test, because the next line indexes entry 19.
    ASSERT_EQ(now.size(), 20u) << "set with " << c.length;
    EXPECT_EQ((std::vector<float>{now[0].x, now[1].x, now[19].x}), c.expected) << "set with " << c.length;
  }
  // A new property written later leaves the array where it was.
  Shader::SetGlobalFloat("_SomethingNew", 1.0f);
  // The new name gets an id past the existing slots, so the write extends the deque at its end,
  // which leaves references to earlier elements valid.
  EXPECT_EQ(&Shader::GetGlobalVectorArray(id), storage);
  EXPECT_EQ(Shader::GetGlobalVectorArray(id).data(), data) << "every set copies into the same storage";
}

TEST_F(ShaderGlobalsTest, AnIdNoNameWasGivenIsRefused) {
  // Ids are handed out from 1 upwards without gaps, so zero, a negative number and one far beyond
  // the newest id cover both ends of the range.
  for (int id : {0, -3, Shader::PropertyToID("_Known") + 1000}) {
    Shader::SetGlobalFloat(id, 1.0f);
    // The read is refused quietly with the default; the error looked for next comes from the set.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(id), 0.0f) << id;
    EXPECT_TRUE(LoggedError(fmt::format("Shader globals: {} is not a property id", id))) << id;
  }
}

}  // namespace
}  // namespace engine
