/*
 * Pins down the order in which the dispatcher runs its callbacks and the moment at which additions
 * and removals take effect. Most tests register named callbacks through a harness, call the three
 * passes directly and compare the names that ran with an expected string per frame. The last tests
 * go through the engine's frame loop and the static pre-late entry point instead. The dispatcher
 * belongs to the world, so each reset gives the next test or table case an empty one whose handles
 * start again at 1.
 */
#include "game/core/updater/updater.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace game {
namespace {

// Drives the dispatcher's three passes frame by frame and records which named callbacks ran.
// Each frame is written as "update|prelate|late", names separated by blanks.
struct Harness {
  explicit Harness(Updater& updater) : u(updater) {}
  Updater& u;
  std::string frame;
  std::map<std::string, Updater::UpdateHandle> handles;

  void Ran(const std::string& name) {
    // A blank goes only between two names of the same pass: after "C", adding "B" gives "C B",
    // while after "C|" it gives "C|B".
    if (!frame.empty() && frame.back() != '|') frame += ' ';
    frame += name;
  }
  Updater::Callback Named(const std::string& name, std::function<void()> then = nullptr) {
    // The name and follow-up are copied into the callback, but the harness is captured by pointer,
    // so it must stay in place while its callbacks can still run. The name is recorded before the
    // follow-up, so a callback that throws still shows up in the frame.
    return [this, name, then] {
      Ran(name);
      if (then) then();
    };
  }
  void Update(const std::string& name, std::function<void()> then = nullptr) {
    // The handle is stored only once registration returns. Using a name again overwrites the older
    // handle, though the older entry stays registered.
    handles[name] = u.AddUpdate(Named(name, then));
  }
  void PreLate(const std::string& name, std::function<void()> then = nullptr) {
    handles[name] = u.AddPreLateUpdate(Named(name, then));
  }
  void Late(const std::string& name, std::function<void()> then = nullptr) {
    handles[name] = u.AddLateUpdate(Named(name, then));
  }
  void Once(const std::string& name, std::function<void()> then = nullptr) { u.AddSingleUpdate(Named(name, then)); }

  // Runs the passes without the world's frame loop, so the result depends on the dispatcher alone.
  std::string Frame() {
    frame.clear();
    u.RunUpdatePass();
    frame += '|';
    u.RunPreLateUpdatePass();
    frame += '|';
    u.RunLateUpdatePass();
    return frame;
  }
};

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::World::Reset(); }
  void TearDown() override { engine::World::Reset(); }
  Updater& updater() { return *Updater::instance(); }
};

// The expected strings stand for consecutive frames, starting with the first one after setup.
struct PassCase {
  const char* name;
  std::function<void(Harness&)> setup;
  std::vector<std::string> frames;
};

