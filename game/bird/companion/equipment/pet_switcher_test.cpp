// The pet switcher: which bird comes and goes in a switch and in what order, what it carries
// over, the puff, the listeners, waking, loading, saving and reloading, and the development
// command.
#include "game/bird/companion/equipment/pet_switcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/loop/time.h"
#include "engine/math/quaternion.h"
#include "game/bird/companion/equipment/pet_switcher_test_support.h"
#include "game/bird/companion/interactables/bird_pickupable_object.h"
#include "game/core/save/game_save.h"
#include "platform/audio_middleware/sonavix_audio.h"
#include "platform/audio_middleware/sonavix_sound_group.h"

namespace game {
namespace {

using engine::Vector3;
using platform::audio_middleware::SonavixAudio;
using platform::audio_middleware::SonavixSoundGroup;
using Type = PetSwitcher::BirdType;

// Drives a real PetSwitcher over the two birds of PetBirdsTest and reads the outcome from two
// journals: `activations`, which the birds' ActivationJournal components fill as objects go on and
// off, and `told`, which the listeners fill. Most tests are tables whose rows share one switcher
// and the same birds, so state left by one row has to be reset before the next. Start does that
// for the active bird, the current bird and the journals; damage, positions, sounds and save
// records are reset by the tests that depend on them.
class PetSwitcherTest : public pet_test::PetBirdsTest {
 protected:
  using SwitchListener = pet_test::SwitchListener;

  // Brings the birds to `type` as the scene would have them, without a switch.
  void Start(Type type) {
    adult->gameObject()->SetActive(type == PetSwitcher::ADULT);
    if (type == PetSwitcher::BABY) {
      baby->gameObject()->SetActive(true);
    } else {
      baby->gameObject()->SetActive(false);
    }
    // The current bird is set by hand because no switch runs here. For MAX both objects are off
    // and it is null, which is the state of having no outgoing bird.
    FlyingPetBrain::pet = type == PetSwitcher::ADULT ? adult : type == PetSwitcher::BABY ? baby : nullptr;
    // The SetActive calls above have written to the journal themselves; clearing it leaves only
    // what the switch under test does.
    activations.clear();
    told.clear();
  }
  SwitchListener* Listener(const char* name) { return MakeComponent<pet_test::SwitchListener>(name); }
  // The middleware with one sound group of one clip.
  void MakeSoundGroup(const char* name) {
    // Root and group are built inactive, so the clip is already in the group when the components
    // wake. The group is switched on first but stays asleep under its inactive root until the root
    // follows.
    engine::GameObject* root = engine::GameObject::CreateInactive("Sonavix");
    root->AddComponent<SonavixAudio>();
    engine::GameObject* go = engine::GameObject::CreateInactive(name);
    go->transform()->SetParent(root->transform(), false);
    go->AddComponent<SonavixSoundGroup>()->clips.emplace_back(engine::AudioClip::Create(name, 10.0f));
    go->SetActive(true);
    root->SetActive(true);
    StepFrame();
  }
};

TEST_F(PetSwitcherTest, TheSwitchBringsTheBirdOfTheTypeAndPutsTheOtherAwayInOrder) {
  struct Case {
    const char* what;
    Type from;
    Type to;
    std::vector<std::string> activations;
    const char* pet;
  };
  // The expected journals fix the order as well as the set: going to the hatchling gives "-adult"
  // then "+baby", going back gives "+adult" before "-baby". A row with equal types expects an
  // empty journal, yet the listener is still told.
  const Case cases[] = {
      {"to the hatchling: the grown bird goes first",
       PetSwitcher::ADULT,
       PetSwitcher::BABY,
       {"-adult", "+baby"},
       "baby"},
      {"to the grown bird: it comes first", PetSwitcher::BABY, PetSwitcher::ADULT, {"+adult", "-baby"}, "adult"},
      {"to the grown bird again: nothing comes or goes", PetSwitcher::ADULT, PetSwitcher::ADULT, {}, "adult"},
      {"to the hatchling again", PetSwitcher::BABY, PetSwitcher::BABY, {}, "baby"},
      {"to neither bird", PetSwitcher::ADULT, PetSwitcher::MAX, {"-adult"}, "none"},
      {"from neither bird", PetSwitcher::MAX, PetSwitcher::BABY, {"+baby"}, "baby"},
  };
  PetSwitcher* switcher = MakeSwitcher();
  SwitchListener* listener = Listener("listener");
  switcher->petSwitchNotifies = {listener};
  FlyToTarget* perch = MakeComponent<FlyToTarget>("perch");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.from);
    // Read before the switch, because a bird that is already active is expected to keep its place
    // instead of moving to the spot. For MAX the value goes unused, as the loop moves on before
    // the position check.
    const Vector3 before = c.to == PetSwitcher::BABY ? baby->transform()->position() : adult->transform()->position();
    engine::Transform* spot = Spot({1, 2, 3});
    switcher->SwitchBirdType(c.to, spot, perch, false, false);
    EXPECT_EQ(activations, c.activations);
    // Comparing the whole list proves a single call. The entry also holds the name of the current
    // bird at that moment, so "listener baby" shows that the current bird had already changed when
    // the listener was told.
    EXPECT_EQ(told, std::vector<std::string>{std::string("listener ") + c.pet}) << "told once, after the switch";
    EXPECT_EQ(switcher->CurrentBirdType(), c.to);
    EXPECT_TRUE(switcher->SwitchedOrLoaded());
    // With neither bird there is no incoming one whose place or perch could be checked.
    if (c.to == PetSwitcher::MAX) continue;
    FlyingPetBrain* incoming = switcher->Bird(c.to);
    const bool came = c.from != c.to;
    EXPECT_EQ(incoming->transform()->position(), came ? Vector3(1, 2, 3) : before);
    if (came) {
      // No frame is stepped in between: LandingFollower sends OnLanded from within ForceLanding,
      // so the perch must be set when SwitchBirdType returns.
      EXPECT_EQ(incoming->LandedAt(), perch->transform()) << "it lands on the target at once";
    }
  }
  EXPECT_FALSE(LoggedError("PetSwitcher"));
}

