#pragma once
// A fixture for flow tests that run the whole game on the bundled content: saves and options go
// to a temporary folder of the test's own, and a BootSession is stepped frame by frame to its
// end with a check after every frame.
//
//   class LightFlowTest : public aerie::testing::BootFlowTest {
//    protected:
//     LightFlowTest() : BootFlowTest("aerie-light-flow") {}
//   };
//   TEST_F(LightFlowTest, Blends) {
//     game::BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 1.0f}});
//     ASSERT_TRUE(Run(session, [&] { ... }));
//     ExpectNoErrors();
//   }

#include <functional>
#include <string>

#include "engine/io/data_folders.h"
#include "engine/io/temp_folder.h"
#include "game/core/startup/boot_session.h"
#include "game/player/player_state/player_spawning.h"
#include "tests/support/world_fixture.h"

namespace aerie::testing {

class BootFlowTest : public WorldTest {
 protected:
  explicit BootFlowTest(const char* folderName) : folder(folderName) {}

  void SetUp() override { engine::DataFolders::SetPersistentDataPath(folder.Path()); }
  void TearDown() override {
    game::PlayerSpawning::SetSpawnSucceededForTests(false);
    engine::DataFolders::Reset();
  }

  // Runs the session to its end, calling `eachFrame` after every frame; false (and a failure)
  // when it did not end within `maxFrames`.
  bool Run(game::BootSession& session, const std::function<void()>& eachFrame, int maxFrames = 20000) {
    session.Begin();
    for (int i = 0; i < maxFrames; ++i) {
      StepFrame();
      eachFrame();
      if (!session.Advance()) return true;
    }
    ADD_FAILURE() << "still waiting for " << session.waitingFor();
    return false;
  }
  // How many times the session noted `what`.
  static int Count(const game::BootSession& session, const std::string& what) {
    int n = 0;
    for (int at = session.IndexOf(what); at >= 0; at = session.IndexOf(what, at + 1)) ++n;
    return n;
  }
  void ExpectNoErrors() {
    for (const auto& e : log.Entries()) {
      EXPECT_TRUE(e.type != engine::LogType::Error && e.type != engine::LogType::Exception) << e.message;
    }
  }

  engine::TempFolder folder;
};

}  // namespace aerie::testing