TEST_F(UpdaterTest, OrderAndDeferralRules) {
  const std::vector<PassCase> cases = {
      {"last registered runs first",
       [](Harness& h) {
         h.Update("A");
         h.Update("B");
         h.Update("C");
       },
       {"C B A||", "C B A||"}},
      {"each list runs last to first in its own pass",
       [](Harness& h) {
         h.PreLate("P1");
         h.PreLate("P2");
         h.Late("L1");
         h.Late("L2");
         // Registered last yet runs first, because the order of the passes decides and not the
         // order of registration across lists.
         h.Update("U");
       },
       {"U|P2 P1|L2 L1"}},
      {"an entry registered during the pass first runs in the next frame",
       [](Harness& h) {
         // The walk starts at the last position present when the pass begins, here 0, so N at
         // position 1 is not reached until the next frame. The check on the stored handle keeps A
         // from adding another N each frame.
         h.Update("A", [&h] {
           if (!h.handles.count("N")) h.Update("N");
         });
       },
       {"A||", "N A||"}},
      {"a one-shot queued by a one-shot runs in the next frame",
       [](Harness& h) { h.Once("O1", [&h] { h.Once("O2"); }); },
       {"O1||", "O2||", "||"}},
      {"one-shots run before the update list, in the order queued",
       [](Harness& h) {
         h.Update("A");
         h.Once("O1");
         h.Once("O2");
       },
       {"O1 O2 A||", "A||"}},
      {"one-shots queued from the pre-late and late passes run at the next update pass",
       [](Harness& h) {
         // The removal is deferred to the end of the pass, so P runs once and queues exactly one
         // one-shot. L below does the same in the late pass.
         h.PreLate("P", [&h] {
           h.Once("fromP");
           h.u.RemovePreLateUpdate(h.handles["P"]);
         });
         h.Late("L", [&h] {
           h.Once("fromL");
           h.u.RemoveLateUpdate(h.handles["L"]);
         });
       },
       {"|P|L", "fromP fromL||"}},
      {"an entry removed by handle before its turn still runs in this pass",
       [](Harness& h) {
         h.Update("A");
         // B stands behind A and runs first. Its request is only noted while the list is walked,
         // so A still gets its turn. In the second frame B asks again for a handle that is gone,
         // which changes nothing.
         h.Update("B", [&h] { h.u.RemoveUpdate(h.handles["A"]); });
       },
       {"B A||", "B||"}},
      {"self-removal takes effect as soon as the callback returns",
       [](Harness& h) {
         h.Update("A");
         h.Update("B");
         // C is the last entry, so it is simply dropped and nothing moves.
         h.Update("C", [&h] { h.u.RemoveCurrentUpdate(); });
       },
       {"C B A||", "B A||"}},
      {"self-removal from the middle moves the already-run last entry down without rerunning it",
       [](Harness& h) {
         h.Update("A");
         // B leaves position 1 and D, which has already run, takes its place, giving A D C. The
         // walk continues at position 0, so D does not run twice; the next frame reads the new
         // list backwards as C D A.
         h.Update("B", [&h] { h.u.RemoveCurrentUpdate(); });
         h.Update("C");
         h.Update("D");
       },
       {"D C B A||", "C D A||"}},
      {"self-removal works in the late list",
       [](Harness& h) {
         h.Late("L1");
         h.Late("L2", [&h] { h.u.RemoveCurrentUpdate(); });
       },
       {"||L2 L1", "||L1"}},
      {"self-removal from a pre-late callback has no effect",
       [](Harness& h) { h.PreLate("P", [&h] { h.u.RemoveCurrentUpdate(); }); },
       {"|P|", "|P|"}},
      {"self-removal from a one-shot removes no update entry",
       [](Harness& h) {
         h.Update("A");
         // The request is cleared after each one-shot. If it stayed set, A would be removed after
         // its first run and the second frame would be empty.
         h.Once("O", [&h] { h.u.RemoveCurrentUpdate(); });
       },
       {"O A||", "A||"}},
      {"a pre-late entry removed during its pass is gone from the next pass",
       [](Harness& h) {
         h.PreLate("P1");
         h.PreLate("P2", [&h] { h.u.RemovePreLateUpdate(h.handles["P1"]); });
       },
       {"|P2 P1|", "|P2|"}},
      {"removal from a list that is not being walked happens at once",
       [](Harness& h) {
         h.Late("L");
         // Only the update list is being walked at this point, so L leaves the late list at once
         // and does not run even in this frame.
         h.Update("A", [&h] { h.u.RemoveLateUpdate(h.handles["L"]); });
       },
       {"A||", "A||"}},
      {"swap-removal outside a pass reorders the list",
       [](Harness& h) {
         h.Update("A");
         h.Update("B");
         h.Update("C");
         h.Update("D");
         h.u.RemoveUpdate(h.handles["B"]);  // A D C
       },
       {"C D A||"}},
      {"deferred removals are applied in the order requested",
       [](Harness& h) {
         h.Update("A");
         h.Update("B");
         h.Update("C");
         h.Update("D", [&h] {
           if (h.handles.count("done")) return;
           h.handles["done"] = {};
           // The order shows in the result: removing B first would leave C D, which runs as D C
           // instead of the expected C D.
           h.u.RemoveUpdate(h.handles["A"]);  // D B C
           h.u.RemoveUpdate(h.handles["B"]);  // D C
         });
       },
       {"D C B A||", "C D||"}},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World::Reset();
    // Must follow the reset, since the harness keeps a reference to the dispatcher of the current
    // world.
    Harness h{updater()};
    c.setup(h);
    for (size_t f = 0; f < c.frames.size(); ++f) EXPECT_EQ(h.Frame(), c.frames[f]) << "frame " << f;
  }
}

