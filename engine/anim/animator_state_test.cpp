// Animator states: transitions on triggers, bools and exit times, Play and CrossFade, state
// info, clip events as time passes, and the engine step that advances them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/scene/scene_test_fixture.h"

namespace engine {
namespace {

// Records the events the clips fire: "<step>:<id>".
class StateMarks : public Behaviour {
  AERIE_COMPONENT(StateMarks, Behaviour)
 public:
  static void Describe(TypeBuilder<StateMarks>& t) {
    // Both handlers take an int, matching the integer arguments written in the clips of kMarks.
    t.Event("Mark", &StateMarks::Mark);
    t.Event("JumpToIdle", &StateMarks::JumpToIdle);
  }
  void Mark(int id) { marks.push_back(std::to_string(step) + ":" + std::to_string(id)); }
  // Calls Play from inside the event, so the animator changes state while Advance is still working
  // through the clip's events. The mark is written first, so the jump itself can be seen in the
  // list.
  void JumpToIdle(int id) {
    Mark(id);
    GetComponent<Animator>()->Play("idle");
  }
  std::vector<std::string> marks;
  // Set by the test before each Advance. The handlers run inside Advance, so this number ties a
  // mark to the update that fired it.
  int step = 0;
};

// As the tests write them, type 9 is a trigger, 4 a bool and 1 a float; mode 1 asks for a set
// trigger or a true bool, 2 for a false bool and 3 for a float above the threshold. The order of
// the transitions matters: "closed" lists the one on "open" before the one to "held". A transition
// without a duration switches at once, and only the one to "held" blends.
constexpr const char* kDoor = R"(
type: AnimatorController
fields:
  parameters:
    - {name: open, type: 9}
    - {name: held, type: 4}
    - {name: speed, type: 1}
    - {name: hit, type: 9}
  layers:
    - name: Base Layer
      defaultState: closed
      states:
        - name: closed
          clip: {name: closed, length: 1, loop: true}
          transitions:
            - {destination: opening, conditions: [{mode: 1, parameter: open}]}
            - destination: held
              conditions: [{mode: 1, parameter: held}, {mode: 3, parameter: speed, threshold: 0.5}]
              duration: 0.5
        - name: opening
          clip: {name: opening, length: 2}
          transitions:
            - {destination: open, hasExitTime: true, exitTime: 1}
        - name: open
          clip: {name: open, length: 1, loop: true}
          transitions:
            - {destination: closed, hasExitTime: true, exitTime: 0.5, conditions: [{mode: 2, parameter: held}]}
        - name: held
          tag: holding
          clip: {name: held, length: 0.5, loop: true}
        - name: stagger
          clip: {name: stagger, length: 1}
      anyStateTransitions:
        - {destination: stagger, conditions: [{mode: 1, parameter: hit}], canTransitionToSelf: false}
)";

class AnimatorStateTest : public SceneTestFixture {
 protected:
  // Builds a fresh object whose animator plays the given controller, and points go and marks at
  // it. A second call overwrites both, so loops that make an animator per case destroy go at the
  // end of each pass.
  Animator* MakeAnimator(const char* controllerText, const std::string& asset = "door") {
    AddAsset(asset, controllerText);
    auto* c = dynamic_cast<AnimatorController*>(ContentLibrary::GetAsset(asset));
    // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and so can't
    // be used in a function that returns one.
    EXPECT_NE(c, nullptr);
    go = MakeObject("door");
    marks = go->AddComponent<StateMarks>();
    Animator* a = go->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(c);
    return a;
  }
  // Turns the state info back into a name by trying a fixed list. A state that isn't listed reads
  // as "none", as "once" or "loop" of kMarks would, so a new state that a test asks about has to
  // be added here.
  std::string Current(Animator* a, int layer = 0) {
    const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(layer);
    for (const char* n : {"closed", "opening", "open", "held", "stagger", "A", "B", "C", "idle", "walk"}) {
      if (info.IsName(n)) return n;
    }
    return "none";
  }
  // Gives "none" when no blend is running. This list leaves out "idle" and "walk", so a blend into
  // either of them would read as "none" too.
  std::string Next(Animator* a, int layer = 0) {
    const AnimatorStateInfo info = a->GetNextAnimatorStateInfo(layer);
    for (const char* n : {"closed", "opening", "open", "held", "stagger", "A", "B", "C"}) {
      if (info.IsName(n)) return n;
    }
    return "none";
  }
  GameObject* go = nullptr;
  StateMarks* marks = nullptr;
};

TEST_F(AnimatorStateTest, TransitionsFireOnTheirConditionsAndConsumeTheTriggersTheyTake) {
  struct Case {
    const char* what;
    // Runs before the single update, so the parameters it writes are what the transitions see.
    std::function<void(Animator*)> write;
    std::string current;  // after one update
    std::string next;
    bool openStillSet;
    bool heldAfter;
  };
  const Case cases[] = {
      {"nothing written stays", [](Animator*) {}, "closed", "none", false, false},
      {"a trigger fires its transition and is consumed", [](Animator* a) { a->SetTrigger("open"); }, "opening", "none",
       false, false},
      {"a bool alone is not enough when a float must be above 0.5",
       [](Animator* a) {
         // The bool satisfies the first condition, but 0.2 isn't above the threshold of 0.5, and
         // every condition of a transition must hold.
         a->SetBool("held", true);
         a->SetFloat("speed", 0.2f);
       },
       "closed", "none", false, true},
      {"both conditions hold: a blend of 0.5 s starts",
       [](Animator* a) {
         // The blend takes 0.5 s and the update is 0.1 s, so "closed" is still the current state
         // and "held" the next one.
         a->SetBool("held", true);
         a->SetFloat("speed", 0.8f);
       },
       "closed", "held", false, true},
      {"the first transition listed wins; a bool is not consumed",
       [](Animator* a) {
         a->SetBool("held", true);
         a->SetFloat("speed", 0.8f);
         // Written last, yet it wins: what counts is the order of the transitions in the
         // controller, not the order of the writes.
         a->SetTrigger("open");
       },
       "opening", "none", false, true},
      {"a reset trigger fires nothing",
       [](Animator* a) {
         a->SetTrigger("open");
         a->ResetTrigger("open");
       },
       "closed", "none", false, false},
  };
  for (const Case& c : cases) {
    Animator* a = MakeAnimator(kDoor);
    c.write(a);
    a->Advance(0.1f);
    EXPECT_EQ(Current(a), c.current) << c.what;
    EXPECT_EQ(Next(a), c.next) << c.what;
    // A transition with no duration is over within the update, so the animator counts as in
    // transition only in the row that blends.
    EXPECT_EQ(a->IsInTransition(0), c.next != "none") << c.what;
    EXPECT_EQ(a->IsTriggerSet("open"), c.openStillSet) << c.what;
    EXPECT_EQ(a->GetBool("held"), c.heldAfter) << c.what;
    Object::DestroyImmediate(go);
  }
  EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error), 0u);
}

