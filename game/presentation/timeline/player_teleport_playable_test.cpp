// The teleport clip: where the rig goes and comes back, how long the player is held still,
// and the bird brought along.
#include "game/presentation/timeline/player_teleport_playable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/player/player_state/player_spawning.h"
#include "game/player/teleport/player_teleport.h"
#include "game/presentation/timeline/timeline_test_support.h"
#include "tests/support/perched_bird.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Start and target differ in every coordinate, so a rig left in the wrong place cannot pass for
// one in the right place.
const Vector3 kStart(1.0f, 2.0f, 3.0f);
const Vector3 kTarget(10.0f, 0.0f, 5.0f);

// How a test ends a clip that plays over [1, 2) of a 5 s timeline.
enum class Ending { ClipEnds, PauseThenStop, Stop, StopThenPlayAgain };

const char* Name(Ending e) {
  switch (e) {
    case Ending::ClipEnds: return "clip ends";
    case Ending::PauseThenStop: return "pause then stop";
    case Ending::Stop: return "stop";
    case Ending::StopThenPlayAgain: return "stop then play again";
  }
  // Reached only by a value outside the four enumerators, since each case above returns.
  return "";
}

// Builds the timeline that these tests share and drives its director to known times. Each test
// changes only the clip settings it is about.
class PlayerTeleportPlayableTest : public testing::TimelineClipTest {
 protected:
  void SetUp() override {
    TimelineClipTest::SetUp();
    // The start faces 30 degrees and the target 90, so a put-back that restored the position but
    // not the rotation would be noticed.
    startRotation = Quaternion::Euler(0.0f, 30.0f, 0.0f);
    targetRotation = Quaternion::Euler(0.0f, 90.0f, 0.0f);
  }
  PlayerTeleportPlayable& AddTeleport(engine::TimelineAsset* t) {
    t->SetDurationMode(engine::TimelineAsset::DurationMode::FixedLength);
    // The clip covers 1 to 2, so the fixed length of 5 leaves the timeline running for 3 seconds
    // after it. That lets a test tell the clip's own end from the end of the graph.
    t->SetFixedDuration(5.0);
    engine::TimelineClip& clip = t->CreateTrack("Player")->CreateClip<PlayerTeleportPlayable>(1.0, 1.0);
    auto* settings = clip.GetAsset<PlayerTeleportPlayable>();
    settings->targetPosition = kTarget;
    settings->targetRotation = targetRotation;
    // Returned by reference so that a test can set the remaining fields. It does so before
    // MakeDirector, as the behaviour works on copies of the settings.
    return *settings;
  }
  // Plays into the clip (director time 1.5).
  static void PlayIntoClip(engine::PlayableDirector* d) {
    // The steps add up to 0, 1.0 and 1.5: one lands exactly on the clip's start and the next is
    // halfway through it.
    d->Play();
    d->Advance(0.0);
    d->Advance(1.0);
    d->Advance(0.5);
  }
  // Expects the director to stand at 1.5, inside the clip. Every ending finishes with a Stop, so
  // the checks that follow see a stopped graph whichever way the clip ended.
  static void End(engine::PlayableDirector* d, Ending ending) {
    switch (ending) {
      case Ending::ClipEnds:
        d->Advance(1.0);  // 2.5: past the clip, the timeline goes on
        // Proves that the clip ended by itself, before the Stop below could have released the
        // player.
        ASSERT_EQ(d->state(), engine::PlayState::Playing);
        d->Stop();
        break;
      case Ending::PauseThenStop:
        // Both calls can lead to Release, so this ending checks that the second one does not
        // teleport again.
        d->Pause();
        d->Stop();
        break;
      case Ending::Stop: d->Stop(); break;
      case Ending::StopThenPlayAgain:
        d->Stop();
        // The second run stops at 0, before the clip's start at 1, so it must not send the rig
        // back a second time.
        d->Play();  // from 0: the clip is not reached again
        d->Advance(0.0);
        d->Stop();
        break;
    }
  }
  Quaternion startRotation;
  Quaternion targetRotation;
};

