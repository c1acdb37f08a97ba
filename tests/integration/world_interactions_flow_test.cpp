// The meadow's world interactions on the bundled content, driven by the main job's own input
// timeline: the pump's stroke saving the game, the farm plot's record in the slot file and its
// plant placed again when the slot is loaded, and a plot whose plant pool is empty keeping the
// seed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/io/data_folders.h"
#include "engine/io/file.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/core/pools/pooled_prefab.h"
#include "game/core/pools/prefab_pools.h"
#include "game/core/save/game_save.h"
#include "game/core/startup/boot_session.h"
#include "game/top/main_job.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_farm_plot.h"
#include "game/vr_input/hand_triggers/player_hand_trigger_pump.h"
#include "game/world/items/player_pickupable_object.h"
#include "tests/support/boot_flow_fixture.h"

namespace game {
namespace {

using Kind = BootSession::ActionKind;

// The three tests share one pattern: RunScript plays a list of session actions to its end, a
// callback looks at the world after each frame to catch a passing moment, and the test body checks
// what is left in the world, the main job's records and the slot file.
class WorldInteractionsFlowTest : public aerie::testing::BootFlowTest {
 protected:
  WorldInteractionsFlowTest() : BootFlowTest("aerie-world-interactions-flow") {}

  // Runs `script` with the main job's timeline, calling `eachFrame` after every frame.
  void RunScript(const std::vector<BootSession::Action>& script, const std::function<void(BootSession&)>& eachFrame) {
    BootSession session(script);
    session.SetInputTimeline("default");
    // As a fatal assertion in a void helper, this leaves RunScript alone when the session does not
    // end in time; the calling test still goes on to its own checks.
    ASSERT_TRUE(Run(session, [&] { eachFrame(session); }));
  }

  // Looks the plot up by name on each call, so no pointer is kept across a quit to the menu.
  // Callers must expect null, which comes back while no such object is found.
  static PlayerHandTriggerFarmPlot* Plot() {
    engine::GameObject* go = engine::GameObject::Find("Farm Plot");
    return go != nullptr ? go->GetComponent<PlayerHandTriggerFarmPlot>() : nullptr;
  }
  // Gives the raw file bytes as a string so that tests can search it for names; building it from
  // iterators keeps zero bytes. A read that throws gives an empty string, in which find returns
  // npos.
  static std::string SlotFile() {
    try {
      const auto bytes = engine::File::ReadAllBytes(engine::DataFolders::PersistentFile("NORMAL.sav"));
      return std::string(bytes.begin(), bytes.end());
    } catch (const std::exception&) {
      return {};
    }
  }
};

TEST_F(WorldInteractionsFlowTest, ThePumpsStrokeSavesTheGameWithThePlotsPlant) {
  std::string fileAfterStroke;
  bool plantedBeforeStroke = false;
  RunScript({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 6.5f}}, [&](BootSession& session) {
    // Waits for the spawn, then stops looking once a non-empty file has been captured, so a later
    // save cannot replace it.
    if (!session.Happened("spawned") || !fileAfterStroke.empty()) return;
    const auto& strokes = MainJob::instance().interactions().strokes;
    PlayerHandTriggerFarmPlot* plot = Plot();
    if (strokes.empty()) {
      // Overwritten every frame until a stroke is recorded, so the value that stays is from the
      // last frame before it.
      plantedBeforeStroke = plot != nullptr && plot->HasPlant();
    } else if (!GameSave::service().performingSave) {
      // A save runs over several frames, so the file is read only when none is under way. An empty
      // result is tried again on the next frame.
      fileAfterStroke = SlotFile();
    }
  });
  ExpectNoErrors();
  const MainJob::Interactions& w = MainJob::instance().interactions();
  ASSERT_EQ(w.strokes.size(), 1u) << "one full stroke of the handle";
  ASSERT_FALSE(w.savesStarted.empty());
  EXPECT_GE(w.savesStarted.front(), w.strokes.front()) << "the stroke began the save";
  EXPECT_TRUE(plantedBeforeStroke) << "the seed was in the plot before the stroke";
  ASSERT_FALSE(fileAfterStroke.empty()) << "the session itself never saved: the pump wrote the slot file";
  EXPECT_NE(fileAfterStroke.find("plantedPrefab"), std::string::npos);
  EXPECT_NE(fileAfterStroke.find("plantTime"), std::string::npos);
  EXPECT_NE(fileAfterStroke.find("Sprout"), std::string::npos);

