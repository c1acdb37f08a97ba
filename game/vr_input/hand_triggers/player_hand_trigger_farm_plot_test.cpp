/*
 * Tests the farm plot by planting through its three entrances (hand press, drop, inventory) and
 * reading back the plot, the plant, the seed or item, the objective and the save record.
 * MakePlantPool fixes how many plants can exist at once, so a pool of one is how a test makes a
 * planting fail. Tests that build a new plot for each case reuse one GUID and one pool, so plants
 * placed in a case go back and any record is deleted or overwritten before the next plot starts.
 * The second fixture builds a row of plots and checks which one takes an inventory item.
 */
#include "game/vr_input/hand_triggers/player_hand_trigger_farm_plot.h"

#include <gtest/gtest.h>

#include <string>

#include "game/vr_input/hand_triggers/farm_test_support.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_inventory_world_interaction_farm.h"

namespace game {
namespace {

using farm_test::PlotLight;

class FarmPlotTest : public farm_test::FarmTest {
 protected:
  uint64_t Now() const { return TimeManager::instance().GetGlobalTimeMilliseconds(); }
  // The seed's collider enters the plot's trigger volume.
  static void Drop(PlayerHandTriggerFarmPlot* plot, PlayerPickupableObject* seed) {
    // The enter event is dispatched by hand, so the test does not depend on moving colliders
    // together.
    plot->DispatchTrigger(engine::TriggerEvent::Enter, seed->GetComponent<engine::Collider>());
  }
};

// How a plantable reaches the plot.
enum class Source { Hand, Drop, Inventory };

TEST_F(FarmPlotTest, APlantableInTheHandGrowsAPooledPlantThatIsRecordedAndSaved) {
  auto* objective = new ObjectiveDefinition();
  // Planting completes an objective only while it is in the loaded set; the next test leaves this
  // line out and expects no completion.
  ObjectiveManager::instance().loaded.insert(objective);
  MakePlantPool(2, objective);
  GrabHand g = MakeGrabHand();
  PlayerHandTriggerFarmPlot* plot = MakePlot("plot", kPlotGuid);
  // Held through a Ref, not a raw pointer, because the planting uses the seed up and the check at
  // the end asks whether it still exists.
  engine::Ref<PlayerPickupableObject> seed = MakeSeed();
  EXPECT_FALSE(plot->IsValidInteraction(g.hand.interaction)) << "an empty hand has nothing to plant";
  Hold(g, seed.Get());
  ASSERT_TRUE(plot->IsValidInteraction(g.hand.interaction));

  // Read before the press with no frame stepped in between, so the recorded plant time can be
  // compared for equality.
  const uint64_t now = Now();
  plot->OnHandPressed(g.hand.tool);
  EXPECT_TRUE(plot->OnHandReleased(g.hand.tool)) << "the release finds the hand empty and still answers true";
  StepFrame();

  ASSERT_TRUE(plot->HasPlant());
  FarmPlant* plant = plot->currentPlant.Get();
  EXPECT_EQ(plant->transform()->parent(), plot->transform());
  EXPECT_EQ(plant->transform()->localPosition(), engine::Vector3::zero);
  EXPECT_EQ(plant->plot.Get(), plot);
  // A press followed by its release must count as one planting, not two.
  EXPECT_EQ(plant->plantings, 1);
  EXPECT_EQ(plot->plantedPrefab, "Sprout");
  EXPECT_EQ(plot->plantTime.GlobalTime(), now);
  EXPECT_EQ(SavedName(plot), "Sprout");
  EXPECT_FALSE(HintShown(plot));
  EXPECT_TRUE(ObjectiveManager::IsObjectiveComplete(objective));
  EXPECT_EQ(g.grab->HeldPickup(), nullptr);
  EXPECT_FALSE(seed) << "the seed is used up";
  EXPECT_FALSE(plot->IsValidInteraction(g.hand.interaction)) << "a planted plot takes nothing";
}

TEST_F(FarmPlotTest, AnObjectiveThatIsNotLoadedIsNotCompletedByPlanting) {
  auto* objective = new ObjectiveDefinition();
  MakePlantPool(1, objective);
  PlayerHandTriggerFarmPlot* plot = MakePlot("plot", kPlotGuid);
  ASSERT_TRUE(plot->PlantFromFarmable(MakeSeed()->farmable()));
  EXPECT_FALSE(ObjectiveManager::IsObjectiveComplete(objective));
}

TEST_F(FarmPlotTest, TheHandMustHoldAPlantable) {
  MakePlantPool(1);
  GrabHand g = MakeGrabHand();
  PlayerHandTriggerFarmPlot* plot = MakePlot("plot", kPlotGuid);
  // A pickup without a farmable component: the hand can hold it, but there is nothing to plant.
  auto* stone = MakeObject("stone")->AddComponent<PlayerPickupableObject>();
  Hold(g, stone);
  EXPECT_FALSE(plot->IsValidInteraction(g.hand.interaction));
  // The press is sent although the interaction was just found invalid, so the placing path has to
  // refuse the stone by itself.
  plot->OnHandPressed(g.hand.tool);
  EXPECT_FALSE(plot->HasPlant());
  EXPECT_EQ(g.grab->HeldPickup(), stone) << "a plot does not place what does not grow";
}

TEST_F(FarmPlotTest, ADroppedPlantableIsPlantedButOneStillInAHandIsNot) {
  MakePlantPool(2);
  GrabHand g = MakeGrabHand();
  PlayerHandTriggerFarmPlot* plot = MakePlot("plot", kPlotGuid);
  PlayerPickupableObject* held = MakeSeed("held seed");
  Hold(g, held);
  // A seed carried through the trigger volume raises the same enter event as a dropped one; the
  // plot must tell them apart by whether a hand still holds it.
  Drop(plot, held);
  EXPECT_FALSE(plot->HasPlant());
  EXPECT_EQ(g.grab->HeldPickup(), held);

  engine::Ref<PlayerPickupableObject> dropped = MakeSeed("dropped seed");
  Drop(plot, dropped.Get());
  StepFrame();
  EXPECT_TRUE(plot->HasPlant());
  EXPECT_FALSE(dropped);
  EXPECT_EQ(g.grab->HeldPickup(), held);
}

TEST_F(FarmPlotTest, AfterThePlantIsRemovedThePlotRefusesPlantablesForTwoSeconds) {
  struct Case {
    Source source;
    float wait;
    bool planted;
  };
  // The waits lie on both sides of the two-second replant time: 1.8 s is still refused, 2.1 s is
  // accepted. Both entrances are tried, since hand and drop reach the plot by different calls.
  const Case cases[] = {
      {Source::Hand, 1.8f, false},
      {Source::Hand, 2.1f, true},
      {Source::Drop, 1.8f, false},
      {Source::Drop, 2.1f, true},
  };
  // Two instances are needed per case: RemovePlant does not return the uprooted plant to the pool,
  // so the second planting has to take another one.
  MakePlantPool(2);
  GrabHand g = MakeGrabHand();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.source == Source::Hand ? "hand" : "drop") << " after " << c.wait);
    PlayerHandTriggerFarmPlot* plot = MakePlot("plot", kPlotGuid);
    ASSERT_TRUE(plot->PlantFromFarmable(MakeSeed()->farmable()));
    // Kept here because RemovePlant clears currentPlant, and the cleanup still has to return this
    // instance.
    FarmPlant* first = plot->currentPlant.Get();
    plot->RemovePlant();
    StepSeconds(c.wait);
    PlayerPickupableObject* seed = MakeSeed();
    if (c.source == Source::Hand) {
      Hold(g, seed);
      EXPECT_EQ(plot->IsValidInteraction(g.hand.interaction), c.planted);
      if (plot->IsValidInteraction(g.hand.interaction)) plot->OnHandPressed(g.hand.tool);
    } else {
      Drop(plot, seed);
    }
    EXPECT_EQ(plot->HasPlant(), c.planted);
    // Clean up for the next case: the plot and its record go, its plants back to the pool.
    first->GetComponent<PooledPrefab>()->ReturnToPool();
    // Null in the 1.8 s cases, where the second planting was refused.
    if (FarmPlant* second = plot->currentPlant.Get()) second->GetComponent<PooledPrefab>()->ReturnToPool();
    if (seed != nullptr && seed->Held()) seed->LetGo();
    g.grab->HeldObject.Reset();
    if (seed != nullptr) engine::Object::Destroy(seed->gameObject());
    // The next case makes its plot with the same GUID; a record still naming "Sprout" would make
    // that plot start with a plant.
    GameSave::DeleteSaveObject(&PlayerHandTriggerFarmPlot::StaticType(), plot->guid.GUID(), "");
    engine::Object::Destroy(plot->gameObject());
    StepFrame();
  }
}

