// The animation-event handlers: the range check, the surface kind under a foot, the footstep,
// named, collection and bell sounds, the transistor toy's shader values and the player damage.
#include "game/presentation/audio/anim_events/anim_event_audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/render/shader.h"
#include "game/player/player_state/player_damageable.h"
#include "game/player/player_state/player_inventory.h"
#include "game/presentation/audio/anim_events/anim_event_test_world.h"
#include "game/presentation/audio/anim_events/baton_sound_collection.h"
#include "game/presentation/audio/anim_events/walkable_object.h"

namespace game {
namespace {

using testing::AnimEventTestWorld;
using Kind = TerrainLoadTracker::TerrainSoundType;

// The tests get their world, emitters and sound groups from the AnimEventTestWorld base. What is
// added here is ground to step on, legs that can report a hit, and the names for a footstep array.
class AnimEventAudioTest : public AnimEventTestWorld {
 protected:
  // A collider for a leg raycast to hit, marked with a surface kind unless `kind` is NONE.
  engine::Collider* Ground(Kind kind) {
    engine::GameObject* go = MakeObject("ground");
    auto* collider = go->AddComponent<engine::BoxCollider>();
    // Without a WalkableObject the collider can still be recorded as a hit but carries no surface
    // kind, which is how the "unmarked collider" case is set up.
    if (kind != TerrainLoadTracker::NONE) go->AddComponent<WalkableObject>()->soundTypeOverride = kind;
    return collider;
  }
  LegContactAnimator* MakeLegs() { return MakeObject("legs")->AddComponent<LegContactAnimator>(); }

