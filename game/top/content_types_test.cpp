// Start-up prepares the saved members of the scene classes it names once the content types
// are known.
#include "game/top/content_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/object/type_info.h"
#include "game/core/save/game_save_class_data.h"
#include "game/core/startup/extra_startup.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using ContentTypesTest = aerie::testing::WorldTest;

// Registration comes first because the lookup below goes by the class's name as a string, and
// nothing in this test refers to the type itself.
TEST_F(ContentTypesTest, StartUpFindsTheFarmPlotAndItsTwoSavedMembers) {
  RegisterContentTypes();
  const std::vector<std::string>& names = ExtraStartup::SavedClassTypeNames();
  ASSERT_NE(std::find(names.begin(), names.end(), "PlayerHandTriggerFarmPlot"), names.end());
  const engine::TypeInfo* type = engine::TypeRegistry::Find("PlayerHandTriggerFarmPlot");
  ASSERT_NE(type, nullptr);
  // The names are gathered in the order the class data holds them and compared as a whole, so an
  // extra saved member, a missing one or a different order fails as well.
  std::vector<std::string> saved;
  for (const auto& [name, field] : GameSave::GameSaveClassData::GetClassData(*type).fields) saved.push_back(name);
  EXPECT_EQ(saved, (std::vector<std::string>{"plantedPrefab", "plantTime"}));
}

}  // namespace
}  // namespace game