TEST_F(AnimatorStateTest, ATriggerNoTransitionTakesStaysSetUntilOneDoes) {
  Animator* a = MakeAnimator(kDoor);
  a->Play("open");
  a->SetTrigger("open");  // "open" has no transition on it
  // Kept below 0.5 on purpose. "held" is false, so the exit transition of "open" would fire at
  // half its loop and take the state away.
  a->Advance(0.2f);
  EXPECT_EQ(Current(a), "open");
  EXPECT_TRUE(a->IsTriggerSet("open"));
  // The waiting trigger is one that "closed" does react to, so even a very short update takes the
  // transition and consumes it.
  a->Play("closed");
  a->Advance(0.01f);
  EXPECT_EQ(Current(a), "opening");
  EXPECT_FALSE(a->IsTriggerSet("open"));
}

TEST_F(AnimatorStateTest, ExitTimesFireWhenTheNormalisedTimePassesThem) {
  Animator* a = MakeAnimator(kDoor);
  a->Play("opening");  // 2 s, exit time 1 to "open"
  // 1.9 s of a 2 s clip is 0.95, just short of the exit time.
  a->Advance(1.9f);
  EXPECT_EQ(Current(a), "opening");
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.95f, 1e-5f);
  // Reaches 2.1 s. The 0.1 s beyond the exit point isn't handed on to the destination, which is
  // why its time below is exactly 0.
  a->Advance(0.2f);
  EXPECT_EQ(Current(a), "open");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << "the destination starts at its start";

  // "open" loops with exit time 0.5 and the condition "held is false": checked as each loop
  // passes its half, so a condition that holds only between those points never lets it fire.
  a->SetBool("held", true);
  // From 0 to 0.75 the loop passes 0.5, but the condition is false at that moment and the chance
  // is gone until the next loop.
  a->Advance(0.75f);
  EXPECT_EQ(Current(a), "open") << "held at the first half";
  a->SetBool("held", false);
  a->Advance(0.5f);  // 0.75 -> 1.25: no half passed
  EXPECT_EQ(Current(a), "open");
  a->Advance(0.3f);  // 1.25 -> 1.55: the second loop's half
  EXPECT_EQ(Current(a), "closed");
}