  // Gives one name per surface kind, so the number at the end of a name is the kind that picks it:
  // Steps("walk")[6] is "walk6", which plays for GRASS. A test can then read the chosen kind from
  // the name of the playing group.
  static std::vector<std::string> Steps(const char* prefix) {
    std::vector<std::string> names;
    for (int k = 0; k < TerrainLoadTracker::MAX; ++k) names.push_back(prefix + std::to_string(k));
    return names;
  }
};

struct RangeCase {
  engine::Vector3 cameraOffset;
  bool firing;
};

// The range is a limit on each axis, not a distance. Offset (-20, 20) is about 28.3 away but
// within 20 on both axes, so events stay on, which also shows that the limit itself is in range;
// 20.5 on Y alone is out. Z is ignored, even at 500.
TEST_F(AnimEventAudioTest, RangeCheckComparesXAndTheVerticalYOnly) {
  const RangeCase cases[] = {
      {{0.0f, 30.0f, 0.0f}, false},    {{0.0f, 0.0f, 30.0f}, true},   {{30.0f, 0.0f, 0.0f}, false},
      {{0.0f, -30.0f, 0.0f}, false},   {{-20.0f, 20.0f, 0.0f}, true}, {{0.0f, 20.5f, 0.0f}, false},
      {{19.0f, -19.0f, 500.0f}, true},
  };
  // Placed away from the origin so that a check using the camera's position alone, and not its
  // offset from the emitter, would fail: offset (0, 0, 30) puts the camera at x = 100.
  const engine::Vector3 emitterAt{100.0f, 5.0f, -40.0f};
  for (const RangeCase& c : cases) {
    MakeGroups({"clank"});
    // The camera has to exist before the emitter, because the check under test is the one that
    // runs when the emitter is enabled. The first expectations below are met without a call to
    // CheckRange.
    engine::Camera* camera = MakeRigCamera(emitterAt + c.cameraOffset);
    AnimEventAudio* audio = MakeEmitter(emitterAt, [](AnimEventAudio& a) { a.maxEventAABSRange = 20.0f; });
    const std::string where =
        fmt::format("camera offset ({}, {}, {})", c.cameraOffset.x, c.cameraOffset.y, c.cameraOffset.z);
    EXPECT_EQ(audio->firing, c.firing) << where;
    EXPECT_EQ(audio->anim->fireEvents(), c.firing) << where;
    // An animator whose events are off calls no handler.
    EXPECT_EQ(AnimatorOf(audio)->FireEvent("PlaySound", "clank"), c.firing ? 1 : 0) << where;
    EXPECT_EQ(IsPlaying("clank"), c.firing) << where;

    // The camera coming back switches the events on again.
    camera->transform()->SetPosition(emitterAt);
    audio->CheckRange();
    EXPECT_TRUE(audio->anim->fireEvents()) << where;
    // Each case starts from a new world and an empty log, so no camera, emitter or voice of one
    // case can decide the result of the next.
    ResetWorld();
    log.Clear();
  }
}

TEST_F(AnimEventAudioTest, RangeCheckChangesNothingWithoutARigCamera) {
  // The emitter is 500 up with a range of 20, so treating a missing camera as one at the origin
  // would switch the events off. They stay on both with no manager at all and with a manager that
  // offers no camera.
  AnimEventAudio* audio = MakeEmitter({0.0f, 500.0f, 0.0f}, [](AnimEventAudio& a) { a.maxEventAABSRange = 20.0f; });
  audio->CheckRange();
  EXPECT_TRUE(audio->firing);
  // A manager whose active configuration has no camera.
  MakeObject("VRModeManager")->AddComponent<FakeVRModeManager>();
  audio->CheckRange();
  EXPECT_TRUE(audio->firing);
  EXPECT_TRUE(audio->anim->fireEvents());
}

// One row per source of the surface kind. The digit at the end of `plays` is the expected kind,
// and `override` is a legal field name because C++ reserves that word only in certain places.
struct SurfaceCase {
  const char* what;
  bool legs;
  Kind hit;       // what the leg raycast of foot 0 hit (NONE: a collider without WalkableObject)
  bool raycast;   // a raycast pass has run
  Kind override;  // the movement code's kind
  const char* plays;
};

// Legs, when set, shut out the movement kind even if they have nothing to report: an unmarked hit
// with GRASS set plays step0, not step6. The movement kind counts only without legs, and the
// terrain comes last. This world has no terrain, so that last step answers DEFAULT, kind 0.
TEST_F(AnimEventAudioTest, SurfaceKindComesFromTheLegsThenTheMovementCodeThenTheTerrain) {
  const SurfaceCase cases[] = {
      {"leg hit metal, whatever the terrain", true, TerrainLoadTracker::METAL, true, TerrainLoadTracker::NONE, "step2"},
      {"leg hit water over a movement kind", true, TerrainLoadTracker::WATER, true, TerrainLoadTracker::GRASS, "step5"},
      {"leg hit an unmarked collider: the terrain, not the movement kind", true, TerrainLoadTracker::NONE, true,
       TerrainLoadTracker::GRASS, "step0"},
      {"legs before their first pass", true, TerrainLoadTracker::NONE, false, TerrainLoadTracker::SAND, "step0"},
      {"no legs: the movement kind", false, TerrainLoadTracker::NONE, false, TerrainLoadTracker::GRASS, "step6"},
      {"no legs, no movement kind: the terrain", false, TerrainLoadTracker::NONE, false, TerrainLoadTracker::NONE,
       "step0"},
  };
  for (const SurfaceCase& c : cases) {
    // A group exists for each expected and each wrong kind from 0 to 7, so a wrong choice shows up
    // as another group playing and not as silence.
    MakeGroups({"step0", "step1", "step2", "step3", "step4", "step5", "step6", "step7"});
    LegContactAnimator* legs = c.legs ? MakeLegs() : nullptr;
    engine::GameObject* foot = MakeObject("foot");
    foot->transform()->SetPosition({3.0f, 0.0f, 4.0f});
    AnimEventAudio* audio = MakeEmitter({}, [&](AnimEventAudio& a) {
      a.footstepSounds = Steps("step");
      a.footTransforms = {foot->transform()};
      a.legContactAnimator = legs;
    });
    // Recorded after the emitter is made, since making it is what turns on the legs' tracking of
    // surface kinds. Cases with `raycast` false skip this and leave the legs without any result
    // for foot 0.
    if (legs != nullptr && c.raycast) legs->RecordHit(0, Ground(c.hit));
    audio->SetSurfaceTypeOverride(c.override);

    AnimatorOf(audio)->FireEvent("PlayFootstep", 0);
    EXPECT_EQ(PlayingGroups(), std::vector<std::string>{c.plays}) << c.what;
    // The null check lets the remaining cases run when the expectation above has failed and there
    // is no voice to look at.
    if (SoundGroupVariation* voice = VoiceOf(c.plays)) {
      EXPECT_EQ(voice->PlayedAtTransform(), foot->transform()) << c.what;
      // A footstep stays where the foot came down; following would drag the sound along with the
      // foot's next swing.
      EXPECT_FALSE(voice->isFollowing()) << c.what;
    }
    ResetWorld();
    log.Clear();
  }
}

// The legs do not track surface kinds by themselves. The emitter asks for it as it is made, so
// legContactAnimator must be set in the setup callback, which runs before the emitter is enabled.
TEST_F(AnimEventAudioTest, LegsAreToldToTrackSurfaceKindsWhenTheEmitterIsMade) {
  LegContactAnimator* legs = MakeLegs();
  EXPECT_FALSE(legs->TrackSoundTypes());
  MakeEmitter({}, [&](AnimEventAudio& a) { a.legContactAnimator = legs; });
  EXPECT_TRUE(legs->TrackSoundTypes());
}

TEST_F(AnimEventAudioTest, ClearingTheMovementKindFallsBackToTheTerrain) {
  MakeGroups({"step0", "step6"});
  AnimEventAudio* audio = MakeEmitter({}, [](AnimEventAudio& a) { a.footstepSounds = Steps("step"); });
  audio->SetSurfaceTypeOverride(TerrainLoadTracker::GRASS);
  // The argument is the foot number. It makes no difference here, as there are no legs to ask
  // about a particular foot.
  EXPECT_EQ(audio->GetSoundTypeInternal(0), TerrainLoadTracker::GRASS);
  audio->ClearSurfaceTypeOverride();
  EXPECT_EQ(audio->overrideSoundType, TerrainLoadTracker::NONE);
  EXPECT_EQ(audio->GetSoundTypeInternal(0), TerrainLoadTracker::DEFAULT);
  // No terrain anywhere answers the default kind.
  EXPECT_EQ(AnimEventAudio::GetSoundType({12.0f, -3.0f, 40.0f}), TerrainLoadTracker::DEFAULT);
}

struct HandlerCase {
  const char* function;
  const char* plays;
};

// Kind and foot are the same for the three handlers, so the prefix of the playing group shows
// which array was read. GRASS is kind 6, hence "walk6", "run6" and "shuffle6".
TEST_F(AnimEventAudioTest, WalkRunAndShuffleEachPlayFromTheirOwnArrayAtTheFoot) {
  const HandlerCase cases[] = {{"PlayFootstep", "walk6"}, {"PlayRunFootstep", "run6"}, {"PlayShuffle", "shuffle6"}};
  for (const HandlerCase& c : cases) {
    MakeGroups({"walk6", "run6", "shuffle6"});
    engine::GameObject* foot0 = MakeObject("foot0");
    engine::GameObject* foot1 = MakeObject("foot1");
    AnimEventAudio* audio = MakeEmitter({}, [&](AnimEventAudio& a) {
      a.footstepSounds = Steps("walk");
      a.runFootstepSounds = Steps("run");
      a.shuffleFootstepSounds = Steps("shuffle");
      a.footTransforms = {foot0->transform(), foot1->transform()};
    });
    audio->SetSurfaceTypeOverride(TerrainLoadTracker::GRASS);
    // The event passes foot 1, not 0, so a handler that ignored its argument would play at foot0
    // and fail below. FireEvent returns the number of handlers called.
    EXPECT_EQ(AnimatorOf(audio)->FireEvent(c.function, 1), 1) << c.function;
    EXPECT_EQ(PlayingGroups(), std::vector<std::string>{c.plays}) << c.function;
    if (SoundGroupVariation* voice = VoiceOf(c.plays)) {
      EXPECT_EQ(voice->PlayedAtTransform(), foot1->transform()) << c.function;
    }
    ResetWorld();
    log.Clear();
  }
}

// An empty footTransforms accepts any foot number, here 3. Once the list has entries, a foot with
// no transform in it is an error instead, as the next test shows.
TEST_F(AnimEventAudioTest, WithoutFootTransformsEveryFootIsTheEmittersOwnTransform) {
  MakeGroups({"walk0"});
  AnimEventAudio* audio = MakeEmitter({1.0f, 2.0f, 3.0f}, [](AnimEventAudio& a) { a.footstepSounds = {"walk0"}; });
  audio->PlayFootstep(3);
  ASSERT_TRUE(IsPlaying("walk0"));
  EXPECT_EQ(VoiceOf("walk0")->PlayedAtTransform(), audio->transform());
}

TEST_F(AnimEventAudioTest, FootWithoutATransformPlaysNothingAndLogsOnce) {
  MakeGroups({"walk0"});
  engine::GameObject* foot0 = MakeObject("foot0");
  AnimEventAudio* audio = MakeEmitter({}, [&](AnimEventAudio& a) {
    a.footstepSounds = {"walk0"};
    a.footTransforms = {foot0->transform(), nullptr};
  });
  // Foot 2 is past the end, foot 1 has a null entry and foot -1 is below the range. All three stay
  // silent, but the emitter reports a missing foot one time only, so the message names foot 2, the
  // first one asked for. Reordering these calls changes the expected text.
  audio->PlayFootstep(2);
  audio->PlayFootstep(1);
  audio->PlayFootstep(-1);
  EXPECT_TRUE(PlayingGroups().empty());
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  EXPECT_TRUE(LoggedError("no foot transform for foot 2"));
}

// METAL is kind 2, while the arrays end at index 1 and index 0. Six calls give two errors, because
// each array remembers on its own that it has been reported; one shared flag would hide the second
// array.
TEST_F(AnimEventAudioTest, FootstepArrayShorterThanTheSurfaceKindPlaysNothingAndLogsOncePerArray) {
  MakeGroups({"walk0", "walk1", "run0"});
  AnimEventAudio* audio = MakeEmitter({}, [](AnimEventAudio& a) {
    a.footstepSounds = {"walk0", "walk1"};
    a.runFootstepSounds = {"run0"};
  });
  audio->SetSurfaceTypeOverride(TerrainLoadTracker::METAL);
  for (int i = 0; i < 3; ++i) {
    audio->PlayFootstep(0);
    audio->PlayRunFootstep(0);
  }
  EXPECT_TRUE(PlayingGroups().empty());
  // Only errors are collected, in the order logged, so the comparison below checks the text, the
  // order and the absence of repeats together.
  std::vector<std::string> errors;
  for (const engine::LogEntry& e : log.Entries()) {
    if (e.type == engine::LogType::Error) errors.push_back(e.message);
  }
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "AnimEventAudio emitter: footstepSounds has 2 entries, none for surface kind 2",
                        "AnimEventAudio emitter: runFootstepSounds has 1 entries, none for surface kind 2",
                    }));

  // A kind the arrays have still plays.
  audio->SetSurfaceTypeOverride(TerrainLoadTracker::DIRT);
  // DIRT is kind 1, which footstepSounds has and runFootstepSounds does not, so only the walk
  // handler is tried. The earlier report silences further messages for the array, not its sounds.
  audio->PlayFootstep(0);
  EXPECT_TRUE(IsPlaying("walk1"));
}