TEST_F(FarmPlotTest, RemovingAndHarvestingAreRecordedAndTheHintComesBack) {
  MakePlantPool(1);
  PlayerHandTriggerFarmPlot* plot = MakePlot("plot", kPlotGuid);
  plot->RemovePlant();  // nothing to remove: the hint is shown, nothing is saved
  EXPECT_TRUE(HintShown(plot));
  EXPECT_EQ(SavedName(plot), "<none>");
  EXPECT_FALSE(plot->replantTimer.IsSet());

  ASSERT_TRUE(plot->PlantFromFarmable(MakeSeed()->farmable()));
  const uint64_t planted = plot->plantTime.GlobalTime();
  // Time has to pass here, or the harvest time could equal the planting time and the comparison
  // below would show nothing.
  StepSeconds(1.0f);
  plot->ResetPlantTime();
  EXPECT_GT(plot->plantTime.GlobalTime(), planted);
  TimeManager::SaveableGlobalTime saved;
  // Reads the stored field itself, to show that ResetPlantTime saves the new time and does not
  // just change the member.
  GameSave::LoadField(plot->guid.GUID(), "", "plantTime", saved, TimeManager::SaveableGlobalTime());
  EXPECT_EQ(saved.GlobalTime(), plot->plantTime.GlobalTime());

  // Fetched before the removal, which leaves the plot without a current plant; the plant's own
  // counter then shows that it was told once.
  FarmPlant* plant = plot->currentPlant.Get();
  plot->RemovePlant();
  EXPECT_EQ(plant->removals, 1);
  EXPECT_FALSE(plot->HasPlant());
  EXPECT_EQ(plot->plantedPrefab, "");
  EXPECT_EQ(SavedName(plot), "");
  EXPECT_TRUE(HintShown(plot));
  EXPECT_TRUE(plot->replantTimer.SetAndNotFinished());
}