  // The stone went onto the shelf, the seed into the plot.
  bool stoneOnShelf = false, seedGone = false;
  // Other objects may be recorded too, in any order, so one matching entry is enough for each
  // flag.
  for (const auto& p : w.placed) {
    stoneOnShelf = stoneOnShelf || (p.object == "Stone" && p.where == "Shelf");
    seedGone = seedGone || (p.object == "Seed" && p.where == "gone");
  }
  EXPECT_TRUE(stoneOnShelf);
  EXPECT_TRUE(seedGone);
}

TEST_F(WorldInteractionsFlowTest, LoadingTheSlotPlacesThePlantAgain) {
  int plantedOnArrival = -1;  // the second visit's first frame of play: 1 with a plant, 0 without
  // The first visit plays 6.5 seconds, as in the pump test, so that the planted seed gets saved.
  // The second lasts only 0.2 seconds.
  RunScript({{Kind::PickSlot, "NORMAL"},
             {Kind::Play, "", 6.5f},
             {Kind::QuitToMenu},
             {Kind::PickSlot, "NORMAL"},
             {Kind::Play, "", 0.2f}},
            [&](BootSession& session) {
              // "world ready" is counted once per visit, so a count of 2 means the second one. The
              // first value stored there ends the sampling; if the visit is never reached, -1
              // remains and the check for 1 fails.
              if (plantedOnArrival >= 0 || Count(session, "world ready") < 2) return;
              PlayerHandTriggerFarmPlot* plot = Plot();
              plantedOnArrival = plot != nullptr && plot->HasPlant() ? 1 : 0;
            });
  ExpectNoErrors();
  EXPECT_EQ(plantedOnArrival, 1) << "the saved plant is there before anything is dropped";
  PlayerHandTriggerFarmPlot* plot = Plot();
  ASSERT_NE(plot, nullptr);
  EXPECT_TRUE(plot->HasPlant());
  EXPECT_EQ(plot->plantedPrefab, "Sprout");
  ASSERT_NE(plot->currentPlant.Get(), nullptr);
  // The plant must hang under the plot itself, not merely exist.
  EXPECT_EQ(plot->currentPlant->transform()->parent(), plot->transform());
}

TEST_F(WorldInteractionsFlowTest, APlotWithNoFreePlantKeepsTheSeedAndSavesNothing) {
  bool tookThePlant = false;
  RunScript({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 6.5f}}, [&](BootSession& session) {
    // Empties the pool once, in the first frame seen after the spawn, before the timeline brings
    // the seed to the plot.
    if (tookThePlant || !session.Happened("spawned")) return;
    // Someone else has the pool's only sprout.
    PrefabPools* pools = PrefabPools::instance();
    ASSERT_NE(pools, nullptr);
    PooledPrefab* sprout = pools->LookupPrefab("Sprout");
    ASSERT_NE(sprout, nullptr);
    // A non-null result shows that there was a free sprout to take; the warning checked below
    // shows that none was left for the plot.
    ASSERT_NE(pools->GetInstance(sprout, nullptr, false, false), nullptr);
    tookThePlant = true;
  });
  PlayerHandTriggerFarmPlot* plot = Plot();
  ASSERT_NE(plot, nullptr);
  EXPECT_FALSE(plot->HasPlant());
  EXPECT_TRUE(plot->plantedPrefab.empty());
  // With a successful planting the seed is recorded as gone; here it must still be found in the
  // world.
  EXPECT_NE(engine::GameObject::Find("Seed"), nullptr) << "the seed is kept";
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "found no free instance of plant 'Sprout'"));
  const std::string file = SlotFile();
  EXPECT_EQ(file.find("Sprout"), std::string::npos) << "no plant saved";
}

}  // namespace
}  // namespace game