struct NamedCase {
  const char* function;
  bool bellsOn;
  bool plays;
  bool follows;
};

// "IfBell" handlers play only while BellsOn is set. The other two ignore it, which is why their
// rows leave bells off and still expect a sound.
TEST_F(AnimEventAudioTest, NamedSoundsPlayAtOrFollowingTheEmitterTransform) {
  const NamedCase cases[] = {
      {"PlaySound", false, true, false},
      {"PlaySoundFollow", false, true, true},
      {"PlaySoundIfBell", false, false, false},
      {"PlaySoundIfBell", true, true, false},
  };
  for (const NamedCase& c : cases) {
    MakeGroups({"chirp"});
    // A separate object, so that a sound placed on the emitter's own transform would be told apart
    // from one placed on emitterTransform.
    engine::GameObject* beak = MakeObject("beak");
    AnimEventAudio* audio = MakeEmitter({}, [&](AnimEventAudio& a) { a.emitterTransform = beak->transform(); });
    // BellsOn is static and shared by all emitters. Each case sets it before firing, so nothing
    // depends on the value left by the case before.
    AnimEventAudio::BellsOn = c.bellsOn;
    AnimatorOf(audio)->FireEvent(c.function, "chirp");
    const std::string what = fmt::format("{} with bells {}", c.function, c.bellsOn ? "on" : "off");
    ASSERT_EQ(IsPlaying("chirp"), c.plays) << what;
    if (c.plays) {
      SoundGroupVariation* voice = VoiceOf("chirp");
      EXPECT_EQ(voice->isFollowing(), c.follows) << what;
      // A following voice reports its target through ObjectToFollow and a placed one through
      // PlayedAtTransform, so the case picks which of the two must be the beak.
      EXPECT_EQ(c.follows ? voice->ObjectToFollow() : voice->PlayedAtTransform(), beak->transform()) << what;
      EXPECT_FLOAT_EQ(voice->volumePercentage(), 1.0f) << what;
    }
    ResetWorld();
    log.Clear();
  }
}