TEST_F(FarmPlotTest, WithNoFreePlantInstanceAPlantingChangesNothing) {
  auto* objective = new ObjectiveDefinition();
  ObjectiveManager::instance().loaded.insert(objective);
  MakePlantPool(1, objective);
  // This plot takes the pool's only instance and keeps it for the whole test. It has another GUID,
  // so its record does not mix with that of the plot under test.
  PlayerHandTriggerFarmPlot* taken = MakePlot("first plot", kOtherPlotGuid);
  ASSERT_TRUE(taken->PlantFromFarmable(MakeSeed()->farmable()));
  // The planting above has completed the objective; without this reset the loop could not show
  // that a failed planting leaves it incomplete.
  ObjectiveManager::instance().complete.clear();
  GrabHand g = MakeGrabHand();

  // All three entrances must fail alike, each leaving seed, item count, record and objective
  // untouched.
  for (Source source : {Source::Hand, Source::Drop, Source::Inventory}) {
    SCOPED_TRACE(static_cast<int>(source));
    log.Clear();
    PlayerHandTriggerFarmPlot* plot = MakePlot("second plot", kPlotGuid);
    engine::Ref<PlayerPickupableObject> seedRef = MakeSeed();
    PlayerPickupableObject* seed = seedRef.Get();
    // One item is in the inventory for every source, so a count that drops to 0 would reveal an
    // item taken without a plant.
    InventoryItem* item = MakeSeedItem(1);
    switch (source) {
      case Source::Hand:
        Hold(g, seed);
        plot->OnHandPressed(g.hand.tool);
        EXPECT_EQ(g.grab->HeldPickup(), seed) << "the seed stays in the hand";
        break;
      case Source::Drop: Drop(plot, seed); break;
      case Source::Inventory: EXPECT_FALSE(plot->PlantFromInventory(item)); break;
    }
    // A seed wrongly marked for destruction would be gone after this step, so the check that it is
    // kept comes afterwards.
    StepFrame();
    ASSERT_TRUE(seedRef) << "the seed is kept";
    EXPECT_EQ(PlayerInventory::instance().GetItemCount(item), 1) << "the item is kept";
    EXPECT_FALSE(plot->HasPlant());
    EXPECT_EQ(plot->plantedPrefab, "");
    EXPECT_EQ(SavedName(plot), "<none>") << "no record of a plant that is not there";
    EXPECT_FALSE(ObjectiveManager::IsObjectiveComplete(objective));
    EXPECT_TRUE(HintShown(plot));
    // The warning has to name both the plot and the plant template, so that the log tells which
    // pool ran short and where.
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "second plot"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Sprout"));

    if (seed->Held()) seed->LetGo();
    g.grab->HeldObject.Reset();
    PlayerInventory::instance().itemCounts.clear();
    engine::Object::Destroy(seed->gameObject());
    // No record needs deleting in this loop, since a refused planting has written none.
    engine::Object::Destroy(plot->gameObject());
    StepFrame();
  }
}