TEST_F(AnimatorStateTest, AnyStateTransitionsComeFirstAndMayRefuseToReenterTheirState) {
  Animator* a = MakeAnimator(kDoor);
  a->SetTrigger("open");
  a->SetTrigger("hit");
  // Both triggers have a transition ready, but only one is taken in the update, so "open" stays
  // set for later.
  a->Advance(0.1f);
  EXPECT_EQ(Current(a), "stagger") << "any state before the state's own";
  EXPECT_TRUE(a->IsTriggerSet("open"));
  EXPECT_FALSE(a->IsTriggerSet("hit"));
  // Fired while already in "stagger", whose transition has canTransitionToSelf false. The earlier
  // update ended on entering at 0, so this one brings the 1 s clip to 0.1.
  a->SetTrigger("hit");
  a->Advance(0.1f);
  EXPECT_EQ(Current(a), "stagger");
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-5f) << "not started again";
  EXPECT_TRUE(a->IsTriggerSet("hit")) << "a transition that may not fire consumes nothing";
}

// The base layer names no default state, and the tests expect it to start in A, the first one
// listed. "Upper" names "walk", which isn't its first. B runs a 2 s clip at speed 2, so its
// normalised time grows by 1 per second, like A's. "idle" has no clip at all.
constexpr const char* kWalker = R"(
type: AnimatorController
fields:
  layers:
    - name: Base Layer
      states:
        - name: A
          clip: {name: a, length: 1, loop: true}
        - name: B
          tag: moving
          speed: 2
          clip: {name: b, length: 2, loop: true}
        - name: C
          clip: {name: c, length: 4}
    - name: Upper
      defaultState: walk
      states:
        - {name: idle}
        - {name: walk, clip: {name: walk, length: 0.5, loop: true}}
)";