struct CollectionCase {
  const char* function;
  int index;
  bool bellsOn;
  const char* plays;  // empty: nothing
  bool follows;
  bool logs;
};

// The event's number is a zero-based index into the collection. With three entries, 3 and -1 are
// the first values outside it on either side; both play nothing and log an error.
TEST_F(AnimEventAudioTest, CollectionHandlersPlayTheEntryOfTheirNumber) {
  const CollectionCase cases[] = {
      {"PlaySoundFromCollection", 1, false, "roar", false, false},
      {"PlaySoundFromCollectionFollow", 0, false, "growl", true, false},
      {"PlaySoundFromCollectionIfBell", 2, false, "", false, false},
      {"PlaySoundFromCollectionIfBell", 2, true, "ding", false, false},
      {"PlaySoundFromCollection", 3, false, "", false, true},
      {"PlaySoundFromCollection", -1, false, "", false, true},
  };
  for (const CollectionCase& c : cases) {
    MakeGroups({"growl", "roar", "ding"});
    auto* collection = new SoundCollection();
    // The name is part of the error text expected below.
    collection->SetName("beast");
    collection->sonavixSounds = {"growl", "roar", "ding"};
    AnimEventAudio* audio = MakeEmitter({}, [&](AnimEventAudio& a) { a.soundCollection = collection; });
    AnimEventAudio::BellsOn = c.bellsOn;
    AnimatorOf(audio)->FireEvent(c.function, c.index);
    const std::string what = fmt::format("{}({})", c.function, c.index);
    const std::vector<std::string> expected =
        *c.plays != '\0' ? std::vector<std::string>{c.plays} : std::vector<std::string>{};
    EXPECT_EQ(PlayingGroups(), expected) << what;
    if (SoundGroupVariation* voice = *c.plays != '\0' ? VoiceOf(c.plays) : nullptr) {
      EXPECT_EQ(voice->isFollowing(), c.follows) << what;
    }
    // Compared with `logs` in every case, so valid indices, and the one held back by the bells,
    // must also leave the log without this message.
    EXPECT_EQ(LoggedError(fmt::format("SoundCollection beast: no sound at index {} of 3", c.index)), c.logs) << what;
    ResetWorld();
    log.Clear();
  }
}