TEST_F(FarmPlotTest, PlantingFromTheInventoryTakesOneItemOnlyWhenTheInventoryHoldsIt) {
  struct Case {
    const char* name;
    int held;
    bool planted;
    int left;
  };
  // A planting takes exactly one item: 2 held leaves 1, and 1 held leaves 0. With 0 held the plot
  // stays empty although the pool has a free instance.
  const Case cases[] = {
      {"two held", 2, true, 1},
      {"one held", 1, true, 0},
      {"none held", 0, false, 0},
  };
  MakePlantPool(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    PlayerHandTriggerFarmPlot* plot = MakePlot("plot", kPlotGuid);
    InventoryItem* item = MakeSeedItem(c.held);
    EXPECT_EQ(plot->PlantFromInventory(item), c.planted);
    EXPECT_EQ(plot->HasPlant(), c.planted);
    EXPECT_EQ(PlayerInventory::instance().GetItemCount(item), c.left);
    EXPECT_EQ(SavedName(plot), c.planted ? "Sprout" : "<none>");
    EXPECT_EQ(log.Contains(engine::LogType::Warning, "does not hold"), !c.planted);
    // Returns the single pooled instance, without which the "one held" case would fail for lack of
    // a plant.
    if (FarmPlant* plant = plot->currentPlant.Get()) plant->GetComponent<PooledPrefab>()->ReturnToPool();
    PlayerInventory::instance().itemCounts.clear();
    GameSave::DeleteSaveObject(&PlayerHandTriggerFarmPlot::StaticType(), plot->guid.GUID(), "");
    engine::Object::Destroy(plot->gameObject());
    StepFrame();
  }
}

TEST_F(FarmPlotTest, APlantedPlotComesBackFromTheSlotFileWithItsTimeAndWithoutItsObjective) {
  auto* objective = new ObjectiveDefinition();
  ObjectiveManager::instance().loaded.insert(objective);
  // With a pool of one, the old plot's plant must go back before the new plot can place it at
  // start.
  MakePlantPool(1, objective);
  PlayerHandTriggerFarmPlot* plot = MakePlot("plot", kPlotGuid);
  ASSERT_TRUE(plot->PlantFromFarmable(MakeSeed()->farmable()));
  const uint64_t planted = plot->plantTime.GlobalTime();
  // The record must be on disk before ResetForTests, so that the new plot's data can come from the
  // slot file.
  GameSave::WriteToDisk();

  // A new run: the save service reads the slot file again, the plot is made anew.
  plot->currentPlant->GetComponent<PooledPrefab>()->ReturnToPool();
  engine::Object::Destroy(plot->gameObject());
  // Lets the clock move on, so a plot that wrongly restarted its plant at load would show a time
  // about three seconds too late.
  StepSeconds(3.0f);
  GameSave::ResetForTests();
  // Forgets the completion from the first planting, so that the last check sees only what loading
  // does.
  ObjectiveManager::instance().complete.clear();

  PlayerHandTriggerFarmPlot* again = MakePlot("plot again", kPlotGuid);
  ASSERT_TRUE(again->HasPlant());
  EXPECT_EQ(again->plantedPrefab, "Sprout");
  EXPECT_EQ(again->plantTime.GlobalTime(), planted) << "the plant goes on growing from the saved time";
  // The plot must also hand the saved time to the plant, not just keep it in its own field.
  EXPECT_EQ(again->currentPlant->plantedAt.GlobalTime(), planted);
  EXPECT_EQ(again->currentPlant->transform()->parent(), again->transform());
  EXPECT_FALSE(HintShown(again));
  EXPECT_FALSE(ObjectiveManager::IsObjectiveComplete(objective)) << "loading is not planting";
}

