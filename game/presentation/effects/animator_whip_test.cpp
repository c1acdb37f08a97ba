// The animated whip: a throw at a plain post strikes, waits and retracts by itself; a throw
// at a whip target hooks it, follows it and lets go only when pulled; throws at missing slots
// and second pulls do nothing.
#include "game/presentation/effects/animator_whip.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/game_object.h"
#include "engine/render/line_renderer.h"
#include "game/core/timers/game_clock.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;

// Records the calls the whip makes on a hooked target, so the tests can check their number and
// arguments.
class HookTarget : public engine::Behaviour, public IWhipTarget {
  AERIE_COMPONENT(HookTarget, engine::Behaviour)
 public:
  Vector3 position() const override { return transform()->position(); }
  void DoImpact(PlayerToolWhip* whip) override {
    ++impacts;
    impactWhip = whip;
  }
  void DoWhipPull(PlayerToolWhip::WhipPullDirection kind, const Vector3& direction) override {
    pulls.push_back({kind, direction});
  }
  struct Pull {
    PlayerToolWhip::WhipPullDirection kind;
    Vector3 direction;
  };
  int impacts = 0;
  // Starts at a non-null marker that is never dereferenced, so finding null later proves that
  // DoImpact ran and was given null.
  PlayerToolWhip* impactWhip = reinterpret_cast<PlayerToolWhip*>(1);
  std::vector<Pull> pulls;
};

class AnimatorWhipTest : public aerie::testing::WorldTest {
 protected:
  // Slot 0 is a plain post 6 units from the handle, slot 1 is left empty, and slot 2 is a hook 3
  // units away.
  void SetUp() override {
    auto* go = MakeObject("scarecrow");
    whip = go->AddComponent<AnimatorWhip>();
    parent = MakeObject("whip", go);
    handle = MakeObject("handle", parent)->transform();
    handle->SetPosition(Vector3(0, 1, 0));
    auto* ropeObject = MakeObject("rope", parent);
    ropeObject->AddComponent<engine::LineRenderer>();
    rope = ropeObject->AddComponent<WhipRope>();
    post = MakeObject("post")->transform();
    post->SetPosition(Vector3(0, 1, 6));
    hook = MakeObject("hook")->AddComponent<HookTarget>();
    hook->transform()->SetPosition(Vector3(3, 1, 0));
    whip->whipParent = parent;
    whip->whipHandle = handle;
    whip->whipRope = rope;
    whip->targets = {engine::Ref<engine::Transform>(post), engine::Ref<engine::Transform>(), hook->transform()};
    // Called once the references are set, because HideWhip skips empty ones and would leave the
    // rope and its parent showing.
    whip->Awake();
  }
  // Frames until the whip's object shows the rope hidden again, or the time limit.
  float SecondsUntil(bool (*done)(AnimatorWhip*), float limit) {
    // Measures in level time and steps whole frames, so results can overshoot by a frame. If the
    // condition never comes true, the result is about the limit, which fails the callers' narrow
    // range checks.
    const float start = clock::LevelTime();
    while (!done(whip) && clock::LevelTime() - start < limit) StepFrame();
    return clock::LevelTime() - start;
  }
  AnimatorWhip* whip = nullptr;
  engine::GameObject* parent = nullptr;
  engine::Transform* handle = nullptr;
  WhipRope* rope = nullptr;
  engine::Transform* post = nullptr;
  HookTarget* hook = nullptr;
};

TEST_F(AnimatorWhipTest, StartsHiddenAndIdle) {
  EXPECT_FALSE(whip->enabled());
  EXPECT_FALSE(parent->activeSelf());
  // No audio transform was wired, so Awake falls back to the whip's own.
  EXPECT_EQ(whip->audioPositionTransform.Get(), whip->transform());
}