TEST_F(PlayerTeleportPlayableTest, TheRigGoesToTheTargetAndWithResetComesBackOnce) {
  struct Case {
    PlayerTeleportPlayable::PostPlaybackState state;
    Ending ending;
    bool backAtStart;
  };
  // RESET is tried with all four endings and must give two teleports, there and back. LEAVE must
  // give one, with the rig still at the target.
  const Case cases[] = {
      {PlayerTeleportPlayable::RESET, Ending::ClipEnds, true},
      {PlayerTeleportPlayable::RESET, Ending::PauseThenStop, true},
      {PlayerTeleportPlayable::RESET, Ending::Stop, true},
      {PlayerTeleportPlayable::RESET, Ending::StopThenPlayAgain, true},
      {PlayerTeleportPlayable::LEAVE, Ending::ClipEnds, false},
      {PlayerTeleportPlayable::LEAVE, Ending::PauseThenStop, false},
      {PlayerTeleportPlayable::LEAVE, Ending::Stop, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.ending)) + (c.state == PlayerTeleportPlayable::RESET ? ", RESET" : ", LEAVE"));
    // The teleport counts below are absolute, so each case needs a fresh engine state; the clip
    // types are registered again after the reset, before the timeline is built.
    aerie::testing::ResetEngineState();
    RegisterTimelineClipTypes();
    engine::Transform* rig = MakeRig(kStart, startRotation);
    engine::TimelineAsset* t = MakeTimeline();
    AddTeleport(t).postPlaybackState = c.state;
    engine::PlayableDirector* d = MakeDirector(t);

    d->Play();
    d->Advance(0.0);
    // Time 0.5, halfway to the clip's start.
    d->Advance(0.5);
    EXPECT_TRUE(PlayerSpawning::teleports.empty()) << "nothing before the clip";
    d->Advance(0.5);
    // The two steps reach 1.0 and 1.5. The count of one shows that the frame at 1.5 did not repeat
    // the teleport made at the start.
    d->Advance(0.5);
    ASSERT_EQ(PlayerSpawning::teleports.size(), 1u) << "once as the clip starts";
    EXPECT_EQ(PlayerSpawning::teleports[0].position, kTarget);
    EXPECT_EQ(PlayerSpawning::teleports[0].rotation, targetRotation);
    EXPECT_EQ(rig->position(), kTarget);
    EXPECT_EQ(rig->rotation(), targetRotation);

    End(d, c.ending);
    // Exactly two, not at least two: a pause followed by a stop would give three if the put-back
    // were repeated.
    ASSERT_EQ(PlayerSpawning::teleports.size(), c.backAtStart ? 2u : 1u);
    EXPECT_EQ(rig->position(), c.backAtStart ? kStart : kTarget);
    EXPECT_EQ(rig->rotation(), c.backAtStart ? startRotation : targetRotation);
    if (c.backAtStart) {
      // The second entry is the put-back, so it must carry the rotation remembered at the clip's
      // start and not the clip's target rotation.
      EXPECT_EQ(PlayerSpawning::teleports[1].rotation, startRotation);
    }
  }
}

TEST_F(PlayerTeleportPlayableTest, ThePlayerIsHeldStillFromTheClipsStartToItsPauseOrStop) {
  struct Case {
    PlayerTeleportPlayable::ImmobilizationType type;
    Ending ending;
    bool immobilized;
    bool fully;
  };
  // FULL must set both flags and ALLOWTURN only the first, which is what tells the two apart here.
  // NONE needs a single ending because nothing was held that could be released.
  const Case cases[] = {
      {PlayerTeleportPlayable::FULL, Ending::ClipEnds, true, true},
      {PlayerTeleportPlayable::FULL, Ending::PauseThenStop, true, true},
      {PlayerTeleportPlayable::FULL, Ending::Stop, true, true},
      {PlayerTeleportPlayable::ALLOWTURN, Ending::ClipEnds, true, false},
      {PlayerTeleportPlayable::ALLOWTURN, Ending::PauseThenStop, true, false},
      {PlayerTeleportPlayable::ALLOWTURN, Ending::Stop, true, false},
      {PlayerTeleportPlayable::NONE, Ending::ClipEnds, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.ending)) + ", type " + std::to_string(c.type));
    aerie::testing::ResetEngineState();
    RegisterTimelineClipTypes();
    MakeRig(kStart, startRotation);
    engine::TimelineAsset* t = MakeTimeline();
    AddTeleport(t).immobilizationType = c.type;
    engine::PlayableDirector* d = MakeDirector(t);
    d->Play();
    d->Advance(0.0);
    d->Advance(0.5);
    EXPECT_FALSE(PlayerTeleport::Immobilized()) << "free before the clip";
    // Time 1.0: the hold must be there on the frame that starts the clip, not one frame later.
    d->Advance(0.5);
    EXPECT_EQ(PlayerTeleport::Immobilized(), c.immobilized);
    EXPECT_EQ(PlayerTeleport::FullyImmobilized(), c.fully);
    EXPECT_TRUE(PlayerTeleport::cages.empty()) << "never caged";
    d->Advance(0.5);
    EXPECT_EQ(PlayerTeleport::Immobilized(), c.immobilized) << "held through the clip";
    // The postPlaybackState is left at LEAVE here, so the release is checked without a put-back:
    // lifting the hold must not depend on RESET.
    End(d, c.ending);
    EXPECT_FALSE(PlayerTeleport::Immobilized()) << "released";
  }
}