// CrossFade measures its duration in lengths of the current state and its offset in lengths of the
// destination; CrossFadeInFixedTime takes both in seconds. An offset of 1 s into B's 2 s clip is
// therefore 0.5, the same unit in which CrossFade is given 0.25.
TEST_F(AnimatorStateTest, CrossFadeBlendsAndTheStateInfoFollows) {
  struct Expect {
    std::string current;
    float currentTime;
    std::string next;
    float nextTime;
    // Share of the blend that has passed, from 0 to 1; it is 0 again when no blend is running.
    float progress;
  };
  struct Case {
    const char* what;
    std::function<void(Animator*)> run;
    Expect expect;
  };
  // Every case starts in A (1 s) at normalised time 0.5.
  const Case cases[] = {
      {"a blend of a quarter of A's length",
       [](Animator* a) { a->CrossFade("B", 0.25f); },
       {"A", 0.5f, "B", 0.0f, 0.0f}},
      {"part way: both states run, B twice as fast",
       [](Animator* a) {
         // A lasts 1 s, so the blend lasts 0.25 s. After 0.1 s A has gone from 0.5 to 0.6, B has
         // reached 0.1 * 2 / 2 = 0.1, and the progress is 0.1 / 0.25 = 0.4.
         a->CrossFade("B", 0.25f);
         a->Advance(0.1f);
       },
       {"A", 0.6f, "B", 0.1f, 0.4f}},
      {"done: B plays on alone",
       [](Animator* a) {
         // The updates add up to 0.3 s, past the 0.25 s of the blend. B keeps the whole 0.3 it has
         // played since the blend began, including the time after A dropped out.
         a->CrossFade("B", 0.25f);
         a->Advance(0.1f);
         a->Advance(0.2f);
       },
       {"B", 0.3f, "none", 0.0f, 0.0f}},
      {"an offset in B's normalised time",
       [](Animator* a) { a->CrossFade("B", 0.5f, 0, 0.25f); },
       {"A", 0.5f, "B", 0.25f, 0.0f}},
      {"in fixed time, offset in seconds",
       [](Animator* a) { a->CrossFadeInFixedTime("B", 0.5f, 0, 1.0f); },
       {"A", 0.5f, "B", 0.5f, 0.0f}},
      {"no duration: at once", [](Animator* a) { a->CrossFade("C", 0.0f, 0, 0.5f); }, {"C", 0.5f, "none", 0.0f, 0.0f}},
      {"a second blend cuts the first short at its destination",
       [](Animator* a) {
         // The first blend lasts 1 s, and B is at 0.25 when the second one starts. B then becomes
         // the current state at once and A is dropped. After 0.5 s more B is at 0.75, C at 0.5 / 4
         // = 0.125, and the new blend of 1 s is at 0.5.
         a->CrossFade("B", 1.0f);
         a->Advance(0.25f);
         a->CrossFade("C", 0.5f);  // half of B's 2 s
         a->Advance(0.5f);
       },
       {"B", 0.75f, "C", 0.125f, 0.5f}},
      {"by the full path", [](Animator* a) { a->CrossFade("Base Layer.C", 0.25f); }, {"A", 0.5f, "C", 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    Animator* a = MakeAnimator(kWalker);
    a->Play("A", 0, 0.5f);
    c.run(a);
    EXPECT_EQ(Current(a), c.expect.current) << c.what;
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, c.expect.currentTime, 1e-5f) << c.what;
    EXPECT_EQ(Next(a), c.expect.next) << c.what;
    EXPECT_NEAR(a->GetNextAnimatorStateInfo(0).normalizedTime, c.expect.nextTime, 1e-5f) << c.what;
    EXPECT_NEAR(a->GetTransitionProgress(0), c.expect.progress, 1e-5f) << c.what;
    // The calls search the layers for the state, and B and C exist only on the first. The second
    // must neither follow nor restart.
    EXPECT_EQ(Current(a, 1), "walk") << c.what << ": the other layer is left alone";
    Object::DestroyImmediate(go);
  }
  EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

TEST_F(AnimatorStateTest, StateInfoNamesTagsAndLengths) {
  Animator* a = MakeAnimator(kWalker);
  EXPECT_EQ(a->layerCount(), 2);
  EXPECT_EQ(a->GetLayerIndex("Upper"), 1);
  EXPECT_EQ(a->GetLayerName(1), "Upper");
  a->Play("B");
  // The info answers to the short name and to the path with the layer's name in front. A path
  // through another layer is refused, even though the short name matches.
  const AnimatorStateInfo b = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(b.IsName("B"));
  EXPECT_TRUE(b.IsName("Base Layer.B"));
  EXPECT_FALSE(b.IsName("Upper.B"));
  EXPECT_TRUE(b.IsTag("moving"));
  // The clip's own length: the speed of 2 doesn't shorten it to 1, and is reported separately
  // below.
  EXPECT_FLOAT_EQ(b.length, 2.0f);
  EXPECT_TRUE(b.loop);
  EXPECT_FLOAT_EQ(b.speed, 2.0f);
  EXPECT_EQ(b.shortNameHash, Animator::StringToHash("B"));
  EXPECT_EQ(b.fullPathHash, Animator::StringToHash("Base Layer.B"));
  EXPECT_EQ(b.nameHash, b.fullPathHash);
  EXPECT_TRUE(a->HasState(0, Animator::StringToHash("C")));
  EXPECT_FALSE(a->HasState(1, Animator::StringToHash("C")));

  // No layer is given, so the state is looked up on both, and it exists only on "Upper". B goes on
  // playing on the first layer.
  a->Play("idle");  // a state without a clip lasts one second
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(1).length, 1.0f);
  // Without a clip, "idle" counts 2.5 s of its one second. B plays 2.5 * 2 = 5 s of a 2 s clip,
  // which is 2.5 as well.
  a->Advance(2.5f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(1).normalizedTime, 2.5f, 1e-5f) << "counts on past 1";
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f, 1e-5f) << "B: 5 s of 2 s";

  // With no blend running there is no next state. The info comes back with a hash of 0 and matches
  // neither the empty name nor a real one, so callers needn't check for a blend first.
  const AnimatorStateInfo none = a->GetNextAnimatorStateInfo(0);
  EXPECT_EQ(none.fullPathHash, 0);
  EXPECT_FALSE(none.IsName(""));
  EXPECT_FALSE(none.IsName("B"));
}