TEST_F(AnimatorWhipTest, ThrowAtAPostStrikesWaitsAndRetractsByItself) {
  whip->ShowWhip();
  whip->DoWhip(0);
  EXPECT_TRUE(whip->enabled());
  EXPECT_TRUE(rope->gameObject()->activeSelf());
  EXPECT_TRUE(whip->doAutoRetract);
  const float flight = SecondsUntil([](AnimatorWhip* w) { return !w->doWhipProj; }, 1.0f);
  // 6 units at 60 units per second take 0.1 s; the tolerance allows for whole frames.
  EXPECT_NEAR(flight, 6.0f / 60.0f, 0.05f);
  EXPECT_EQ(whip->whipProjPos, post->position());
  // The rope runs from the flying end to the handle.
  EXPECT_EQ(rope->_startPos, post->position());
  EXPECT_EQ(rope->_targetPos, handle->position());
  const float wait = SecondsUntil([](AnimatorWhip* w) { return w->doWhipProjRetract; }, 1.0f);
  // Timed from the landing, as the previous call returned in the frame the flight ended.
  EXPECT_NEAR(wait, 0.25f, 0.05f);
  const float back = SecondsUntil([](AnimatorWhip* w) { return !w->doWhip; }, 1.0f);
  EXPECT_NEAR(back, 6.0f / 100.0f, 0.05f);
  EXPECT_FALSE(rope->gameObject()->activeSelf());
  EXPECT_TRUE(parent->activeSelf());  // only the rope goes; HideWhip hides the rest
  whip->HideWhip();
  EXPECT_FALSE(parent->activeSelf());
}

TEST_F(AnimatorWhipTest, HookedTargetIsFollowedUntilPulledAndASecondPullDoesNothing) {
  // Works without ShowWhip because the component sits on the scarecrow, not on the hidden whip
  // object.
  whip->DoWhip(2);
  EXPECT_FALSE(whip->doAutoRetract);
  SecondsUntil([](AnimatorWhip* w) { return !w->doWhipProj; }, 1.0f);
  EXPECT_EQ(hook->impacts, 1);
  EXPECT_EQ(hook->impactWhip, nullptr);
  // One second is four times impactWaitDuration, long enough for an automatic retraction to have
  // shown itself.
  StepSeconds(1.0f);  // no wait timer: it stays hooked
  EXPECT_TRUE(whip->doWhip);
  EXPECT_FALSE(whip->doWhipProjRetract);
  // Moving the hook after the landing checks that the held end is copied from the target every
  // frame.
  hook->transform()->SetPosition(Vector3(0, 5, 0));
  StepFrame();
  EXPECT_EQ(whip->whipProjPos, Vector3(0, 5, 0));
  whip->PullWhip();
  // The first call set doWhipProjRetract, so this one returns before reaching the target and only
  // one pull is recorded.
  whip->PullWhip();
  ASSERT_EQ(hook->pulls.size(), 1u);
  EXPECT_EQ(hook->pulls[0].kind, PlayerToolWhip::WhipPullDirection::Back);
  // Handle (0, 1, 0) minus hook (0, 5, 0) is (0, -4, 0), which normalizes to straight down.
  EXPECT_LT(Vector3::Distance(hook->pulls[0].direction, Vector3(0, -1, 0)), 1e-5f);
  SecondsUntil([](AnimatorWhip* w) { return !w->doWhip; }, 1.0f);
  EXPECT_FALSE(whip->doWhip);
  // Retraction must not strike the target again on the way back.
  EXPECT_EQ(hook->impacts, 1);
}

TEST_F(AnimatorWhipTest, ThrowsWithoutATargetOrRopeDoNothing) {
  struct Case {
    const char* what;
    int attach;
    bool dropRope;
  };
  // There are three slots, so index 3 is the first past the end. The rope case uses the valid slot
  // 0, leaving the missing rope as the only reason to refuse, and comes last because the rope
  // stays unset after it.
  const Case cases[] = {
      {"empty slot", 1, false}, {"past the end", 3, false}, {"negative", -1, false}, {"no rope", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.dropRope) whip->whipRope = nullptr;
    whip->DoWhip(c.attach);
    EXPECT_FALSE(whip->enabled());
    EXPECT_FALSE(whip->doWhip);
    EXPECT_FALSE(rope->gameObject()->activeSelf());
  }
  whip->whipRope = rope;
  // With the rope restored, only the doWhip guard can stop this pull.
  whip->PullWhip();  // not out: nothing to pull
  EXPECT_FALSE(whip->doWhipProjRetract);
}

}  // namespace
}  // namespace game
