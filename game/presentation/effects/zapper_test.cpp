// The zapper's arc: its ends, how long it lasts and what ends it early, the attach points in
// turn, the faded ends of its colour, and an arc without duration.
#include "game/presentation/effects/zapper.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/render/line_renderer.h"
#include "game/core/pools/pool_test_support.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Vector3;

// MakeZapper stores the newest zapper's renderer in `line`, so tests that loop over cases check
// the arc of the current case.
class ZapperTest : public aerie::testing::WorldTest {
 protected:
  // A zapper at the origin with an arc line and, optionally, attach points at x = 1, 2, ...
  Zapper* MakeZapper(float duration, int attachCount = 0) {
    auto* go = MakeObject("drone");
    line = go->AddComponent<engine::LineRenderer>();
    auto* z = go->AddComponent<Zapper>();
    z->lineRenderer = line;
    z->duration = duration;
    for (int i = 0; i < attachCount; ++i) {
      auto* point = MakeObject("muzzle", go);
      point->transform()->SetPosition(Vector3(static_cast<float>(i + 1), 0, 0));
      z->attachPoints.emplace_back(point->transform());
    }
    // Called by hand after the fields are set, because Awake gives up without a line renderer and
    // reads the attach points only once.
    z->Awake();
    return z;
  }
  engine::Transform* MakeTarget(const Vector3& at) {
    auto* t = MakeObject("target")->transform();
    t->SetPosition(at);
    return t;
  }
  engine::LineRenderer* line = nullptr;
};

// The target moves in mid-arc to show that the ends are read again on each frame.
TEST_F(ZapperTest, ArcRunsFromAttachToTargetUntilItsTimeIsUp) {
  Zapper* z = MakeZapper(0.5f);
  EXPECT_FALSE(line->enabled());
  engine::Transform* target = MakeTarget(Vector3(0, 0, 6));
  z->Zap(target);
  ASSERT_TRUE(line->enabled());
  // Two points per unit over 6 units, plus the starting point, make 13; at 3 units the same sum
  // gives 7.
  EXPECT_EQ(line->positionCount(), 13);
  EXPECT_EQ(line->GetPosition(0), Vector3(0, 0, 0));
  EXPECT_LT(Vector3::Distance(line->GetPosition(12), Vector3(0, 0, 6)), 1e-4f);
  StepSeconds(0.3f);
  target->SetPosition(Vector3(0, 0, 3));
  StepFrame();
  EXPECT_TRUE(line->enabled());
  EXPECT_EQ(line->positionCount(), 7);
  // Together with the first 0.3 s this passes the duration of 0.5 s.
  StepSeconds(0.3f);
  EXPECT_FALSE(line->enabled());
  EXPECT_FALSE(z->isZapping());
}