TEST_F(UpdaterTest, HandlesCountUpAcrossAllListsAndZeroIsInvalid) {
  Updater& u = updater();
  // One counter serves all three lists, so a handle value names one entry in the whole dispatcher.
  auto a = u.AddUpdate([] {});
  auto b = u.AddPreLateUpdate([] {});
  auto c = u.AddLateUpdate([] {});
  EXPECT_EQ(a.value, 1);
  EXPECT_EQ(b.value, 2);
  EXPECT_EQ(c.value, 3);
  u.RemoveUpdate(a);
  EXPECT_EQ(u.AddUpdate([] {}).value, 4) << "a handle is never given out twice";

  Updater::UpdateHandle none;
  EXPECT_FALSE(none.IsValid());
  // Clears only the caller's copy; the late entry itself stays registered.
  c.Invalidate();
  EXPECT_FALSE(c.IsValid());
  EXPECT_TRUE(b.IsValid());
}

TEST_F(UpdaterTest, RemovingUnknownZeroRepeatedOrForeignHandlesChangesNothing) {
  engine::LogCapture capture;
  Harness h{updater()};
  h.Update("A");
  h.PreLate("P");
  h.Late("L");
  Updater::UpdateHandle a = h.handles["A"];
  h.u.RemoveUpdate(Updater::UpdateHandle(0));
  h.u.RemovePreLateUpdate(Updater::UpdateHandle(0));
  h.u.RemoveLateUpdate(Updater::UpdateHandle(0));
  h.u.RemoveUpdate(Updater::UpdateHandle(999));
  h.u.RemoveLateUpdate(a);     // belongs to the update list
  h.u.RemovePreLateUpdate(a);  // likewise
  // The lists share no handle values, so searching the update list for L's handle finds nothing
  // and A is not removed by mistake.
  h.u.RemoveUpdate(h.handles["L"]);
  EXPECT_EQ(h.Frame(), "A|P|L");
  h.u.RemoveUpdate(a);
  h.u.RemoveUpdate(a);
  EXPECT_EQ(h.Frame(), "|P|L");
  EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(UpdaterTest, TheSameCallbackRegisteredTwiceRunsPerRegistration) {
  Updater& u = updater();
  int runs = 0;
  Updater::Callback cb = [&runs] { ++runs; };
  // Each registration stores its own copy under its own handle, so removing the first leaves the
  // second: two runs, then one more, make 3.
  auto first = u.AddUpdate(cb);
  u.AddUpdate(cb);
  u.RunUpdatePass();
  EXPECT_EQ(runs, 2);
  u.RemoveUpdate(first);
  u.RunUpdatePass();
  EXPECT_EQ(runs, 3);
}

TEST_F(UpdaterTest, AThrowingCallbackIsLoggedAndThePassGoesOn) {
  engine::LogCapture capture;
  Harness h{updater()};
  h.Update("A");
  h.Update("boom", [] { throw std::runtime_error("update failed"); });
  h.Update("C");
  h.Once("O", [] { throw std::runtime_error("one-shot failed"); });
  h.PreLate("P", [] { throw std::runtime_error("pre-late failed"); });
  h.Late("L", [] { throw std::runtime_error("late failed"); });
  h.Late("L0");
  EXPECT_EQ(h.Frame(), "O C boom A|P|L0 L");
  for (const char* text : {"update failed", "one-shot failed", "pre-late failed", "late failed"}) {
    EXPECT_TRUE(capture.Contains(engine::LogType::Exception, text)) << text;
  }
  // The one-shot is missing because its queue was emptied after the first frame. The other
  // callbacks are put back into their entries even after they throw.
  EXPECT_EQ(h.Frame(), "C boom A|P|L0 L") << "throwing entries stay registered";
}

TEST_F(UpdaterTest, SelfRemovalThenThrowIsLoggedAndRemoves) {
  engine::LogCapture capture;
  Harness h{updater()};
  h.Update("A");
  h.Update("B", [&h] {
    // The exception is caught before the walk looks at the removal request, so the entry still
    // goes.
    h.u.RemoveCurrentUpdate();
    throw std::runtime_error("after removing itself");
  });
  EXPECT_EQ(h.Frame(), "B A||");
  EXPECT_TRUE(capture.Contains(engine::LogType::Exception, "after removing itself"));
  EXPECT_EQ(h.Frame(), "A||");
}

TEST_F(UpdaterTest, RemoveCurrentUpdateOutsideAPassDoesNothing) {
  Harness h{updater()};
  h.Update("A");
  // Two frames are compared below because a request left pending would let A run once and only
  // then remove it.
  h.u.RemoveCurrentUpdate();
  EXPECT_FALSE(h.u.removeCurrentUpdate);
  EXPECT_EQ(h.Frame(), "A||");
  EXPECT_EQ(h.Frame(), "A||");
}

TEST_F(UpdaterTest, ManyRegistrationsDuringAPassDoNotDisturbTheRunningCallback) {
  // Registering grows the list and moves its storage while the registering callback runs.
  Updater& u = updater();
  std::string tail(64, 'x');  // a capture too large to be stored inside the callback object
  int added = 0;
  // The captured text is read after the registrations have grown the list. That works because the
  // walk moves the callback out of its entry while it runs, so new storage for the list does not
  // touch it.
  u.AddUpdate([&u, &added, tail] {
    for (int i = 0; i < 100; ++i) u.AddUpdate([] {});
    added += static_cast<int>(tail.size());
  });
  u.RunUpdatePass();
  u.RunUpdatePass();
  // Two runs add 64 each, giving 128. The list holds the original entry plus 100 from each pass,
  // which makes 201.
  EXPECT_EQ(added, 128);
  EXPECT_EQ(u.UpdateList.size(), 201u);
}

TEST_F(UpdaterTest, TheDispatcherLivesOnItsOwnObjectAndRunsInTheFrameLoop) {
  Updater* u = Updater::instance();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->gameObject()->name(), "Updater");
  EXPECT_EQ(Updater::instance(), u) << "one dispatcher";

  // The pre-late pass runs from a stage inserted after the engine's update stage.
  engine::FrameLoop loop = engine::FrameLoop::Default();
  engine::FrameStage preLate;
  preLate.name = "UpdaterPreLateUpdate";
  preLate.steps.push_back(engine::FrameStep{"UpdaterPreLateUpdate", [] { Updater::PreLateUpdate(); }});
  ASSERT_TRUE(loop.InsertStageAfter(engine::StageKind::Update, std::move(preLate)));
  engine::World::Current().SetFrameLoop(std::move(loop));

  std::string order;
  // Registered in the reverse of the expected order, so the string can only come out right through
  // the order of the passes.
  u->AddLateUpdate([&order] { order += "late "; });
  u->AddPreLateUpdate([&order] { order += "prelate "; });
  u->AddUpdate([&order] { order += "update "; });
  u->AddSingleUpdate([&order] { order += "once "; });
  engine::World::Current().RunFrames(2);
  EXPECT_EQ(order, "once update prelate late update prelate late ");
}

TEST_F(UpdaterTest, ThePreLateStageCreatesTheDispatcherAndAQuittingGameHasNone) {
  Updater::PreLateUpdate();
  Updater* u = Updater::instance();
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(engine::Object::FindObjectsOfType<Updater>().size(), 1u) << "created once, by the stage";
  engine::World::Current().Quit();
  // A live dispatcher would be returned before the quitting state is looked at, so null means that
  // the old one is gone and no new one is created.
  EXPECT_EQ(Updater::instance(), nullptr);
}

}  // namespace
}  // namespace game