TEST_F(AnimEventAudioTest, MissingCollectionPlaysNothingAndLogsOnce) {
  MakeGroups({"growl"});
  AnimEventAudio* audio = MakeEmitter();
  audio->PlaySoundFromCollection(0);
  audio->PlaySoundFromCollectionFollow(0);
  // With bells off the next handler would be silent anyway. Turning them on makes the missing
  // collection the reason, and shows that the third handler shares the single report with the
  // other two.
  AnimEventAudio::BellsOn = true;
  audio->PlaySoundFromCollectionIfBell(0);
  EXPECT_TRUE(PlayingGroups().empty());
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  EXPECT_TRUE(LoggedError("AnimEventAudio emitter: no sound collection to play from"));
}

// A static outlives the objects of a world, so it has to be put back explicitly on a reset or
// bells would carry over into the next one.
TEST_F(AnimEventAudioTest, BellsAreOffInEveryNewWorld) {
  AnimEventAudio::BellsOn = true;
  ResetWorld();
  EXPECT_FALSE(AnimEventAudio::BellsOn);
}

struct ToyCase {
  int index;
  bool sets;
  float speed;
};

// Tunes 0 to 2 set all three shader values. Numbers outside that range must set none of them, so
// the -7 written beforehand has to survive.
TEST_F(AnimEventAudioTest, TransistorToyTunesSetTheSpeakerShaderValues) {
  const ToyCase cases[] = {
      {0, true, 1.1428572f}, {1, true, 1.4084507f}, {2, true, 1.0615711f}, {3, false, 0.0f}, {-1, false, 0.0f},
  };
  for (const ToyCase& c : cases) {
    AnimEventAudio* audio = MakeEmitter();
    // Moves the level clock off zero. Otherwise a start time of 0 would match the clock without
    // proving that the tune had read it.
    StepFrames(30);
    // Values the tune must replace, or leave alone.
    engine::Shader::SetGlobalFloat("_AudioSpeed", -7.0f);
    engine::Shader::SetGlobalInt("_AudioIndex", -7);
    engine::Shader::SetGlobalFloat("_AudioStart", -7.0f);
    AnimatorOf(audio)->FireEvent("TransistorToyAudio", c.index);
    const std::string what = fmt::format("tune {}", c.index);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_AudioSpeed"), c.sets ? c.speed : -7.0f) << what;
    EXPECT_EQ(engine::Shader::GetGlobalInt("_AudioIndex"), c.sets ? c.index : -7) << what;
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_AudioStart"), c.sets ? engine::Time::timeSinceLevelLoad() : -7.0f)
        << what;
    if (c.sets) {
      EXPECT_GT(engine::Time::timeSinceLevelLoad(), 0.0f);
    }
    ResetWorld();
    log.Clear();
  }
}