TEST_F(PetSwitcherTest, TheOutgoingBirdsDamageAndNeedlesGoToTheIncomingOneAndAreClearedOnTheOld) {
  struct Case {
    const char* what;
    Type to;
    float damage;
    int needles;
  };
  const Case cases[] = {
      {"to the other form: they arrive in its first slots", PetSwitcher::BABY, 0.5f, 2},
      {"to the same form: the bird loses them", PetSwitcher::ADULT, 0.0f, 0},
  };
  PetSwitcher* switcher = MakeSwitcher();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(PetSwitcher::ADULT);
    // The hatchling was made inactive and may not have woken in the first row, so its damageable
    // can still be empty. In the second row it holds the 0.5 and two needles it received in the
    // first, which are cleared here.
    if (baby->damageable) Hurt(baby, 0.0f, 0);
    Hurt(adult, 0.5f, 2);
    ASSERT_EQ(adult->damageable->needleCount(), 2);
    // Copied before the switch, since the bird's own list is expected to be empty afterwards.
    const std::vector<engine::Ref<engine::GameObject>> oldNeedles = adult->damageable->currentNeedles;
    switcher->SwitchBirdType(c.to, Spot({1, 0, 0}), nullptr, false, false);
    FlyingPetBrain* incoming = switcher->Bird(c.to);
    EXPECT_FLOAT_EQ(incoming->damageable->damageTaken(), c.damage);
    EXPECT_EQ(NeedleSlots(incoming), (c.needles == 2 ? std::vector<int>{0, 1} : std::vector<int>{}));
    // When the type stays the same, the grown bird is also the incoming one and has been checked
    // above.
    if (c.to != PetSwitcher::ADULT) {
      EXPECT_FLOAT_EQ(adult->damageable->damageTaken(), 0.0f);
      EXPECT_EQ(adult->damageable->needleCount(), 0);
    }
    for (const auto& n : oldNeedles) {
      // Needles are pooled, so a removed one may still exist, even in a slot of the hatchling. The
      // check is therefore that none hangs in a slot of the grown bird; an empty reference gives
      // null, which matches no slot.
      const engine::Transform* at = n ? n->transform()->parent() : nullptr;
      for (const auto& slot : adult->needleParents) EXPECT_NE(at, slot.Get()) << "the old needles are gone";
    }
  }
}