TEST_F(FarmPlotTest, ASavedPlantThatCannotBePlacedLeavesThePlotEmpty) {
  struct Case {
    const char* name;
    const char* savedName;
    bool takeTheOnlyInstance;
    bool warned;
  };
  const Case cases[] = {
      // A name no pool knows: nothing is reported, as for any removed content.
      {"unknown name", "Thistle", false, false},
      {"no free instance", "Sprout", true, true},
  };
  MakePlantPool(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    PooledPrefab* elsewhere = nullptr;
    // Takes the only instance without any plot, so the template name is known but nothing is free
    // to place.
    if (c.takeTheOnlyInstance) elsewhere = pools->GetInstance(plantTemplate, nullptr, false, false);
    const Guid key = GuidText::FromText(kPlotGuid);
    // Written before the plot is made, because the plot loads its record at start. Each case
    // writes it anew, replacing the "Sprout" that the previous case's planting left behind.
    GameSave::SaveField(key, "", "plantedPrefab", std::string(c.savedName));
    GameSave::SaveField(key, "", "plantTime", TimeManager::SaveableGlobalTime(uint64_t{1234}));

    PlayerHandTriggerFarmPlot* plot = MakePlot("plot", kPlotGuid);
    EXPECT_FALSE(plot->HasPlant());
    EXPECT_TRUE(HintShown(plot));
    EXPECT_EQ(plot->plantedPrefab, c.savedName) << "kept until a planting replaces it";
    EXPECT_EQ(log.Contains(engine::LogType::Warning, "plot"), c.warned);
    EXPECT_FALSE(log.Contains(engine::LogType::Error, ""));

    // The plot plants again once an instance is free, and the new planting replaces the name.
    if (elsewhere != nullptr) elsewhere->ReturnToPool();
    ASSERT_TRUE(plot->PlantFromFarmable(MakeSeed()->farmable()));
    EXPECT_EQ(SavedName(plot), "Sprout");
    plot->currentPlant->GetComponent<PooledPrefab>()->ReturnToPool();
    engine::Object::Destroy(plot->gameObject());
    StepFrame();
  }
}

TEST_F(FarmPlotTest, APlotWithoutAGuidLogsAndNeverWritesARecord) {
  MakePlantPool(1);
  const Guid none{};
  // A tempting record under the empty key: a plot that read it would start with a plant.
  GameSave::SaveField(none, "", "plantedPrefab", std::string("Sprout"));
  PlayerHandTriggerFarmPlot* plot = MakePlot("nameless plot", "");
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "nameless plot"));
  EXPECT_FALSE(plot->HasPlant()) << "the record under the empty key is not read either";

  // Planting, harvesting and removing would each save over this marker, so finding it unchanged at
  // the end covers all three.
  GameSave::SaveField(none, "", "plantedPrefab", std::string("untouched"));
  ASSERT_TRUE(plot->PlantFromFarmable(MakeSeed()->farmable()));
  EXPECT_TRUE(plot->HasPlant()) << "the plot still grows plants in this run";
  plot->ResetPlantTime();
  plot->RemovePlant();
  std::string stored;
  GameSave::LoadField(none, "", "plantedPrefab", stored, std::string());
  EXPECT_EQ(stored, "untouched");
}

class FarmRowTest : public farm_test::FarmTest {
 protected:
  // A row of `n` plots, each with a highlight at the same index.
  PlayerHandTriggerInventoryWorldInteractionFarm* MakeRow(int n) {
    row = MakeTrigger<PlayerHandTriggerInventoryWorldInteractionFarm>("row");
    // Three GUIDs are listed, so `n` must not exceed 3.
    const char* guids[] = {kPlotGuid, kOtherPlotGuid, "0c1d2e3f-4a5b-4c6d-8e7f-9a0b1c2d3e4f"};
    for (int i = 0; i < n; ++i) {
      plots.push_back(MakePlot(("plot " + std::to_string(i)).c_str(), guids[i]));
      row->plots.emplace_back(plots.back());
      lights.push_back(MakeComponent<PlotLight>("light"));
      // Pushed in step with the plots, because the row pairs a highlight with its plot by index.
      row->highlights.emplace_back(lights.back());
    }
    return row;
  }

