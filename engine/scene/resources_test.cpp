/*
 * Checks how resources are found by path, what kinds of file they may hold and how long the loaded
 * objects live. Sources are registered under the file name that Load derives from the path, then
 * loaded and compared. A path that is refused or a file that holds the wrong content logs an
 * error, while a missing file or a type that does not match answers null silently, so the tests
 * check the log along with the result.
 */
#include "engine/scene/resources.h"

#include <gtest/gtest.h>

#include "engine/scene/instantiate.h"
#include "engine/scene/scene_test_support.h"

namespace engine::scene_test {
namespace {

class ResourcesTest : public SceneTest {
 protected:
  // Takes the path as a caller of Load writes it: "Settings/Loud" is stored as
  // "resources/Settings/Loud.yaml". A later call with the same path must come before the first
  // Load of it to have an effect on that World.
  void AddResource(const std::string& path, std::string text) {
    ContentLibrary::SetSource("resources/" + path + ".yaml", std::move(text));
  }
};

// Drip names object 1 as its parent, which leaves Rain as the single root that a template needs.
constexpr const char* kRainGroup = R"(
objects:
  - id: 1
    name: Rain
    components: [{type: Probe, fields: {label: drops, count: 3}}]
  - id: 2
    name: Drip
    parent: 1
)";

TEST_F(ResourcesTest, ATemplateLoadsAsleepAndInstantiates) {
  AddResource("SoundGroups/Rain", kRainGroup);
  auto* root = dynamic_cast<GameObject*>(Resources::Load("SoundGroups/Rain"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Rain");
  EXPECT_FALSE(root->activeInHierarchy()) << "a template stays asleep";
  EXPECT_TRUE(ContentLibrary::IsTemplateRoot(root));
  EXPECT_TRUE(Events().empty()) << "no callbacks ran on the template";

  GameObject* copy = Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy()) << "the copy takes the root's authored active flag";
  EXPECT_EQ(copy->GetComponent<Probe>()->label, "drops");
  EXPECT_NE(copy->transform()->Find("Drip"), nullptr);

  // For a component type the typed Load looks on the template's root; for other types it casts the
  // loaded object itself, so ProbeData fails on a GameObject.
  EXPECT_EQ(Resources::Load<Probe>("SoundGroups/Rain"), root->GetComponent<Probe>()) << "a component of the root";
  EXPECT_EQ(Resources::Load<GameObject>("SoundGroups/Rain"), root);
  EXPECT_EQ(Resources::Load<Marker>("SoundGroups/Rain"), nullptr) << "the root has none";
  EXPECT_EQ(Resources::Load<ProbeData>("SoundGroups/Rain"), nullptr) << "not an asset";
  // Neither of the two mismatched types above counts as an error.
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(ResourcesTest, ADataAssetIsNamedAfterItsFileAndKeepsWhatItRefersTo) {
  AddResource("Settings/Loud", "type: ProbeData\nfields: {level: 7, note: {asset: motto}}\n");
  AddAsset("motto", "type: TextAsset\nfields: {text: louder}\n");
  auto* data = Resources::Load<ProbeData>("Settings/Loud");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->name(), "Loud");
  EXPECT_EQ(data->level, 7);
  EXPECT_EQ(data->enabledCalls, 1) << "a data asset is told it is loaded";
  EXPECT_FALSE(ContentLibrary::IsAsset(data)) << "a loaded resource is never released";

  // The asset it refers to stays through a release of unused assets, as does the resource.
  auto op = Resources::UnloadUnusedAssets();
  StepFrame();
  ASSERT_TRUE(op->isDone());
  // Only the loaded resource refers to "motto", so a count of 0 shows that resources hold on to
  // assets just as scene objects do.
  EXPECT_EQ(Resources::lastReleasedCount(), 0);
  EXPECT_NE(data->note.Get(), nullptr);
  EXPECT_EQ(Resources::Load("Settings/Loud"), data);
}

TEST_F(ResourcesTest, EveryLoadOfAPathAnswersTheSameObjectForTheWorldsLife) {
  AddResource("SoundGroups/Rain", kRainGroup);
  AddResource("Data", "type: ProbeData\nfields: {level: 1}\n");
  // The same text and the same last name as the resource, so that only the folder tells the two
  // apart.
  AddTemplate("Rain", kRainGroup);
  for (const char* path : {"SoundGroups/Rain", "Data"}) {
    Object* first = Resources::Load(path);
    ASSERT_NE(first, nullptr) << path;
    EXPECT_EQ(Resources::Load(path), first) << path;
    EXPECT_EQ(Resources::Load(path), first) << path;
  }
  EXPECT_NE(Resources::Load("SoundGroups/Rain"), ContentLibrary::GetTemplate("Rain"))
      << "a template of the same name under templates/ is another file";

  Ref<Object> before = Resources::Load("Data");
  aerie::testing::ResetEngineState();
  // The level changes from 1 to 2 so that a fresh read can be told from an object left over from
  // the old World.
  AddResource("Data", "type: ProbeData\nfields: {level: 2}\n");
  auto* after = Resources::Load<ProbeData>("Data");
  ASSERT_NE(after, nullptr);
  EXPECT_FALSE(before);
  EXPECT_EQ(after->level, 2) << "a new World reads the file again";
}

TEST_F(ResourcesTest, PathsAreCheckedAsContentNames) {
  AddResource("SoundGroups/Rain", kRainGroup);
  struct Case {
    // A std::string rather than a C string, because one case holds a NUL byte and must reach Load
    // at its full length of 18: 16 characters, the NUL and the "x".
    std::string path;
    bool refused;  // logged as a bad path; otherwise simply not there
  };
  const Case cases[] = {
      {"", true},
      {"../templates/Rain", true},
      {"SoundGroups/../SoundGroups/Rain", true},
      {"/SoundGroups/Rain", true},
      {"SoundGroups\\Rain", true},
      {"C:/SoundGroups/Rain", true},
      {std::string("SoundGroups/Rain\0x", 18), true},
      {"SoundGroups/", true},
      {"SoundGroups/Snow", false},
      {"soundgroups/rain", false},  // names are case-sensitive
      {"SoundGroups", false},
  };
  for (const Case& c : cases) {
    // Without this the errors of earlier cases would add to the count, which must be exactly one
    // or zero for each path.
    log.Clear();
    EXPECT_EQ(Resources::Load(c.path), nullptr) << c.path;
    EXPECT_EQ(log.Count(LogType::Error), c.refused ? 1u : 0u) << c.path;
    if (c.refused) {
      EXPECT_TRUE(LoggedError("is not a resource path")) << c.path;
    }
  }
  // The resource does load under its proper name, so the nulls above come from the way the paths
  // were written.
  EXPECT_NE(Resources::Load("SoundGroups/Rain"), nullptr);
}

TEST_F(ResourcesTest, AFileThatHoldsNeitherATemplateNorAnObjectAssetIsLogged) {
  struct Case {
    const char* path;
    const char* text;
    const char* error;
  };
  // Each text fails at its own point: a value that is no object, an unknown type, a component
  // type, no type at all, an object list without a root, and YAML that does not parse.
  const Case cases[] = {
      {"Curve", "type: AnimationCurve\nvalue: [[0, 0], [1, 1]]\n",
       "resources/Curve.yaml: a AnimationCurve value is not"},
      {"Unknown", "type: NoSuchType\n", "unknown type \"NoSuchType\""},
      {"Component", "type: Probe\n", "unknown type \"Probe\" (not an asset type)"},
      {"Neither", "name: something\n", "an object template lists \"objects\", an asset names its \"type\""},
      {"Rootless", "objects: []\n", "resources/Rootless.yaml: a template needs one root object"},
      {"Broken", "objects: [\n", "resources/Broken.yaml"},
  };
  for (const Case& c : cases) {
    log.Clear();
    AddResource(c.path, c.text);
    EXPECT_EQ(Resources::Load(c.path), nullptr) << c.path;
    // The first logged message is printed on a mismatch; the check for an empty log comes first
    // because there may be no entry to index.
    EXPECT_TRUE(LoggedError(c.error)) << c.path << ": " << (log.Entries().empty() ? "" : log.Entries()[0].message);
  }
}

}  // namespace
}  // namespace engine::scene_test