TEST_F(AnimatorStateTest, PlayJumpsAtOnceAndKeepsTheTimeOfTheStateItAlreadyPlays) {
  Animator* a = MakeAnimator(kWalker);
  a->Advance(0.3f);
  a->Play("A");
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-5f) << "already playing: goes on";
  // An explicit 0 has to be told apart from no time at all: the call above without one left the
  // state at 0.3.
  a->Play("A", 0, 0.0f);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << "a time given restarts it";
  a->CrossFade("B", 0.5f);
  // A hash works in place of a name, and layer -1 means search the layers, as it does when the
  // argument is left out.
  a->Play(Animator::StringToHash("C"), -1, 0.25f);
  EXPECT_EQ(Current(a), "C");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
  EXPECT_FALSE(a->IsInTransition(0)) << "a jump ends the blend";
  a->Play("idle");  // found on the second layer
  EXPECT_EQ(Current(a, 1), "idle");
  EXPECT_EQ(Current(a, 0), "C");
  // Both layers had been moved off their defaults, "C" on one and "idle" on the other, so a reset
  // of only one of them would show.
  a->Rebind();
  EXPECT_EQ(Current(a, 0), "A") << "rebinding starts the layers over";
  EXPECT_EQ(Current(a, 1), "walk");
}

TEST_F(AnimatorStateTest, AnUnknownStateOrLayerIsWarnedAboutAndChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(Animator*)> call;
    // Text the warning has to contain. It names the call that was made and gives the layer as
    // passed, so -1 stands for a call without one. By hash there is no name to quote, so that row
    // checks only the ending.
    const char* warning;
  };
  const Case cases[] = {
      {"Play", [](Animator* a) { a->Play("Z"); }, "Play(\"Z\", layer -1): no such state"},
      {"Play on a layer without it", [](Animator* a) { a->Play("idle", 0); }, "Play(\"idle\", layer 0): no such state"},
      {"Play on no layer", [](Animator* a) { a->Play("A", 7); }, "Play(\"A\", layer 7): no such state"},
      {"Play by hash", [](Animator* a) { a->Play(Animator::StringToHash("Z")); }, "no such state"},
      {"CrossFade", [](Animator* a) { a->CrossFade("Z", 0.1f); }, "CrossFade(\"Z\", layer -1): no such state"},
      {"CrossFadeInFixedTime", [](Animator* a) { a->CrossFadeInFixedTime("Upper.A", 0.1f); },
       "CrossFadeInFixedTime(\"Upper.A\", layer -1): no such state"},
  };
  for (const Case& c : cases) {
    // Cleared on each pass, so a row can't pass on the warning of the row before it.
    log.Clear();
    Animator* a = MakeAnimator(kWalker);
    // Starting at 0.5 and not at 0 makes a failed call that restarted the state visible.
    a->Play("A", 0, 0.5f);
    c.call(a);
    EXPECT_TRUE(log.Contains(LogType::Warning, c.warning)) << c.what;
    EXPECT_TRUE(log.Contains(LogType::Warning, "Animator on 'door'")) << c.what;
    EXPECT_EQ(Current(a), "A") << c.what;
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f) << c.what;
    EXPECT_FALSE(a->IsInTransition(0)) << c.what;
    Object::DestroyImmediate(go);
  }
}

