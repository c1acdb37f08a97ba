/*
 * Steps the countdown components through simulated frames and checks when they fire, what the HUD
 * shows, and how retriggering, disabling and pausing affect them. A counting component serves as
 * the target, and a real HUD timer supplies the text. Timers are handed to the tests disabled, so
 * each begins idle. A separate table checks the formatting of the HUD text.
 */
#include "game/core/timers/event_timer.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "game/core/timers/timer_test_world.h"
#include "game/story/conversation/hud_timer.h"

namespace game {
namespace {

using testing::TimerWorldTest;

class Counter : public engine::Behaviour, public IExec {
  AERIE_COMPONENT(Counter, engine::Behaviour)

 public:
  // The event-list test names this method as a string, which is why it is described here.
  static void Describe(engine::TypeBuilder<Counter>& t) { t.Method("Execute", &Counter::Execute); }
  void Execute() override { ++count; }
  int count = 0;
};

class EventTimerTest : public TimerWorldTest {
 protected:
  void SetUp() override {
    TimerWorldTest::SetUp();
    hud = engine::GameObject::Create("hud")->AddComponent<HudTimer>();
    target = engine::GameObject::Create("target")->AddComponent<Counter>();
  }
  template <typename T>
  T* MakeTimer(float duration, bool showInHud) {
    engine::GameObject* go = engine::GameObject::Create("timer");
    T* t = go->template AddComponent<T>();
    t->duration = duration;
    t->showTimerInHud = showInHud;
    // setTimerOnEnable is still false at this point, so neither creating nor disabling the
    // component starts a countdown.
    t->SetEnabled(false);  // authored idle
    return t;
  }
  HudTimer* hud = nullptr;
  Counter* target = nullptr;
};

TEST_F(EventTimerTest, CountsDownShowsWholeSecondsAndFiresOnce) {
  auto* t = MakeTimer<EventTimerExec>(2.5f, true);
  t->execs = {engine::Ref<engine::Object>(target), nullptr, engine::Ref<engine::Object>(hud)};
  t->Execute();
  EXPECT_TRUE(t->enabled());
  EXPECT_TRUE(hud->gameObject()->activeSelf());
  // The full 2.5 s remain here and are rounded down to 2; at 1 s about 1.5 s remain, which shows
  // as 1.
  EXPECT_EQ(hud->text(), "00:02");
  RunUntil(1.0f);
  EXPECT_EQ(hud->text(), "00:01");
  RunUntil(2.6f);
  EXPECT_EQ(target->count, 1) << "empty entries and entries without IExec are skipped";
  EXPECT_FALSE(t->enabled());
  EXPECT_FALSE(t->timer.IsSet());
  EXPECT_FALSE(hud->gameObject()->activeSelf());
  RunUntil(5.0f);
  // After firing, the timer is unset and the component disabled, so later frames cannot fire it
  // again.
  EXPECT_EQ(target->count, 1);
}

TEST_F(EventTimerTest, TriggeringAgainWhileCountingKeepsTheFirstFinishTime) {
  auto* t = MakeTimer<EventTimerExec>(1.0f, false);
  t->execs = {engine::Ref<engine::Object>(target)};
  t->SetTimer();
  // Set at time 0, the timer finishes at 1.0. A restart at 0.5 would move that to about 1.5, and
  // the target would not yet have been executed at 1.05.
  float finish = t->timer.finishTime;
  RunUntil(0.5f);
  t->Execute();
  EXPECT_EQ(t->timer.finishTime, finish);
  RunUntil(1.05f);
  EXPECT_EQ(target->count, 1);
}

TEST_F(EventTimerTest, DisablingWhileCountingClearsItAndHidesTheHud) {
  auto* t = MakeTimer<EventTimerExec>(1.0f, true);
  t->execs = {engine::Ref<engine::Object>(target)};
  t->SetTimer();
  ASSERT_TRUE(hud->gameObject()->activeSelf());
  // Disabling reaches ClearTimer through OnDisable, which unsets the timer and hides the HUD
  // without calling Fire.
  t->SetEnabled(false);
  EXPECT_FALSE(t->timer.IsSet());
  EXPECT_FALSE(hud->gameObject()->activeSelf());
  RunUntil(2.0f);
  EXPECT_EQ(target->count, 0);
}

TEST_F(EventTimerTest, SetTimerOnEnableStartsWhenEnabledAndTheEventListFires) {
  auto* t = MakeTimer<EventTimer>(0.5f, false);
  t->OnTimeComplete.Add(target, "Execute");
  t->setTimerOnEnable = true;
  // Enabling calls OnEnable, which starts the countdown only because the flag was set beforehand.
  t->SetEnabled(true);
  EXPECT_TRUE(t->timer.IsSet());
  RunUntil(0.6f);
  EXPECT_EQ(target->count, 1);
  EXPECT_FALSE(t->enabled());
}

TEST_F(EventTimerTest, TheRealTimeVariantCountsThroughAPause) {
  auto* real = MakeTimer<EventTimerReal>(0.5f, false);
  auto* game = MakeTimer<EventTimerExec>(0.5f, false);
  auto* other = engine::GameObject::Create("other")->AddComponent<Counter>();
  real->execs = {engine::Ref<engine::Object>(target)};
  game->execs = {engine::Ref<engine::Object>(other)};
  real->SetTimer();
  game->SetTimer();
  // A scale of 0 holds level time still, so the game timer never reaches its finish, while ten
  // frames are long enough for 0.5 s of real time.
  engine::Time::SetTimeScale(0.0f);
  Frames(10);
  EXPECT_EQ(target->count, 1);
  EXPECT_EQ(other->count, 0);
}

TEST_F(EventTimerTest, WithoutAHudTimerTheCountdownStillFiresAndTheGapIsLogged) {
  engine::Object::DestroyImmediate(hud->gameObject());
  // The capture has to exist before SetTimer, which already looks for the HUD and logs the error.
  engine::LogCapture capture;
  auto* t = MakeTimer<EventTimerExec>(0.2f, true);
  t->execs = {engine::Ref<engine::Object>(target)};
  t->SetTimer();
  RunUntil(0.3f);
  EXPECT_EQ(target->count, 1);
  EXPECT_TRUE(capture.Contains(engine::LogType::Error, "no HUD timer"));
}

TEST(HudTimerText, MinutesAndSecondsWithTheCapAt99Minutes) {
  // This test does not use the fixture, so it resets the world itself before and after.
  engine::World::Reset();
  auto* hud = engine::GameObject::Create("hud")->AddComponent<HudTimer>();
  struct Case {
    int seconds;
    const char* text;
  };
  // The highest text is 99 * 60 + 59 = 5999 seconds; larger values stay there, and negative ones
  // show as 00:00.
  for (const Case& c : std::vector<Case>{{0, "00:00"},
                                         {59, "00:59"},
                                         {61, "01:01"},
                                         {600, "10:00"},
                                         {5998, "99:58"},
                                         {5999, "99:59"},
                                         {6000, "99:59"},
                                         {100000, "99:59"},
                                         {-3, "00:00"}}) {
    SCOPED_TRACE(c.seconds);
    hud->SetTime(c.seconds);
    EXPECT_EQ(hud->text(), c.text);
  }
  // SetTime changes the text only, so the HUD is still hidden after all the cases.
  EXPECT_FALSE(hud->gameObject()->activeSelf()) << "hidden from its creation";
  engine::World::Reset();
}

}  // namespace
}  // namespace game