TEST_F(AnimEventAudioTest, DamagePlayerHurtsThePlayerWithThePainReaction) {
  AnimEventAudio* audio = MakeEmitter();
  PlayerDamageable& player = PlayerDamageable::instance();
  player.SetHealth(1.0f);
  // Cleared first, so that finding it set afterwards can only come from this hit. The damage is
  // subtracted from the health: 1.0 - 0.25 = 0.75.
  player.flinch = false;
  EXPECT_EQ(AnimatorOf(audio)->FireEvent("DamagePlayer", 0.25f), 1);
  EXPECT_FLOAT_EQ(player.CurrentHealth(), 0.75f);
  // Not silent: the hit starts the flinch of the pain reaction.
  EXPECT_TRUE(player.flinch);
}

// `unlocks` is a set of bits, so flags can be combined. An empty `plays` means silence and a
// logged error.
struct BatonCase {
  int unlocks;
  int index;
  const char* plays;
};

// Only the HAMMER bit chooses the array. Without it BatonArray is used, even with no unlocks at
// all; with it HammerArray is used, whether or not BATON is set too.
TEST_F(AnimEventAudioTest, BatonSoundsChangeOnceTheHammerIsUnlocked) {
  const BatonCase cases[] = {
      {0, 1, "baton1"},
      {PlayerInventory::BATON, 0, "baton0"},
      {PlayerInventory::HAMMER, 1, "hammer1"},
      {PlayerInventory::HAMMER | PlayerInventory::BATON, 0, "hammer0"},
      {PlayerInventory::HAMMER, 2, ""},
  };
  PlayerInventory& inventory = PlayerInventory::instance();
  // The inventory is reached through one reference across all the world resets below, so its
  // unlocks are saved here and put back at the end for the tests that follow.
  const int unlocksBefore = inventory.playerUnlocks;
  for (const BatonCase& c : cases) {
    MakeGroups({"baton0", "baton1", "hammer0", "hammer1"});
    AnimEventAudio* audio = MakeEmitter();
    // Built inactive so that the arrays and animAudio are filled in before the components wake.
    engine::GameObject* go = engine::GameObject::CreateInactive("baton");
    go->AddComponent<engine::Animator>();
    auto* baton = go->AddComponent<BatonSoundCollection>();
    baton->BatonArray = {"baton0", "baton1"};
    baton->HammerArray = {"hammer0", "hammer1"};
    baton->animAudio = audio;
    go->SetActive(true);
    inventory.playerUnlocks = c.unlocks;

    // The event is fired on the baton's own animator, and the sound goes out through the emitter
    // in animAudio. The count is 1 even for index 2, because the handler is called and then finds
    // no entry.
    EXPECT_EQ(go->GetComponent<engine::Animator>()->FireEvent("PlayBatonCollectionSound", c.index), 1);
    const std::string what = fmt::format("unlocks {} sound {}", c.unlocks, c.index);
    const bool none = *c.plays == '\0';
    EXPECT_EQ(PlayingGroups(), none ? std::vector<std::string>{} : std::vector<std::string>{c.plays}) << what;
    EXPECT_EQ(LoggedError("BatonSoundCollection baton: no sound 2 in HammerArray (2 entries)"), none) << what;
    if (!none) {
      EXPECT_EQ(VoiceOf(c.plays)->PlayedAtTransform(), audio->emitterTransform.Get()) << what;
    }
    ResetWorld();
    log.Clear();
  }
  inventory.playerUnlocks = unlocksBefore;
}

}  // namespace
}  // namespace game