// The arguments tell the events of one clip apart in the marks. "once" has an event at its very
// end and "wrap" one at its very start, the two edges of a loop, and "idle" has one at 0.25 to
// show when a jump there begins to play.
constexpr const char* kMarks = R"(
type: AnimatorController
fields:
  layers:
    - name: Base Layer
      states:
        - name: once
          clip:
            name: once
            length: 1
            events:   # out of order on purpose: they fire in time order
              - {time: 1, function: Mark, argument: 3}
              - {time: 0, function: Mark, argument: 1}
              - {time: 0.5, function: Mark, argument: 2}
        - name: loop
          clip:
            name: loop
            length: 1
            loop: true
            events:
              - {time: 0.1, function: Mark, argument: 1}
              - {time: 0.9, function: Mark, argument: 9}
        - name: wrap
          clip:
            name: wrap
            length: 1
            loop: true
            events: [{time: 0, function: Mark, argument: 0}]
        - name: jump
          clip:
            name: jump
            length: 1
            events:
              - {time: 0.2, function: JumpToIdle, argument: 1}
              - {time: 0.3, function: Mark, argument: 2}
        - name: idle
          clip: {name: idle, length: 1, events: [{time: 0.25, function: Mark, argument: 7}]}
)";

// An event at time 0 fires in the first update of its state; after that an update fires what lies
// beyond its starting time, up to and including its end. With steps of 0.5, "wrap" reaches 1.0 in
// update 1 and fires there, so update 2, which starts at 1.0, doesn't fire it again; update 3
// reaches 2.0 and does.
TEST_F(AnimatorStateTest, ClipEventsFireOnceAsTheirTimeIsPassedAndOnEveryLoop) {
  struct Case {
    const char* what;
    const char* state;
    // The lengths of the updates in seconds. Quarters and halves are exact in floating point, so
    // the sums land precisely on the ends of the clips, where the edge cases are.
    std::vector<float> steps;
    std::vector<std::string> marks;  // "<step>:<argument>"
  };
  const Case cases[] = {
      {"the start fires in the first update, the end once it is reached",
       "once",
       {0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
       {"0:1", "1:2", "3:3"}},
      {"one long update fires all, in time order", "once", {5.0f}, {"0:1", "0:2", "0:3"}},
      {"a looping clip fires on every loop", "loop", {0.5f, 0.5f, 0.5f, 0.5f}, {"0:1", "1:9", "2:1", "3:9"}},
      {"several loops in one update", "loop", {2.0f}, {"0:1", "0:9", "0:1", "0:9"}},
      {"an event at the start of a loop fires at each wrap, once",
       "wrap",
       {0.5f, 0.5f, 0.5f, 0.5f},
       {"0:0", "1:0", "3:0"}},
      {"no time passing fires only the start", "wrap", {0.0f, 0.0f}, {"0:0"}},
      {"a handler that jumps the layer ends the events of that update", "jump", {0.5f, 0.5f}, {"0:1", "1:7"}},
  };
  for (const Case& c : cases) {
    Animator* a = MakeAnimator(kMarks);
    a->Play(c.state);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      // Must come before Advance, since the handlers read it while the update runs. In the "jump"
      // row the event at 0.2 moves to "idle", and the one at 0.3 is dropped. The 0.3 s left over
      // isn't given to "idle" either, or its event at 0.25 would be marked 0:7; it comes in the
      // next update as 1:7.
      marks->step = static_cast<int>(i);
      a->Advance(c.steps[i]);
    }
    EXPECT_EQ(marks->marks, c.marks) << c.what;
    Object::DestroyImmediate(go);
  }
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(AnimatorStateTest, EventsOfBothStatesFireDuringABlendAndNoneWhileSwitchedOff) {
  Animator* a = MakeAnimator(kMarks);
  a->Play("loop", 0, 0.5f);
  // The blend is longer than the update, so both states are still running when the marks are
  // compared. The current state's events come before the next state's.
  a->CrossFadeInFixedTime("idle", 1.0f);
  a->Advance(0.45f);  // loop 0.5 -> 0.95 (9), idle 0 -> 0.45 (7)
  EXPECT_EQ(marks->marks, (std::vector<std::string>{"0:9", "0:7"}));

  marks->marks.clear();
  // The second that follows passes the events at 0.1 and 0.9. Switching the flag on again doesn't
  // deliver them late.
  a->SetFireEvents(false);
  a->Play("loop", 0, 0.0f);
  a->Advance(1.0f);
  a->SetFireEvents(true);
  // Advance is called directly on the disabled animator here, without the engine step, and must
  // still fire nothing.
  a->SetEnabled(false);
  a->SetKeepAnimatorStateOnDisable(true);
  a->Advance(1.0f);
  EXPECT_TRUE(marks->marks.empty());
}

TEST_F(AnimatorStateTest, TheEngineStepAdvancesStatesOnGameTime) {
  Animator* a = MakeAnimator(kWalker);
  // In its normal mode the animator moves on scaled time, so ten frames add nothing at all.
  Time::SetTimeScale(0.0f);
  StepFrames(10);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << "game time stands still";
  a->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  // 36 frames at 72 Hz are 0.5 s, half of A's 1 s clip. The tolerance is wider than for a single
  // Advance because the time is summed frame by frame.
  StepFrames(36);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f) << "unscaled: 36 frames at 72 Hz";
  // The scale has to be back at 1 before the normal mode is tested, or the next 36 frames would
  // add nothing. At speed 2 they add 1.0 to the 0.5 already there.
  Time::SetTimeScale(1.0f);
  a->SetUpdateMode(AnimatorUpdateMode::Normal);
  a->SetSpeed(2.0f);
  StepFrames(36);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-4f) << "at twice the speed";

  // Disabled, the animator stands still; enabled again it starts over at its default states,
  // unless it keeps them.
  a->SetEnabled(false);
  StepFrames(36);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-4f);
  // The time could still be read while the animator was disabled, so it is enabling that starts
  // the layers over, not disabling.
  a->SetEnabled(true);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  // B isn't the default state, so finding it again after the switch off and on proves that the
  // state was kept.
  a->Play("B");
  a->SetKeepAnimatorStateOnDisable(true);
  a->SetEnabled(false);
  a->SetEnabled(true);
  EXPECT_EQ(Current(a), "B");
}

