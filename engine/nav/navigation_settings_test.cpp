// The navigation settings: the game's content file, and bad values logged with their file and
// field and replaced or left out.
#include "engine/nav/navigation_settings.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "tests/support/world_fixture.h"

namespace engine {
namespace {

// The settings are static state shared by the whole program, so these tests load into the same
// place the engine reads from and rely on resets to get back to the built-in values.
class NavigationSettingsTest : public aerie::testing::WorldTest {
 protected:
  // Reads the real content file by a relative path, so the test has to run from the directory that
  // holds content/. When the file can't be opened the result is an empty string, which the caller
  // checks first.
  static std::string ContentFile() {
    std::ifstream in("content/assets/navigation.yaml");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(NavigationSettingsTest, TheContentFileDefinesTheHumanoid) {
  const std::string text = ContentFile();
  ASSERT_FALSE(text.empty());
  ASSERT_TRUE(NavigationSettings::Load(text, "navigation.yaml"));
  // Load also returns true when it has replaced bad values, so its result alone doesn't show that
  // the content is good. A silent log does.
  EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Warning), 0u);
  ASSERT_EQ(NavigationSettings::agentTypes().size(), 1u);
  const NavMeshAgentType* h = NavigationSettings::FindAgentType(0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->name, "Humanoid");
  EXPECT_FLOAT_EQ(h->radius, 0.5f);
  EXPECT_FLOAT_EQ(h->height, 2.0f);
  EXPECT_FLOAT_EQ(h->stepHeight, 0.4f);
  EXPECT_FLOAT_EQ(h->maxSlope, 45.0f);
  EXPECT_EQ(h->queryExtents, Vector3(1, 2, 1));
  EXPECT_EQ(NavigationSettings::tileSize(), 256);
  EXPECT_EQ(NavigationSettings::AreaFromName("Not Walkable"), NavigationSettings::kNotWalkableArea);
  EXPECT_FLOAT_EQ(NavigationSettings::AreaCost(NavigationSettings::AreaFromName("Jump")), 2.0f);
}

// One row: a whole settings document with a single bad value, and text that must turn up in the
// log. Some rows stop before the replacement value and check only the complaint.
struct BadValue {
  const char* text;
  const char* logged;
};

// The rows sit on the limits: 0 is refused where a value must be above 0, while stepHeight accepts
// 0 and so needs -0.1 to fail. Both 0 and 90 are refused for maxSlope because its range leaves out
// its ends.
TEST_F(NavigationSettingsTest, BadValuesAreLoggedWithFileAndFieldAndDefaulted) {
  const BadValue cases[] = {
      {"cellSize: -1", "bad.yaml: cellSize: -1 is not above 0; using 0.16666667"},
      {"cellHeight: 0", "bad.yaml: cellHeight: 0 is not above 0; using 0.1"},
      {"tileSize: 0", "bad.yaml: tileSize: 0 is not above 0; using 256"},
      {"tileSize: big", "bad.yaml: tileSize: 'big' is not a whole number; using 256"},
      {"agentTypes: [{id: 0, radius: 0}]", "bad.yaml: agentTypes[0].radius: 0 is not above 0; using 0.5"},
      {"agentTypes: [{id: 0, height: -2}]", "bad.yaml: agentTypes[0].height: -2 is not above 0; using 2"},
      {"agentTypes: [{id: 0, stepHeight: -0.1}]", "bad.yaml: agentTypes[0].stepHeight: -0.1 is not 0 or above"},
      {"agentTypes: [{id: 0, maxSlope: 90}]",
       "bad.yaml: agentTypes[0].maxSlope: 90 is not within (0, 90) degrees; using 45"},
      {"agentTypes: [{id: 0, maxSlope: 0}]", "bad.yaml: agentTypes[0].maxSlope: 0 is not within (0, 90) degrees"},
      {"agentTypes: [{id: 0, queryExtents: [1, 0, 1]}]",
       "bad.yaml: agentTypes[0].queryExtents: [1, 0, 1] is not above 0 on every axis; using [1, 2, 1]"},
      {"agentTypes: [{id: 0, queryExtents: 3}]",
       "bad.yaml: agentTypes[0].queryExtents: '3' is not a list of three numbers"},
      {"areas: [{index: 0, cost: 0.5}]", "bad.yaml: areas[0].cost: 0.5 is not 1 or above; using 1"},
  };
  for (const BadValue& c : cases) {
    SCOPED_TRACE(c.text);
    // Clears what the previous row left behind, so that neither its settings nor its messages can
    // satisfy the checks for this one.
    NavigationSettings::Reset();
    log.Clear();
    EXPECT_TRUE(NavigationSettings::Load(c.text, "bad.yaml"));
    EXPECT_TRUE(LoggedError(c.logged));
    // Rows such as "cellSize: -1" list no agent types, yet id 0 must still be found: the built-in
    // one stands in.
    const NavMeshAgentType* h = NavigationSettings::FindAgentType(0);
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->radius, 0.5f);
    EXPECT_FLOAT_EQ(h->height, 2.0f);
    EXPECT_FLOAT_EQ(h->maxSlope, 45.0f);
    EXPECT_EQ(h->queryExtents, Vector3(1, 2, 1));
    // The default cell is a third of the default radius: 0.5 / 3 = 0.16666667, the number in the
    // first row's message.
    EXPECT_FLOAT_EQ(NavigationSettings::cellSize(), 0.5f / 3.0f);
    EXPECT_EQ(NavigationSettings::tileSize(), 256);
    EXPECT_FLOAT_EQ(NavigationSettings::AreaCost(0), 1.0f);
  }
}

// The first definition of an id or index wins. The positions in the messages count entries as
// written, including those left out, so the second entry for area 3 is areas[3].
TEST_F(NavigationSettingsTest, DuplicateAndOutOfRangeEntriesAreLeftOut) {
  ASSERT_TRUE(NavigationSettings::Load(R"(
agentTypes:
  - {id: 0, name: Humanoid}
  - {id: 0, name: Again, radius: 3}
  - {name: Nameless}
  - {id: 5, name: Small, radius: 0.2}
areas:
  - {index: 16, name: Beyond}
  - {index: -1, name: Below}
  - {index: 3, name: Mud, cost: 4}
  - {index: 3, name: Again, cost: 9}
)",
                                       "dup.yaml"));
  EXPECT_TRUE(LoggedError("dup.yaml: agentTypes[1].id: agent type 0 is defined twice; left out"));
  EXPECT_TRUE(LoggedError("dup.yaml: agentTypes[2].id: an agent type needs a whole-number id; left out"));
  EXPECT_TRUE(LoggedError("dup.yaml: areas[0].index: area 16 is beyond the areas 0 to 15; left out"));
  EXPECT_TRUE(LoggedError("dup.yaml: areas[1].index: area -1 is beyond the areas 0 to 15; left out"));
  EXPECT_TRUE(LoggedError("dup.yaml: areas[3].index: area 3 is defined twice; left out"));
  // Four entries were given; the repeated id 0 and the one with no id are gone, which leaves 0 and
  // 5.
  ASSERT_EQ(NavigationSettings::agentTypes().size(), 2u);
  EXPECT_EQ(NavigationSettings::FindAgentType(0)->name, "Humanoid");
  EXPECT_FLOAT_EQ(NavigationSettings::FindAgentType(5)->radius, 0.2f);
  EXPECT_EQ(NavigationSettings::AreaName(3), "Mud");
  EXPECT_FLOAT_EQ(NavigationSettings::AreaCost(3), 4.0f);
  // An entry that is left out doesn't leave its name behind either; -1 is the answer for an
  // unknown name.
  EXPECT_EQ(NavigationSettings::AreaFromName("Beyond"), -1);
}

TEST_F(NavigationSettingsTest, AnUnusableFileChangesNothing) {
  // Id 4 is used because the built-in settings have id 0, so the checks can tell the two apart.
  ASSERT_TRUE(NavigationSettings::Load("agentTypes: [{id: 4, name: Only}]", "first.yaml"));
  // A syntax error, a list where a map is needed, and a file whose only agent type has an unusable
  // id. In the test above, an entry without an id was merely dropped because good ones remained.
  const char* texts[] = {"agentTypes: [{id: 0", "- just a list", "agentTypes: [{id: x}]"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(NavigationSettings::Load(text, "broken.yaml"));
    EXPECT_TRUE(LoggedError("broken.yaml"));
    // A failed load neither empties the earlier settings nor mixes anything into them.
    ASSERT_EQ(NavigationSettings::agentTypes().size(), 1u);
    EXPECT_EQ(NavigationSettings::agentTypes()[0].id, 4);
  }
  World::Reset();
  EXPECT_NE(NavigationSettings::FindAgentType(0), nullptr) << "the reset brings the built-in settings back";
  EXPECT_EQ(NavigationSettings::FindAgentType(4), nullptr);
}

}  // namespace
}  // namespace engine
