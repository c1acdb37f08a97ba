// The layers file: names and collision rows, bad entries left out with the file and the field.
#include "game/top/game_layers.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/physics/physics.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_test_fixture.h"

namespace game {
namespace {

using engine::LayerMask;
using engine::Physics;

// Asks the physics about one order of the pair, so tests that care about both directions call it
// twice.
bool Collide(int a, int b) { return !Physics::GetIgnoreLayerCollision(a, b); }

class GameLayersTest : public engine::SceneTestFixture {};

TEST_F(GameLayersTest, TheBundledFileNamesTheGamesLayersAndKeepsInvisibleOutOfEveryContact) {
  ASSERT_TRUE(GameLayers::LoadFromContent());
  // Load returns true even when it drops entries, so only an error-free log shows that every entry
  // of the file was accepted.
  EXPECT_FALSE(log.Contains(engine::LogType::Error, "layers.yaml"));
  const struct {
    int index;
    const char* name;
  } named[] = {{0, "Default"},         {1, "TransparentFX"}, {2, "Ignore Raycast"},         {4, "Water"}, {5, "UI"},
               {8, "Ground"},          {9, "Invisible"},     {10, "OtherTerrain"},          {11, "Bird"}, {12, "Enemy"},
               {13, "PermeableEnemy"}, {14, "WorldItems"},   {15, "PlayerDetectionTrigger"}};
  for (const auto& n : named) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(LayerMask::LayerToName(n.index), n.name);
    EXPECT_EQ(LayerMask::NameToLayer(n.name), n.index);
  }
  const int invisible = LayerMask::NameToLayer("Invisible");
  // Runs over all 32 layers, the unnamed ones and Invisible itself included, and asks in both
  // orders.
  for (int other = 0; other < 32; ++other) {
    EXPECT_FALSE(Collide(invisible, other)) << other;
    EXPECT_FALSE(Collide(other, invisible)) << other;
  }
  // Every other pair collides.
  for (int a = 0; a < 32; ++a)
    for (int b = 0; b < 32; ++b)
      if (a != invisible && b != invisible) {
        EXPECT_TRUE(Collide(a, b)) << a << " " << b;
      }
}

// Bird's row becomes every layer except 4 and 12, and row 20 only layers 8 and 20. The other
// layers have no row and accept everything, so each refusal below comes from one side alone.
TEST_F(GameLayersTest, RowsListWhatALayerCollidesWithOrWhatItIgnores) {
  ASSERT_TRUE(
      GameLayers::Load("layers:\n"
                       "  - {index: 8, name: Ground}\n"
                       "  - {index: 11, name: Bird}\n"
                       "  - {index: 12, name: Enemy}\n"
                       "  - {index: 20, name: Ghost}\n"
                       "collisions:\n"
                       "  - {layer: Bird, ignores: [Enemy, 4]}\n"
                       "  - {layer: 20, collidesWith: [Ground, Ghost]}\n",
                       "test.yaml"));
  EXPECT_FALSE(Collide(11, 12));
  // Enemy has no row of its own; Bird's refusal is enough to part them when asked from this side
  // too.
  EXPECT_FALSE(Collide(12, 11));
  EXPECT_FALSE(Collide(11, 4)) << "by number";
  EXPECT_TRUE(Collide(11, 8));
  EXPECT_TRUE(Collide(11, 11));
  EXPECT_TRUE(Collide(20, 8));
  EXPECT_TRUE(Collide(20, 20));
  EXPECT_FALSE(Collide(20, 0));
  // Bird's row would accept 20, but the list of 20 lacks 11, and a pair needs both rows.
  EXPECT_FALSE(Collide(20, 11));
  EXPECT_TRUE(Collide(0, 12));

  // Loaded again, the old names and rows go.
  ASSERT_TRUE(GameLayers::Load("layers:\n  - {index: 9, name: Invisible}\n", "again.yaml"));
  EXPECT_EQ(LayerMask::NameToLayer("Ghost"), -1);
  // This text has no collisions, so every row is back to colliding with all layers; the rows of
  // the first load are replaced and not merged.
  EXPECT_TRUE(Collide(20, 0));
  EXPECT_TRUE(Collide(11, 12));
  EXPECT_EQ(LayerMask::NameToLayer("Invisible"), 9);
}

// Each entry breaks one rule, except the good ones at layers 0 and 9 and the partly good row 4.
// Load still returns true, because only an unreadable text or a wrong root makes it fail.
TEST_F(GameLayersTest, BadEntriesAreLoggedWithTheFileAndFieldAndTheRestIsRead) {
  ASSERT_TRUE(
      GameLayers::Load("layers:\n"
                       "  - {index: 8, name: Ground}\n"   // 0
                       "  - {index: 3, name: Low}\n"      // 1: an engine layer
                       "  - {index: 32, name: High}\n"    // 2
                       "  - {index: x, name: Odd}\n"      // 3
                       "  - {index: 9}\n"                 // 4: no name
                       "  - {index: 8, name: Again}\n"    // 5: index given twice
                       "  - {index: 10, name: Water}\n"   // 6: an engine name
                       "  - {index: 11, name: Ground}\n"  // 7: name given twice
                       "  - Bird\n"                       // 8
                       "  - {index: 12, name: Enemy}\n"   // 9
                       "collisions:\n"
                       "  - {layer: Nobody, collidesWith: []}\n"              // 0
                       "  - {layer: Enemy}\n"                                 // 1: neither list
                       "  - {layer: Enemy, collidesWith: [], ignores: []}\n"  // 2: both
                       "  - {layer: Enemy, ignores: Ground}\n"                // 3: not a list
                       "  - {layer: Enemy, ignores: [Ground, Nobody, 40]}\n"  // 4: two bad names, the row stays
                       "  - {layer: Enemy, collidesWith: []}\n"               // 5: a second row
                       "  - {collidesWith: []}\n"                             // 6
                       "colours: [red]\n",
                       "bad.yaml"));
  // Numbers in brackets are positions in the lists of the text above, counted from 0 with the bad
  // entries included. Some of the texts stop short of the full message, so matching by part is
  // enough.
  const char* errors[] = {
      "bad.yaml: layers[1].index: '3' is not a layer of the game (8 to 31); left out",
      "bad.yaml: layers[2].index: '32' is not a layer of the game",
      "bad.yaml: layers[3].index: 'x' is not a layer of the game",
      "bad.yaml: layers[4].name: a layer needs a name; left out",
      "bad.yaml: layers[5].index: layer 8 is named already ('Ground'); left out",
      "bad.yaml: layers[6].name: 'Water' names layer 4 already; left out",
      "bad.yaml: layers[7].name: 'Ground' names layer 8 already; left out",
      "bad.yaml: layers[8]: a layer is a record of index and name; left out",
      "bad.yaml: collisions[0].layer: 'Nobody' is no layer; left out",
      "bad.yaml: collisions[1]: a row gives either collidesWith or ignores; left out",
      "bad.yaml: collisions[2]: a row gives either collidesWith or ignores; left out",
      "bad.yaml: collisions[3].ignores: a list of layers is needed; left out",
      "bad.yaml: collisions[4].ignores[1]: 'Nobody' is no layer; left out",
      "bad.yaml: collisions[4].ignores[2]: layer 40 is outside 0 to 31; left out",
      "bad.yaml: collisions[5].layer: layer 12 has a row already; left out",
      "bad.yaml: collisions[6]: a row is a record of a layer and its collisions; left out",
      "bad.yaml: 'colours' is not a field of the layers file; ignored",
  };
  for (const char* e : errors) EXPECT_TRUE(LoggedError(e)) << e;
  EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 12);
  EXPECT_EQ(LayerMask::LayerToName(3), "");
  // The clash over the name Ground discards the whole entry, so its free index 11 stays unnamed.
  EXPECT_EQ(LayerMask::LayerToName(11), "");
  EXPECT_EQ(LayerMask::LayerToName(4), "Water");
  // Row 4 skips Nobody and 40 but keeps Ground, which leaves the mask 0xFFFFFEFF: every layer
  // except 8.
  EXPECT_FALSE(Collide(12, 8)) << "the row with bad names kept its good one";
  // The second Enemy row with its empty collidesWith would have turned this pair off; the first
  // valid row wins.
  EXPECT_TRUE(Collide(12, 0));
}