TEST_F(AnimatorStateTest, AnAuthoredAnimatorTakesItsControllersParameters) {
  // The same controller as in the tests above, this time reached through a reference in the
  // scene's text and not through SetRuntimeAnimatorController.
  AddAsset("door", kDoor);
  AddScene("yard", R"(
objects:
  - id: 1
    name: Door
    components:
      - type: StateMarks
      - type: Animator
        fields:
          runtimeAnimatorController: {asset: door}
          parameters: [{name: speed, type: 1, defaultFloat: 0.75}, {name: extra, type: 4}]
)");
  Scene* yard = Load("yard");
  ASSERT_NE(yard, nullptr);
  auto* a = Find(yard, "Door")->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(log.Count(LogType::Error), 0u);
  // The controller declares open, held, speed and hit, and the component declares speed and extra.
  // "speed" is in both and counts once, so there are 5 and not 6.
  EXPECT_EQ(a->parameterCount(), 5) << "the component's two, and the controller's other three";
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.75f) << "the component's own default";
  EXPECT_EQ(Current(a), "closed");
  // The component doesn't declare "open". The trigger works only because the controller's
  // parameters were added, kinds included, when the scene was loaded.
  a->SetTrigger("open");
  StepFrame();
  EXPECT_EQ(Current(a), "opening");
  EXPECT_FALSE(a->IsTriggerSet("open"));
}

}  // namespace
}  // namespace engine