  PlayerHandTriggerInventoryWorldInteractionFarm* row = nullptr;
  std::vector<PlayerHandTriggerFarmPlot*> plots;
  std::vector<PlotLight*> lights;
};

TEST_F(FarmRowTest, TheRowOffersPlantableItemsWhileAPlotIsFree) {
  MakePlantPool(3);
  MakeRow(2);
  InventoryItem* seeds = MakeSeedItem(3);
  auto* stoneTemplate = MakeInactiveObject("stone template");
  stoneTemplate->AddComponent<PlayerPickupableObject>();
  auto* stones = new InventoryItem();
  stones->pickupPrefab = stoneTemplate;
  auto* nothing = new InventoryItem();

  struct Case {
    const char* name;
    const InventoryItem* item;
    int planted;
    bool accepted;
  };
  // Order matters: plants stay between cases, so `planted` may only grow. Of 3 seeds, two are
  // planted by the last case and one is left, so its refusal comes from the full row and not from
  // an empty inventory.
  const Case cases[] = {
      {"seed, both free", seeds, 0, true}, {"stone", stones, 0, false},        {"no pickup", nothing, 0, false},
      {"no item", nullptr, 0, false},      {"seed, one free", seeds, 1, true}, {"seed, none free", seeds, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.planted; ++i) {
      if (!plots[static_cast<size_t>(i)]->HasPlant()) plots[static_cast<size_t>(i)]->PlantFromInventory(seeds);
    }
    EXPECT_EQ(row->CanUseItem(c.item), c.accepted);
  }
}

TEST_F(FarmRowTest, TheChosenItemGoesIntoTheFirstFreePlotAndThePanelClosesAtOnce) {
  MakePlantPool(3);
  MakeRow(3);
  PlayerInventoryUI* ui = MakePanel();
  InventoryItem* seeds = MakeSeedItem(5);
  ASSERT_TRUE(plots[0]->PlantFromInventory(seeds));

  ui->OpenInWorldInteractionMode(row, false);
  row->UseItem(seeds);
  EXPECT_TRUE(plots[1]->HasPlant());
  EXPECT_FALSE(plots[2]->HasPlant());
  EXPECT_EQ(ui->closes, 1);
  EXPECT_FALSE(ui->lastCloseAnimated);
  // Five seeds, less one for the first plot and one for the second, leave 3.
  EXPECT_EQ(PlayerInventory::instance().GetItemCount(seeds), 3);

  ui->OpenInWorldInteractionMode(row, false);
  row->UseItem(seeds);
  ASSERT_TRUE(plots[2]->HasPlant());
  ui->OpenInWorldInteractionMode(row, false);
  row->UseItem(seeds);  // every plot planted: nothing, the panel stays open
  // Still 2 from the two successful uses; the third, on a full row, neither closes the panel nor
  // takes a seed.
  EXPECT_EQ(ui->closes, 2);
  EXPECT_TRUE(ui->open);
  EXPECT_EQ(PlayerInventory::instance().GetItemCount(seeds), 2);
}

TEST_F(FarmRowTest, AnArrivingHandLightsOnlyTheFreePlotsAndAFullRowIsNotValid) {
  MakePlantPool(3);
  MakeRow(3);
  GrabHand g = MakeGrabHand();
  InventoryItem* seeds = MakeSeedItem(5);
  ASSERT_TRUE(plots[1]->PlantFromInventory(seeds));
  // The third plot is free, so only its disabled highlight can keep it dark.
  lights[2]->SetEnabled(false);

  EXPECT_TRUE(row->IsValidInteraction(g.hand.interaction));
  row->OnStartActive(g.hand.interaction);
  EXPECT_TRUE(lights[0]->on);
  EXPECT_FALSE(lights[1]->on) << "a planted plot is not lit";
  EXPECT_FALSE(lights[2]->on) << "a disabled highlight is not lit";
  row->OnEndActive(g.hand.interaction);
  EXPECT_FALSE(lights[0]->on);

  ASSERT_TRUE(plots[0]->PlantFromInventory(seeds));
  ASSERT_TRUE(plots[2]->PlantFromInventory(seeds));
  // The row was valid with one plot planted and turns invalid once the last free plot is filled.
  EXPECT_FALSE(row->IsValidInteraction(g.hand.interaction));
}

}  // namespace
}  // namespace game