TEST_F(PetSwitcherTest, WithoutACurrentBirdTheIncomingOneKeepsItsOwnHealth) {
  PetSwitcher* switcher = MakeSwitcher();
  // This first switch activates the hatchling, so that it has a damageable to hurt. The next one
  // leaves no current bird, and the damage is then set while the hatchling is away.
  switcher->SwitchBirdType(PetSwitcher::BABY, Spot({1, 0, 0}), nullptr, false, false);
  switcher->SwitchBirdType(PetSwitcher::MAX, nullptr, nullptr, false, false);
  Hurt(baby, 0.3f, 1);
  switcher->SwitchBirdType(PetSwitcher::BABY, Spot({1, 0, 0}), nullptr, false, false);
  // Had the switch handed over a default of zero damage and no needles, this would read 0 instead
  // of 0.3.
  EXPECT_FLOAT_EQ(baby->damageable->damageTaken(), 0.3f) << "no damage was read, none is given";
  EXPECT_EQ(baby->damageable->needleCount(), 1);
}

TEST_F(PetSwitcherTest, APoofShowsThePuffWhereTheBirdWasUnlessPausedAndPlaysItsSoundEitherWay) {
  struct Case {
    const char* what;
    bool paused;
    const char* sound;
    bool poof;
    bool puff;
    int voices;
  };
  const Case cases[] = {
      {"running", false, "bird_poof", true, true, 1},
      {"paused: the sound alone", true, "bird_poof", true, false, 1},
      {"no sound set", false, "", true, true, 0},
      {"no poof asked for", false, "bird_poof", false, false, 0},
  };
  MakeSoundGroup("bird_poof");
  PetSwitcher* switcher = MakeSwitcher();
  switcher->disappearEffectPrefab = Template("Puff");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The clip is ten seconds long, so a voice from the previous row would still be playing and be
    // counted in this one.
    SonavixAudio::StopAllOfSound("bird_poof");
    // A puff still out from the previous row goes back to its pool, so that IsInPool below
    // reflects this row's switch alone.
    for (PooledPrefab* p : Instances(pools, 1)) {
      if (!p->IsInPool) p->ReturnToPool();
    }
    Start(PetSwitcher::ADULT);
    adult->transform()->SetPositionAndRotation({4, 5, 6}, engine::Quaternion::Euler(0, 90, 0));
    // A time scale of zero is the paused state. The frame stepped next lets the new scale take
    // hold before the switch.
    engine::Time::SetTimeScale(c.paused ? 0.0f : 1.0f);
    StepFrame();
    switcher->disappearSound = c.sound;
    switcher->SwitchBirdType(PetSwitcher::BABY, Spot({1, 0, 0}), nullptr, c.poof, false);
    PooledPrefab* puff = Instances(pools, 1).front();
    EXPECT_EQ(!puff->IsInPool, c.puff);
    if (c.puff) {
      // The puff belongs at the outgoing bird's place and rotation, not at the spot (1, 0, 0)
      // where the hatchling appears.
      EXPECT_EQ(puff->transform()->position(), Vector3(4, 5, 6));
      EXPECT_EQ(puff->transform()->rotation(), engine::Quaternion::Euler(0, 90, 0));
      // As a child of the outgoing bird the puff would vanish with it when that object is
      // deactivated.
      EXPECT_EQ(puff->transform()->parent(), nullptr);
    }
    EXPECT_EQ(SonavixAudio::PlayingVoiceCount("bird_poof"), c.voices);
  }
  // The time scale is static and outlives the fixture, so it is set back for the tests that
  // follow.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(PetSwitcherTest, KeptRotationIsTheOutgoingBirdsElseThePlacesOwn) {
  struct Case {
    const char* what;
    bool keep;
    Type from;
    float yaw;
  };
  // Three different yaws tell the sources apart: 30 is the grown bird's, 120 the place's, and 0 no
  // rotation at all. Asking to keep a rotation without an outgoing bird gives 0, not the place's
  // 120.
  const Case cases[] = {
      {"kept", true, PetSwitcher::ADULT, 30.0f},
      {"not kept: the place's", false, PetSwitcher::ADULT, 120.0f},
      {"kept without a current bird: none to keep", true, PetSwitcher::MAX, 0.0f},
  };
  PetSwitcher* switcher = MakeSwitcher();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.from);
    adult->transform()->SetRotation(engine::Quaternion::Euler(0, 30, 0));
    switcher->SwitchBirdType(PetSwitcher::BABY, Spot({1, 0, 0}, 120.0f), nullptr, false, c.keep);
    // Measured as an angle with a small tolerance, since q and -q are the same rotation and
    // rounding may shift the components.
    EXPECT_LT(engine::Quaternion::Angle(baby->transform()->rotation(), engine::Quaternion::Euler(0, c.yaw, 0)), 0.01f);
  }
}

