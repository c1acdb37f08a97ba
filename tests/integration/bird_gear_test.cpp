// The bird's gear on the bundled content, played by the main job's own input timeline after
// its earlier flows: the hat that appears by the player is taken and let go before the perched
// bird's face, and the bird wears it (its sonar reaches 6 m); whistled to the dig perch, the
// bird digs up a coin and takes it, and the sonar reveals the buried things near the perch but
// not the one farther off; later the switch post brings in the hatchling. The slot is saved;
// a second boot on the same data folder finds the hatchling active, and switching back to the
// grown bird shows it wearing the hat again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/data_folders.h"
#include "game/bird/companion/equipment/bird_equipment.h"
#include "game/bird/companion/equipment/bird_equipment_manager.h"
#include "game/bird/companion/equipment/pet_switcher.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/startup/boot_session.h"
#include "game/top/main_job.h"
#include "tests/support/boot_flow_fixture.h"
#include "tests/support/report_events.h"
#include "tests/support/test_environment.h"

namespace game {
namespace {

using Kind = BootSession::ActionKind;
using aerie::testing::Whats;

class BirdGearTest : public aerie::testing::BootFlowTest {
 protected:
  BirdGearTest() : BootFlowTest("aerie-bird-gear") {}
};

TEST_F(BirdGearTest, WornDugRevealedSwitchedSavedAndTheHatIsBackAfterASecondBoot) {
  engine::DataFolders::SetPersistentDataPath(folder.Path());
  {
    BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 251.0f}, {Kind::Save}, {Kind::QuitToMenu}});
    session.SetInputTimeline("default");
    ASSERT_TRUE(Run(
        session, [] {}, 30000));
  }
  ExpectNoErrors();
  const MainJob::BirdGear& g = MainJob::instance().birdGear();
  const MainJob::Whistle& w = MainJob::instance().whistle();
  ASSERT_TRUE(g.sampled);

  // The hat goes on the grown bird's HAT01, then the bird is sent to the dig perch, digs and
  // takes its find; the sonar has revealed the two things within 6 m of the perch by then.
  ASSERT_EQ(Whats(g.worn), (std::vector<std::string>{"nothing", "HAT01 Bird Hat(Clone) (bird_hat)", "nothing"}));
  const int hatOn = g.worn[1].frame;
  ASSERT_EQ(Whats(w.commands), (std::vector<std::string>{"Bird Perch", "Dig Perch"}));
  const int sentToDig = w.commands[1].frame;
  EXPECT_LT(hatOn, sentToDig);
  ASSERT_EQ(Whats(g.digs), (std::vector<std::string>{"Dig Perch"}));
  EXPECT_GT(g.digs[0].frame, sentToDig);
  EXPECT_EQ(Whats(g.reveals), (std::vector<std::string>{"Buried Box", "Buried Bone"})) << "not the Buried Ring";
  for (const auto& r : g.reveals) EXPECT_GT(r.frame, hatOn) << r.what << ": no sonar before the hat";
  EXPECT_EQ(Whats(MainJob::instance().birdBrain().held).back(), "none");

  // Then the hatchling comes in: it wears nothing of the grown bird's.
  ASSERT_EQ(Whats(g.birds), (std::vector<std::string>{"grown bird", "hatchling"}));
  EXPECT_GT(g.birds[1].frame, g.digs[0].frame);
  EXPECT_EQ(g.worn[2].frame, g.birds[1].frame);

  // The game starts again on the same folder and plays the slot for a moment.
  aerie::testing::ResetEngineState();
  engine::DataFolders::SetPersistentDataPath(folder.Path());
  {
    BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 2.0f}});
    ASSERT_TRUE(Run(session, [] {}));
  }
  ExpectNoErrors();
  PetSwitcher* switcher = PetSwitcher::instance.Get();
  ASSERT_NE(switcher, nullptr);
  EXPECT_EQ(switcher->CurrentBirdType(), PetSwitcher::BABY) << "the saved bird type";
  ASSERT_EQ(switcher->birds.size(), 2u);
  FlyingPetBrain* grown = switcher->birds[PetSwitcher::ADULT].Get();
  ASSERT_NE(grown, nullptr);
  switcher->SwitchBirdType(PetSwitcher::ADULT, grown->transform(), nullptr, false, false);
  StepFrames(3);
  EXPECT_EQ(switcher->CurrentBirdType(), PetSwitcher::ADULT);
  const BirdEquipmentManager* manager = BirdEquipmentManager::Of(grown);
  ASSERT_NE(manager, nullptr);
  const BirdEquipment* hat = manager->GetEquipment(BirdEquipment::HAT01);
  ASSERT_NE(hat, nullptr) << "the grown bird's saved gear";
  EXPECT_EQ(hat->InventoryItemName(), "bird_hat");
  EXPECT_TRUE(hat->IsEquipped());
}

}  // namespace
}  // namespace game
