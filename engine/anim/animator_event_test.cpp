// Animation events raised through the animator reach the handlers its object's components
// registered by name.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

// What the handlers received, in call order: "Type.function(argument)".
std::vector<std::string>& Calls() {
  // A function-local static keeps one list for the whole test program, so the handlers of both
  // component types write to the same place and their relative order shows. It also outlives each
  // test, which is why SetUp empties it.
  static std::vector<std::string> calls;
  return calls;
}

// The numeric values matter: an int event is turned into this type, and PlayShuffle writes the
// number back out, so 1 arrives as Right and is recorded as "1".
enum class Foot { Left = 0, Right = 1 };

class EventFeet : public Behaviour {
  AERIE_COMPONENT(EventFeet, Behaviour)
 public:
  static void Describe(TypeBuilder<EventFeet>& t) {
    t.Event("PlayFootstep", &EventFeet::PlayFootstep);
    t.Event("PlayRunFootstep", &EventFeet::PlayRunFootstep);
    t.Event("PlayShuffle", &EventFeet::PlayShuffle);
    t.Event("PlaySound", &EventFeet::PlaySound);
    t.Event("DamagePlayer", &EventFeet::DamagePlayer);
    // Registered through Method rather than Event, yet the table below expects FireEvent to find
    // it by name, since it takes no parameter.
    t.Method("Blink", &EventFeet::Blink);
  }
  void PlayFootstep(int foot) { Calls().push_back("EventFeet.PlayFootstep(" + std::to_string(foot) + ")"); }
  void PlayRunFootstep(int foot) { Calls().push_back("EventFeet.PlayRunFootstep(" + std::to_string(foot) + ")"); }
  void PlayShuffle(Foot foot) {
    Calls().push_back("EventFeet.PlayShuffle(" + std::to_string(static_cast<int>(foot)) + ")");
  }
  // A string_view here and a const std::string& in EventVoice: both count as handlers that take a
  // string, so one "PlaySound" event reaches the two of them.
  void PlaySound(std::string_view group) { Calls().push_back("EventFeet.PlaySound(" + std::string(group) + ")"); }
  void DamagePlayer(float amount) { Calls().push_back(fmt::format("EventFeet.DamagePlayer({})", amount)); }
  void Blink() { Calls().push_back("EventFeet.Blink()"); }
};

// A second listener on the same object: one handler shares a name, one takes another kind.
class EventVoice : public Behaviour {
  AERIE_COMPONENT(EventVoice, Behaviour)
 public:
  static void Describe(TypeBuilder<EventVoice>& t) {
    t.Event("PlaySound", &EventVoice::PlaySound);
    // Same name as EventFeet's handler but with a string parameter, so no single kind of argument
    // suits both. The mismatch test relies on this.
    t.Event("PlayRunFootstep", &EventVoice::PlayRunFootstep);
    // No event in these tests carries a bool, so firing "Open" with a string must be reported as a
    // mismatch and must not be converted.
    t.Method("Open", &EventVoice::Open);
    t.Event("Fail", &EventVoice::Fail);
  }
  void PlaySound(const std::string& group) { Calls().push_back("EventVoice.PlaySound(" + group + ")"); }
  void PlayRunFootstep(const std::string& name) { Calls().push_back("EventVoice.PlayRunFootstep(" + name + ")"); }
  void Open(bool open) { Calls().push_back(fmt::format("EventVoice.Open({})", open)); }
  void Fail(int) { throw std::runtime_error("the voice broke"); }
};

class AnimatorEventTest : public aerie::testing::WorldTest {
 protected:
  void SetUp() override {
    Calls().clear();
    go = MakeObject("wolf");
    anim = go->AddComponent<Animator>();
    // Feet before voice: handlers run in component order, and the expected lists name EventFeet
    // first because of these two lines.
    go->AddComponent<EventFeet>();
    go->AddComponent<EventVoice>();
  }
  GameObject* go = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorEventTest, EachKindOfArgumentReachesTheHandlersThatTakeIt) {
  struct Case {
    const char* function;
    std::variant<std::string, int, float> argument;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"PlayFootstep", 1, {"EventFeet.PlayFootstep(1)"}},
      {"PlayShuffle", 1, {"EventFeet.PlayShuffle(1)"}},  // an enumeration takes an int
      {"PlaySound", std::string("Howl"), {"EventFeet.PlaySound(Howl)", "EventVoice.PlaySound(Howl)"}},
      {"DamagePlayer", 2.5f, {"EventFeet.DamagePlayer(2.5)"}},
      // A handler without a parameter is called whatever the event carries.
      {"Blink", 7, {"EventFeet.Blink()"}},
      {"Blink", std::string("x"), {"EventFeet.Blink()"}},
      {"NoSuchHandler", 3, {}},
  };
  for (const Case& c : cases) {
    Calls().clear();
    // The generic lambda receives the argument as the type the variant holds, so FireEvent is
    // called with a real string, int or float and not with the variant itself.
    const int called = std::visit([&](const auto& a) { return anim->FireEvent(c.function, a); }, c.argument);
    EXPECT_EQ(Calls(), c.calls) << c.function;
    // FireEvent returns how many handlers it called, so an unknown name gives 0, and does so
    // without logging anything.
    EXPECT_EQ(called, static_cast<int>(c.calls.size())) << c.function;
  }
  // The text after << is evaluated only when the expectation fails, so front() is not reached on
  // an empty log.
  EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().message;
}