TEST_F(PetSwitcherTest, ListenersAreToldInOrderSkippingEmptyEntriesAndOtherObjects) {
  PetSwitcher* switcher = MakeSwitcher();
  SwitchListener* first = Listener("first");
  SwitchListener* second = Listener("second");
  engine::GameObject* gone = MakeObject("gone");
  switcher->petSwitchNotifies = {second, nullptr, MakeObject("plain"), gone, first};
  // The frame step completes the destruction, so the list holds a reference to a destroyed object
  // when the switch runs.
  engine::Object::Destroy(gone);
  StepFrame();
  Start(PetSwitcher::ADULT);
  switcher->SwitchBirdType(PetSwitcher::BABY, Spot({1, 0, 0}), nullptr, false, false);
  // The order is that of the list, where `second` stands before `first`, not the order in which
  // the listeners were made.
  EXPECT_EQ(told, (std::vector<std::string>{"second baby", "first baby"}));
}

TEST_F(PetSwitcherTest, WakingStartsWithTheGrownBirdAtItsOwnPlaceAsANewGame) {
  // The birds start the opposite way round, so waking has to change both and each change shows in
  // the journal. The position (7, 0, 0) differs from the (10, 0, 0) the grown bird was made at.
  baby->gameObject()->SetActive(true);
  adult->gameObject()->SetActive(false);
  adult->transform()->SetPosition({7, 0, 0});
  activations.clear();
  PetSwitcher* switcher = MakeSwitcher();
  EXPECT_EQ(PetSwitcher::instance.Get(), switcher);
  EXPECT_EQ(activations, (std::vector<std::string>{"+adult", "-baby"}));
  EXPECT_EQ(adult->transform()->position(), Vector3(7, 0, 0));
  EXPECT_EQ(switcher->CurrentBirdType(), PetSwitcher::ADULT);
  EXPECT_FALSE(switcher->SwitchedOrLoaded()) << "waking is not a switch";
}