// The arc lasts 5 s and each case steps only two frames, so a stop can come only from a vanished
// end and not from the clock.
TEST_F(ZapperTest, VanishedEndpointsStopTheArcButThePlayerNeverVanishes) {
  struct Case {
    const char* what;
    bool atPlayer;
    bool hideTarget;
    bool hideAttach;
    bool stops;
  };
  const Case cases[] = {
      {"target deactivated", false, true, false, true},
      {"attach point deactivated", false, false, true, true},
      {"player without a rig", true, false, false, false},
      {"nothing changes", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Zapper* z = MakeZapper(5.0f, 1);
    engine::Transform* target = MakeTarget(Vector3(0, 0, 4));
    z->Zap(c.atPlayer ? nullptr : target);
    StepFrame();
    // Makes sure that the arc was alive before an end is hidden; otherwise a zap that never
    // started would pass the stopping cases.
    ASSERT_TRUE(z->isZapping());
    if (c.hideTarget) target->gameObject()->SetActive(false);
    if (c.hideAttach) z->attachPoints[0]->gameObject()->SetActive(false);
    StepFrame();
    EXPECT_EQ(z->isZapping(), !c.stops);
    EXPECT_EQ(line->enabled(), !c.stops);
    z->Stop();
  }
}

// Zaps follow each other at 0.3 s on an arc of 0.5 s. Without a restart the clock would run out at
// 0.6 s, during the second round.
TEST_F(ZapperTest, AttachPointsAreUsedInTurnAndARezapRestartsTheClock) {
  Zapper* z = MakeZapper(0.5f, 2);
  engine::Transform* target = MakeTarget(Vector3(0, 0, 4));
  // The third start is back at x = 1 because the index wraps after two points.
  const float starts[] = {1, 2, 1};
  for (float x : starts) {
    z->Zap(target);
    EXPECT_EQ(line->GetPosition(0), Vector3(x, 0, 0));
    StepSeconds(0.3f);
    EXPECT_TRUE(z->isZapping());
  }
  // The last zap is now 0.6 s old, so with no further restart the arc has ended.
  StepSeconds(0.3f);
  EXPECT_FALSE(z->isZapping());
}

// The first case computes 0.1 / 2 * 0.9 = 0.045. The other two share one result, about 0.429,
// because lengths below 0.21 are raised to 0.21 before the division.
TEST_F(ZapperTest, ColourFadesOverTheLastTenthOfAUnitAtEachEnd) {
  struct Case {
    float length;
    float fadeEnd;  // time of the first opaque alpha key
  };
  const Case cases[] = {{2.0f, 0.045f}, {0.21f, 0.1f / 0.21f * 0.9f}, {0.05f, 0.1f / 0.21f * 0.9f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Zapper* z = MakeZapper(1.0f);
    // An alpha of 0.8 rather than 1 shows that the inner keys take the colour's own alpha instead
    // of full opacity.
    z->colorOverDuration.SetKeys({{engine::Color(1, 0.5f, 0, 1), 0}}, {{0.8f, 0}});
    z->Zap(MakeTarget(Vector3(0, c.length, 0)));
    const auto& keys = line->colorGradient().alphaKeys();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_FLOAT_EQ(keys[0].alpha, 0.0f);
    EXPECT_NEAR(keys[1].time, c.fadeEnd, 1e-5f);
    EXPECT_FLOAT_EQ(keys[1].alpha, 0.8f);
    EXPECT_NEAR(keys[2].time, 1.0f - c.fadeEnd, 1e-5f);
    EXPECT_FLOAT_EQ(keys[2].alpha, 0.8f);
    EXPECT_FLOAT_EQ(keys[3].time, 1.0f);
    // The colour key carries the evaluated alpha too, although the fade itself comes from the
    // alpha keys.
    EXPECT_EQ(line->colorGradient().colorKeys()[0].color, engine::Color(1, 0.5f, 0, 0.8f));
    z->Stop();
  }
}

// Zero and a negative duration take the same path: the draw inside Zap ignores the clock, and the
// first updater pass finds it finished.
TEST_F(ZapperTest, ArcWithoutDurationIsLoggedDrawnOnceAndEndsOnTheNextFrame) {
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    // Cleared for each duration, so the second round cannot pass on the message logged by the
    // first.
    log.Clear();
    Zapper* z = MakeZapper(duration);
    z->Zap(MakeTarget(Vector3(0, 0, 3)));
    EXPECT_TRUE(LoggedError("must be above 0"));
    EXPECT_TRUE(line->enabled());
    EXPECT_FLOAT_EQ(z->ElapsedFraction(), 1.0f);
    StepFrame();
    EXPECT_FALSE(line->enabled());
  }
}

// One second on a duration of 0.5 s gives a fraction near 2. The arc has stopped by then, but its
// timer can still be read, and the bound of 1.5 leaves room for frame steps.
TEST_F(ZapperTest, ElapsedFractionRunsPastOneUnclamped) {
  Zapper* z = MakeZapper(0.5f);
  z->Zap(MakeTarget(Vector3(0, 0, 3)));
  StepSeconds(1.0f);
  EXPECT_GT(z->ElapsedFraction(), 1.5f);
}

// Effects that live 2 s on an arc of 5 s: they go back to their pool and the arc runs on.
class ZapperPoolTest : public pool_test::PoolTest {};

// One template serves both ends, so the two instances must be tracked and released separately.
TEST_F(ZapperPoolTest, EffectsReturnToTheirPoolWhileTheArcRunsOn) {
  MakePools({Entry(Template("Ember"), 2)});
  auto* go = MakeObject("drone");
  auto* line = go->AddComponent<engine::LineRenderer>();
  auto* z = go->AddComponent<Zapper>();
  z->lineRenderer = line;
  z->duration = 5.0f;
  z->castEffectPrefab = Template("Ember");
  z->impactEffectPrefab = Template("Ember");
  z->Awake();
  auto* target = MakeObject("target")->transform();
  target->SetPosition(Vector3(0, 0, 4));
  z->Zap(target);
  // Kept in a local because the zapper clears its own reference once the effect returns.
  PooledPrefab* cast = z->castEffectInstance.Get();
  ASSERT_NE(cast, nullptr);
  ASSERT_NE(z->impactEffectInstance.Get(), nullptr);
  StepFrame();
  EXPECT_EQ(z->impactEffectInstance->transform()->position(), Vector3(0, 0, 4));
  // Past the effects' 2 s but well short of the arc's 5 s.
  StepSeconds(2.5f);
  EXPECT_TRUE(cast->IsInPool);
  EXPECT_EQ(z->castEffectInstance.Get(), nullptr);
  EXPECT_EQ(z->impactEffectInstance.Get(), nullptr);
  EXPECT_TRUE(z->isZapping());
  // Brings the total beyond 5.5 s, so now the arc's own clock has ended it.
  StepSeconds(3.0f);
  EXPECT_FALSE(z->isZapping());
}

}  // namespace
}  // namespace game