TEST_F(AnimatorEventTest, NothingFiresWhileTheFlagIsOffOrTheAnimatorIsNotPlaying) {
  EXPECT_TRUE(anim->fireEvents()) << "on by default";
  struct Case {
    const char* what;
    bool fireEvents;
    bool enabled;
    bool active;
    int called;
  };
  // One animator serves all the rows, so each row sets all three switches. The last row repeats
  // the first to show that the switches leave nothing behind.
  for (const Case& c : {Case{"on", true, true, true, 1}, Case{"flag off", false, true, true, 0},
                        Case{"animator disabled", true, false, true, 0}, Case{"object inactive", true, true, false, 0},
                        Case{"on again", true, true, true, 1}}) {
    Calls().clear();
    anim->SetFireEvents(c.fireEvents);
    anim->SetEnabled(c.enabled);
    go->SetActive(c.active);
    EXPECT_EQ(anim->FireEvent("PlayFootstep", 0), c.called) << c.what;
    EXPECT_EQ(anim->FireEvent("PlaySound", "Howl"), 2 * c.called) << c.what;
    // One call from PlayFootstep and two from PlaySound make 3 when events fire, and 0 when they
    // don't.
    EXPECT_EQ(Calls().size(), static_cast<size_t>(3 * c.called)) << c.what;
  }
}

TEST_F(AnimatorEventTest, AHandlerOfAnotherKindIsLoggedOncePerTypeAndFunctionAndSkipped) {
  // EventVoice.PlayRunFootstep takes a string: an int event skips it and still reaches EventFeet.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(anim->FireEvent("PlayRunFootstep", i), 1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"EventFeet.PlayRunFootstep(0)", "EventFeet.PlayRunFootstep(1)",
                                               "EventFeet.PlayRunFootstep(2)"}));
  // Three mismatched events leave a single error. The return value of 1 each time shows that the
  // skipped handler isn't counted.
  EXPECT_EQ(log.Count(LogType::Error), 1u);
  EXPECT_TRUE(
      LoggedError("Animation event 'PlayRunFootstep' on 'wolf' carries an int, but "
                  "EventVoice.PlayRunFootstep takes a string"));

  // Every other (type, function) pair is reported on its own, once, from any object and
  // whatever kind of argument the later events carry.
  Calls().clear();
  anim->FireEvent("PlayRunFootstep", 1.5f);  // new for EventFeet; EventVoice's is known
  anim->FireEvent("PlaySound", 4);           // new for both
  // The literal has to be taken as a string, although a pointer would also convert to bool; the
  // message expected below says "carries a string".
  anim->FireEvent("Open", "yes");            // a bool handler takes no event argument
  auto* other = MakeObject("fox");
  other->AddComponent<EventVoice>();
  other->AddComponent<Animator>()->FireEvent("PlaySound", 4);  // known
  EXPECT_TRUE(Calls().empty());
  // One error from the loop above, one for EventFeet.PlayRunFootstep, two for PlaySound and one
  // for Open make 5. The fox adds none, because the pair is remembered by type and not by object.
  EXPECT_EQ(log.Count(LogType::Error), 5u);
  EXPECT_TRUE(LoggedError("carries a float, but EventFeet.PlayRunFootstep takes an int"));
  EXPECT_TRUE(LoggedError("EventFeet.PlaySound takes a string"));
  EXPECT_TRUE(LoggedError("EventVoice.PlaySound takes a string"));
  EXPECT_TRUE(LoggedError("carries a string, but EventVoice.Open takes a bool"));
}

TEST_F(AnimatorEventTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  auto* feet = go->GetComponent<EventFeet>();
  // Removing the feet and adding them again moves them behind the voice. The call order then
  // differs from the other tests, which shows that it follows the components and not the order of
  // registration or of type names.
  Object::DestroyImmediate(feet);
  go->AddComponent<EventFeet>();  // after the voice now
  // "Fail" throws in EventVoice; nothing else handles it.
  EXPECT_EQ(anim->FireEvent("Fail", 1), 1);
  EXPECT_TRUE(LoggedException("the voice broke"));
  EXPECT_EQ(anim->FireEvent("PlaySound", "Howl"), 2);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"EventVoice.PlaySound(Howl)", "EventFeet.PlaySound(Howl)"}))
      << "in component order";
}

}  // namespace
}  // namespace engine