TEST_F(PetSwitcherTest, TheSavedBirdTypeSwitchesOnLoadAndDamagedValuesAreLoggedAndIgnored) {
  struct Case {
    const char* what;
    bool saved;
    int value;
    Type type;
    bool switchedOrLoaded;
    int switches;  // after waking
    bool error;
  };
  // A saved 2 is valid but causes no switch, so the grown bird from waking stays while the load
  // still counts. 3 and -1 give the same state and differ only in the logged error.
  const Case cases[] = {
      {"no record: a new game", false, 0, PetSwitcher::ADULT, false, 0, false},
      {"grown bird", true, 0, PetSwitcher::ADULT, true, 1, false},
      {"hatchling", true, 1, PetSwitcher::BABY, true, 1, false},
      {"neither bird was active: no switch", true, 2, PetSwitcher::ADULT, true, 0, false},
      {"beyond the types", true, 3, PetSwitcher::ADULT, true, 0, true},
      {"below the types", true, -1, PetSwitcher::ADULT, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    const Guid key = GuidText::FromText(kSwitcherGuid);
    // Every row uses the same GUID, the one MakeSwitcher assigns, so the previous row's record
    // must go before this row's is written.
    GameSave::DeleteSaveObject(&PetSwitcher::StaticType(), key, "");
    if (c.saved) GameSave::SaveField(key, "", PetSwitcher::kSaveBirdTypeField, c.value);
    PetSwitcher* switcher = MakeSwitcher();
    SwitchListener* listener = Listener("listener");
    // Attached only after waking, so the switch to the grown bird made then is not counted. The
    // load is expected during the frame stepped next.
    switcher->petSwitchNotifies = {listener};
    StepFrame();
    EXPECT_EQ(switcher->CurrentBirdType(), c.type);
    EXPECT_EQ(switcher->SwitchedOrLoaded(), c.switchedOrLoaded);
    EXPECT_EQ(listener->told, c.switches);
    EXPECT_EQ(LoggedError("SaveBirdType"), c.error);
    // The next row makes another switcher with the same GUID, so this one is destroyed first and
    // the birds are put back to the grown one.
    engine::Object::Destroy(switcher->gameObject());
    StepFrame();
    Start(PetSwitcher::ADULT);
  }
}

TEST_F(PetSwitcherTest, TheSaveWritesTheCurrentBirdType) {
  struct Case {
    Type type;
    int saved;
  };
  const Case cases[] = {{PetSwitcher::ADULT, 0}, {PetSwitcher::BABY, 1}, {PetSwitcher::MAX, 2}};
  PetSwitcher* switcher = MakeSwitcher();
  StepFrame();
  ASSERT_EQ(GameSave::service().saveObjectIndex.count(switcher), 1u) << "registered as a saved object";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    switcher->SwitchBirdType(c.type, Spot({1, 0, 0}), nullptr, false, false);
    // The text returned by Save is stored on the switcher and handed in again at the next row's
    // save.
    switcher->setGuidBase64(GameSave::Save(switcher->guidBytes(), *switcher, switcher->guidBase64()));
    // -9 is no bird type and is also the default passed to LoadField, so a field that was never
    // written shows up as -9.
    int saved = -9;
    GameSave::LoadField(switcher->guidBytes(), "", PetSwitcher::kSaveBirdTypeField, saved, -9);
    EXPECT_EQ(saved, c.saved);
  }
}