// A good load comes first so that there is a name and a row to lose: each failed load must leave
// both as they were.
TEST_F(GameLayersTest, AFileThatCannotBeReadChangesNothing) {
  ASSERT_TRUE(GameLayers::Load("layers:\n  - {index: 8, name: Ground}\ncollisions:\n  - {layer: 8, collidesWith: []}\n",
                               "good.yaml"));
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"layers: [", "broken.yaml: malformed layers"},
      {"- 8\n- 9\n", "broken.yaml: the layers file is a record of layers and collisions"},
      {"", "broken.yaml: the layers file is a record of layers and collisions"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(GameLayers::Load(c.text, "broken.yaml"));
    EXPECT_TRUE(LoggedError(c.error));
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
    EXPECT_FALSE(Collide(8, 0));
  }
  // Replaces the text LoadFromContent reads for this name, so the failure also goes through that
  // path, with the file's own name in the log line.
  engine::ContentLibrary::SetSource("layers.yaml", "layers: {");
  EXPECT_FALSE(GameLayers::LoadFromContent());
  EXPECT_TRUE(LoggedError("layers.yaml: malformed layers"));
  EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
  // Removes the replaced text so that it does not outlast this test.
  engine::ContentLibrary::ClearSources();
}

TEST_F(GameLayersTest, SceneFilesNameTheGamesLayers) {
  // The layers must be loaded before the scene, which turns the names Bird and Ground into numbers
  // as it loads.
  ASSERT_TRUE(GameLayers::LoadFromContent());
  AddScene("yard", "objects:\n  - {id: 1, name: Hawk, layer: Bird}\n  - {id: 2, name: Floor, layer: Ground}\n");
  engine::Scene* yard = Load("yard");
  EXPECT_EQ(Find(yard, "Hawk")->layer(), 11);
  EXPECT_EQ(Find(yard, "Floor")->layer(), 8);
  EXPECT_FALSE(log.Contains(engine::LogType::Error, "no layer"));
}

}  // namespace
}  // namespace game