TEST_F(PlayerTeleportPlayableTest, AFlyingBirdComesAlongOverheadAndAPerchedOneStaysOnTheHand) {
  struct Case {
    const char* name;
    bool bird;
    bool perched;
    bool alsoTeleportBird;
    bool moved;
  };
  // Only the first case moves the bird. Each of the others takes away one condition of
  // OnBehaviourPlay: not on the hand, asked for, and present.
  const Case cases[] = {
      {"flying, brought along", true, false, true, true},
      {"perched on the hand", true, true, true, false},
      {"flying, left behind", true, false, false, false},
      {"no bird", false, false, true, false},
  };
  const Vector3 birdStart(-4.0f, 3.0f, 0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    aerie::testing::ResetEngineState();
    RegisterTimelineClipTypes();
    MakeRig(kStart, startRotation);
    FlyingPetBrain* bird = nullptr;
    if (c.bird) {
      bird = MakeComponent<FlyingPetBrain>("bird");
      bird->transform()->SetPosition(birdStart);
      aerie::testing::SetOnHand(bird, c.perched);
      // The clip finds the bird through this static, so it must be set before the clip starts.
      FlyingPetBrain::pet = bird;
    } else {
      FlyingPetBrain::pet = nullptr;
    }
    engine::TimelineAsset* t = MakeTimeline();
    AddTeleport(t).alsoTeleportBird = c.alsoTeleportBird;
    engine::PlayableDirector* d = MakeDirector(t);
    PlayIntoClip(d);
    // Without a bird there is no position to compare; this case shows that playing into the clip
    // copes with an empty pet.
    if (bird == nullptr) continue;
    // For the moved bird this is (10, 10, 5). The 10 is written out, so a change of kBirdHeight
    // makes the test fail until it is updated too.
    const Vector3 placed = c.moved ? kTarget + Vector3(0.0f, 10.0f, 0.0f) : birdStart;
    EXPECT_EQ(bird->transform()->position(), placed);
    if (c.moved) {
      EXPECT_EQ(bird->transform()->rotation(), targetRotation);
      EXPECT_FALSE(bird->LandedAt()) << "it takes off, landing nowhere";
      EXPECT_EQ(FlyingPetBrain::pet.Get(), bird);
    }
    d->Stop();
    EXPECT_EQ(bird->transform()->position(), placed) << "the bird is not put back";
  }
  // The pet is static and outlives this test, so it is cleared rather than left on the last case's
  // bird.
  FlyingPetBrain::pet = nullptr;
}

TEST_F(PlayerTeleportPlayableTest, WithoutARigTheTeleportIsAskedForButNothingIsPutBackAndItIsSaidOnce) {
  // No rig is made in this test, so RigRoot finds no manager when either clip starts.
  engine::TimelineAsset* t = MakeTimeline();
  PlayerTeleportPlayable& first = AddTeleport(t);
  first.postPlaybackState = PlayerTeleportPlayable::RESET;
  first.immobilizationType = PlayerTeleportPlayable::FULL;
  // The second clip covers 3 to 4, apart from the first, so the rig is looked up twice; only then
  // does the single warning below prove anything.
  engine::TimelineClip& second = t->FindTrack("Player")->CreateClip<PlayerTeleportPlayable>(3.0, 1.0);
  second.GetAsset<PlayerTeleportPlayable>()->postPlaybackState = PlayerTeleportPlayable::RESET;
  engine::PlayableDirector* d = MakeDirector(t);
  d->Play();
  d->Advance(0.0);
  // Eight steps of 0.5 reach 4.0, the end of the second clip.
  for (int i = 0; i < 8; ++i) d->Advance(0.5);  // through both clips
  d->Stop();
  // Both clips ask for RESET, so a put-back without a remembered place would raise the count above
  // two.
  EXPECT_EQ(PlayerSpawning::teleports.size(), 2u) << "each clip asks for its teleport; neither is put back";
  EXPECT_FALSE(PlayerTeleport::Immobilized());
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no VR mode manager"));
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(PlayerTeleportPlayableTest, ARigWithoutARootIsSaidToo) {
  // The manager exists but is given no root, which leads RigRoot to its other message.
  MakeComponent<FakeVRModeManager>("vr");
  engine::TimelineAsset* t = MakeTimeline();
  AddTeleport(t).postPlaybackState = PlayerTeleportPlayable::RESET;
  engine::PlayableDirector* d = MakeDirector(t);
  PlayIntoClip(d);
  d->Stop();
  EXPECT_EQ(PlayerSpawning::teleports.size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "active configuration has no root"));
}

}  // namespace
}  // namespace game