TEST_F(PetSwitcherTest, AReloadDropsWhatTheBirdCarriesThenLoadsOrStartsANewGame) {
  struct Case {
    const char* what;
    bool saved;
    Type type;
    bool switchedOrLoaded;
  };
  const Case cases[] = {
      {"a slot with the hatchling", true, PetSwitcher::BABY, true},
      {"a slot without a record: the grown bird, as a new game", false, PetSwitcher::ADULT, false},
  };
  PetSwitcher* switcher = MakeSwitcher();
  StepFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both rows start from the hatchling, so in the row without a record the reload itself has to
    // bring the grown bird back.
    switcher->SwitchBirdType(PetSwitcher::BABY, Spot({1, 0, 0}), nullptr, false, false);
    // Held as a Ref because it reads as empty once the object is destroyed, which the check after
    // the reload relies on.
    engine::Ref<BirdPickupableObject> stone = MakeComponent<BirdPickupableObject>("stone");
    ASSERT_TRUE(baby->FinishPickup(stone.Get(), false));
    GameSave::DeleteSaveObject(&PetSwitcher::StaticType(), switcher->guidBytes(), "");
    if (c.saved) GameSave::SaveField(switcher->guidBytes(), "", PetSwitcher::kSaveBirdTypeField, int{c.type});
    GameSave::ReloadAll();
    StepFrame();
    EXPECT_FALSE(stone) << "what the bird carried is destroyed";
    EXPECT_EQ(switcher->CurrentBirdType(), c.type);
    EXPECT_EQ(switcher->SwitchedOrLoaded(), c.switchedOrLoaded);
  }
}

TEST_F(PetSwitcherTest, TheDevelopmentCommandTakesTheNextTypeOntoTheOldBirdsPerch) {
  struct Case {
    Type from;
    Type to;
  };
  const Case cases[] = {
      {PetSwitcher::ADULT, PetSwitcher::BABY},
      {PetSwitcher::BABY, PetSwitcher::ADULT},
      {PetSwitcher::MAX, PetSwitcher::ADULT},
  };
  PetSwitcher* switcher = MakeSwitcher();
  FlyToTarget* perch = MakeComponent<FlyToTarget>("perch");
  perch->transform()->SetPosition({3, 3, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.from));
    switcher->SwitchBirdType(c.from, Spot({0, 0, 0}), nullptr, false, false);
    FlyingPetBrain* old = FlyingPetBrain::pet.Get();
    if (old != nullptr) {
      old->transform()->SetPosition({3, 3, 3});
      // Puts the old bird on the perch directly, without a flight, so that the command finds a
      // perch to pass on.
      aerie::testing::SetPerch(old, perch->transform());
    }
    switcher->DebugSetNextBirdType();
    FlyingPetBrain* now = switcher->Bird(c.to);
    EXPECT_EQ(switcher->CurrentBirdType(), c.to);
    // From neither bird there is no old perch, so only the resulting type can be checked.
    if (old == nullptr) continue;
    EXPECT_EQ(now->LandedAt(), perch->transform());
    EXPECT_EQ(now->transform()->position(), Vector3(3, 3, 3));
  }
}

TEST_F(PetSwitcherTest, AMissingBirdIsLoggedAndTheOtherIsStillPutAway) {
  struct Case {
    const char* what;
    bool grown;
    bool hatchling;
    Type to;
    const char* error;
  };
  const Case cases[] = {
      {"no grown bird to wake with", false, true, PetSwitcher::ADULT, "no grown bird"},
      {"no hatchling to switch to", true, false, PetSwitcher::BABY, "birds has no bird for BABY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    Start(PetSwitcher::ADULT);
    // Left asleep so that the list can be given its gap before Awake reads it. The missing bird
    // stays as a null entry because positions in `birds` stand for the types.
    PetSwitcher* switcher = MakeSwitcher(false);
    switcher->birds = {c.grown ? adult : nullptr, c.hatchling ? baby : nullptr};
    switcher->gameObject()->SetActive(true);
    // The missing grown bird is already reported by waking; only the hatchling row needs a switch
    // of its own.
    if (c.to == PetSwitcher::BABY) switcher->SwitchBirdType(c.to, Spot({1, 0, 0}), nullptr, false, false);
    EXPECT_TRUE(LoggedError(c.error));
    if (c.to == PetSwitcher::BABY) {
      // MAX means no listed bird is active: the grown bird was put away although nothing could
      // replace it.
      EXPECT_EQ(switcher->CurrentBirdType(), PetSwitcher::MAX);
    }
    engine::Object::Destroy(switcher->gameObject());
    StepFrame();
  }
}

}  // namespace
}  // namespace game
