/*
 * Checks how groups borrow, reuse and give back pooled voices, and how their config and bus
 * numbers resolve. Playback tests author groups and a pool, call Start, then play clips by name
 * and compare the group's voice count with the pool's free count. Pure lookups are tested on local
 * groups that are not added to the list. Clips of 10 s keep voices sounding for a whole test, and
 * short ones let them end within a few frames.
 */
#include "game/presentation/audio/virtual_groups/virtual_sonavix_group.h"

#include <gtest/gtest.h>

#include "game/presentation/audio/virtual_groups/virtual_groups_test_world.h"

namespace game {
namespace {

using engine::AudioSource;
using engine::LogType;

class VirtualSonavixGroupTest : public testing::VirtualGroupsWorld {};

TEST_F(VirtualSonavixGroupTest, AClipPlaysOnceForEachVoiceTheGroupMayBorrow) {
  // Two clips set the limit at two voices, whatever clips those voices hold, so both may be
  // borrowed for A and two of the four sources stay free.
  VirtualSonavixGroup& g = AddGroup("owls", {"A", "B"}, 10.0f);
  MakePool(4);
  Start();
  auto* first = SonavixAudio::PlaySound("owls", 1.0f, {}, 0.0f, "A").ActingVariation.Get();
  auto* second = SonavixAudio::PlaySound("owls", 1.0f, {}, 0.0f, "A").ActingVariation.Get();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second) << "a clip may sound twice at once while the group is below its limit";
  EXPECT_EQ(g.CurrentVariationCount(), 2);
  EXPECT_EQ(ClipOf(first), "A");
  EXPECT_EQ(ClipOf(second), "A");
  EXPECT_EQ(FreeCount(), 2);

  const int secondPlays = second->VarAudio()->playCount();
  auto* third = SonavixAudio::PlaySound("owls", 1.0f, {}, 0.0f, "A").ActingVariation.Get();
  EXPECT_EQ(third, second) << "at the limit the most recently listed voice of the clip starts over";
  EXPECT_EQ(second->VarAudio()->playCount(), secondPlays + 1);
  EXPECT_EQ(g.CurrentVariationCount(), 2);

  EXPECT_TRUE(SonavixAudio::PlaySound("owls", 1.0f, {}, 0.0f, "B").IsEmpty())
      << "at the limit with no voice holding the clip, nothing plays";
  EXPECT_EQ(FreeCount(), 2);
}

TEST_F(VirtualSonavixGroupTest, AReleasedVoiceIsTheNextOneBorrowed) {
  VirtualSonavixGroup& g = AddGroup("owls", {"A", "B"}, 10.0f);
  MakePool(3);
  Start();
  SoundGroupVariation* a = SonavixAudio::PlaySound("owls", 1.0f, {}, 0.0f, "A").ActingVariation.Get();
  SonavixAudio::PlaySound("owls", 1.0f, {}, 0.0f, "B");
  ASSERT_EQ(FreeCount(), 1);
  // Stop without an argument gives the voice back, so the group drops from two voices to one and
  // the pool rises from one free source to two.
  a->Stop();
  EXPECT_EQ(g.CurrentVariationCount(), 1);
  EXPECT_EQ(FreeCount(), 2);
  EXPECT_FALSE(g.IsPlayingClip(0));
  EXPECT_TRUE(g.IsPlayingClip(1));
  EXPECT_EQ(SonavixAudio::PlaySound("owls", 1.0f, {}, 0.0f, "A").ActingVariation.Get(), a)
      << "the released source is the last free entry";
  EXPECT_TRUE(g.IsPlayingClip(0));
}

TEST_F(VirtualSonavixGroupTest, AVoiceThatHasNotEndedIsReusedForItsClip) {
  VirtualSonavixGroup& g = AddGroup("owls", {"A", "B", "C"}, 10.0f);
  MakePool(4);
  Start();
  SoundGroupVariation* a = SonavixAudio::PlaySound("owls", 1.0f, {}, 0.0f, "A").ActingVariation.Get();
  // The false argument stops the sound without returning the voice, which leaves an idle listed
  // voice for the search in AcquireVariation to find at index 0.
  a->Stop(false);
  EXPECT_EQ(g.CurrentVariationCount(), 1) << "a reset keeps the voice borrowed";
  EXPECT_EQ(g.AcquireVariation(0), 0) << "a borrowed voice of the clip that is not playing is ready";
}

TEST_F(VirtualSonavixGroupTest, VoicesThatEndGoBackAndTheGroupReadsNoDestroyedVoice) {
  VirtualSonavixGroup& g = AddGroup("owls", {"A", "B"}, 0.5f);
  AudioSourcePool* pool = MakePool(2);
  Start();
  // The two plays use up both sources. At eight frames per second the six steps below cover 0.75
  // s, longer than the 0.5 s clips.
  SonavixAudio::PlaySound("owls");
  SonavixAudio::PlaySound("owls");
  ASSERT_EQ(FreeCount(), 0);
  StepFrames(6);
  EXPECT_EQ(g.CurrentVariationCount(), 0);
  EXPECT_EQ(FreeCount(), 2);
  for (const auto& p : pool->pool) {
    EXPECT_TRUE(p->inPool);
    EXPECT_FALSE(p->Variation()->enabled()) << "an idle pooled voice is off";
    EXPECT_FALSE(p->Variation()->VariationUpdater()->enabled());
  }

  SoundGroupVariation* v = SonavixAudio::PlaySound("owls").ActingVariation.Get();
  // Destroying a borrowed voice must remove its list entry, or it would still count against the
  // limit of two. The pool then has one source left for the last play.
  engine::Object::Destroy(v->gameObject());
  StepFrame();
  EXPECT_EQ(g.CurrentVariationCount(), 0) << "a destroyed voice leaves the group";
  EXPECT_FALSE(SonavixAudio::PlaySound("owls").IsEmpty()) << "the other source still serves";
}

TEST_F(VirtualSonavixGroupTest, UsesNoRepeat) {
  struct Case {
    int sequence;
    int clips;
    bool refill;
    bool expected;
  };
  // Each failing case breaks one condition: two clips are one too few, sequence 1 is not the
  // randomized one, or refill is off.
  const Case cases[] = {
      {0, 2, true, false}, {1, 5, true, false}, {0, 3, true, true}, {0, 3, false, false}, {0, 6, true, true},
  };
  for (const Case& c : cases) {
    VirtualSonavixGroup g;
    g.curVariationSequence = c.sequence;
    g.useNoRepeatRefill = c.refill;
    g.clips.resize(static_cast<size_t>(c.clips));
    EXPECT_EQ(g.UsesNoRepeat(), c.expected) << "sequence " << c.sequence << ", " << c.clips << " clips";
  }
}

TEST_F(VirtualSonavixGroupTest, BusForGroup) {
  auto* root = Root()->GetComponent<SonavixAudio>();
  root->groupBuses.resize(2);
  root->groupBuses[0].busName = "ambience";
  root->groupBuses[1].busName = "voices";
  Start();
  struct Case {
    int index;
    const char* bus;
  };
  // Bus numbers are offset by two, so 2 is the first of the two buses, 3 the second, and 4 falls
  // past the end.
  const Case cases[] = {{-1, nullptr}, {0, nullptr}, {1, nullptr}, {2, "ambience"}, {3, "voices"}, {4, nullptr}};
  for (const Case& c : cases) {
    VirtualSonavixGroup g;
    g.groupBusIndex = c.index;
    platform::audio_middleware::GroupBus* bus = g.BusForGroup();
    if (c.bus == nullptr) {
      EXPECT_EQ(bus, nullptr) << c.index;
    } else {
      ASSERT_NE(bus, nullptr) << c.index;
      EXPECT_EQ(bus->busName, c.bus);
    }
  }
}

TEST_F(VirtualSonavixGroupTest, GetConfigTakesTheEntryAtTheSmallerOfIndexAndLastPosition) {
  for (float d : {40.0f, 50.0f}) {
    AudioSourceConfig c;
    c.maxDistance = d;
    List()->audioSourceConfigs.push_back(c);  // records 3 and 4
  }
  struct Case {
    std::vector<int> config;
    int index;
    float maxDistance;
  };
  // Records 0 to 4 have max distances 10, 20, 30, 40 and 50. Config {4} gives 50 for any index,
  // while {1, 2} gives record 1 at index 0 and record 2 from index 1 on.
  const Case cases[] = {
      {{4}, 7, 50.0f}, {{4}, 0, 50.0f}, {{1, 2}, 0, 20.0f}, {{1, 2}, 1, 30.0f}, {{1, 2}, 5, 30.0f},
  };
  for (const Case& c : cases) {
    VirtualSonavixGroup g;
    g.config = c.config;
    g.SetOwner(List());
    EXPECT_FLOAT_EQ(g.GetConfig(c.index).maxDistance, c.maxDistance) << "index " << c.index;
  }
  VirtualSonavixGroup g;
  g.config = {2, 0};
  g.SetOwner(List());
  EXPECT_FLOAT_EQ(g.AudibleRange(), 30.0f) << "the audible range is the first clip's record's";
}

TEST_F(VirtualSonavixGroupTest, AGroupThatCannotBeConfiguredIsLoggedAtStartAndNeverPlays) {
  struct Case {
    const char* name;
    std::vector<int> config;
    const char* problem;
  };
  // With three records the valid numbers are 0 to 2. One bad entry is enough to rule out the whole
  // group, even when the entry before it is good.
  const Case cases[] = {
      {"empty", {}, "its config names no AudioSourceConfig record"},
      {"past the end", {0, 3}, "config entry 1 names record 3 of a list of 3"},
      {"negative", {-1}, "config entry 0 names record -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualSonavixGroup& g = AddGroup(c.name, {"A"});
    g.config = c.config;
  }
  AddGroup("fine", {"A"});
  MakePool(2);
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(LoggedError(std::string("Virtual sound group '") + c.name + "' will not play: " + c.problem));
    EXPECT_FALSE(SonavixAudio::SoundGroupExists(c.name));
    EXPECT_TRUE(SonavixAudio::PlaySound(c.name).IsEmpty());
  }
  for (VirtualSonavixGroup& g : List()->virtualGroups) {
    if (g.groupName != "fine") {
      EXPECT_EQ(g.AcquireVariation(0), -1) << g.groupName;
    }
  }
  EXPECT_EQ(FreeCount(), 2) << "no source was taken for them";
  EXPECT_FALSE(SonavixAudio::PlaySound("fine").IsEmpty());
}

TEST_F(VirtualSonavixGroupTest, StartUpSkipsNamesAlreadyRegisteredAndBuildsTheClipOrder) {
  // A clip lasts one 0.125 s frame and two frames pass between plays, so a voice has ended before
  // the next play starts.
  AddGroup("owls", {"A", "B", "C"}, 0.125f);
  // This group repeats the first one's name and is skipped, so X does not turn up in the six
  // plays.
  AddGroup("owls", {"X"});
  MakePool(4);
  Start();
  EXPECT_EQ(SonavixAudio::Instance()->GroupNames(), std::vector<std::string>{"owls"});
  std::string heard;
  for (int i = 0; i < 6; ++i) {
    heard += ClipOf(SonavixAudio::PlaySound("owls").ActingVariation.Get());
    StepFrames(2);
  }
  EXPECT_EQ(heard, "ABCABC");
}

TEST_F(VirtualSonavixGroupTest, WithoutAPoolNothingPlays) {
  VirtualSonavixGroup& g = AddGroup("owls", {"A"});
  Start();
  EXPECT_EQ(g.AcquireVariation(0), -1);
  EXPECT_TRUE(SonavixAudio::PlaySound("owls").IsEmpty());
  EXPECT_EQ(log.Count(LogType::Warning) + log.Count(LogType::Error), 0u);
}

TEST_F(VirtualSonavixGroupTest, ReleaseSwapsTheLastVoiceIntoTheFreedPlace) {
  AddGroup("owls", {"A", "B", "C"}, 10.0f);
  MakePool(3);
  Start();
  VirtualSonavixGroup& g = List()->virtualGroups[0];
  std::vector<SoundGroupVariation*> v;
  for (const char* clip : {"A", "B", "C"}) {
    v.push_back(SonavixAudio::PlaySound("owls", 1.0f, {}, 0.0f, clip).ActingVariation.Get());
  }
  // The list goes from [v0, v1, v2] to [v2, v1]. The call goes straight to the group, so it tests
  // the list alone and no source returns to the pool.
  g.ReleaseVariation(v[0]);
  ASSERT_EQ(g.CurrentVariationCount(), 2);
  EXPECT_EQ(g.CurrentVariation(0), v[2]);
  EXPECT_EQ(g.CurrentVariation(1), v[1]);
  g.ReleaseVariation(v[0]);
  EXPECT_EQ(g.CurrentVariationCount(), 2) << "an absent voice changes nothing";
  g.Init();
  EXPECT_FALSE(g.currentVariations.has_value()) << "Init drops the list";
}

TEST_F(VirtualSonavixGroupTest, ABorrowedSourceIsConfiguredFromItsClipsRecord) {
  VirtualSonavixGroup& g = AddGroup("owls", {"A", "B"}, 10.0f);
  // Clip A takes record 2 and clip B record 1, so the two sources must show max distances 30 and
  // 20.
  g.config = {2, 1};
  g.masterVolume = 0.5f;
  List()->audioSourceConfigs[1].volume = 0.8f;
  List()->audioSourceConfigs[2].spatialBlend = 1.0f;
  MakePool(2);
  Start();
  AudioSource* a = SonavixAudio::PlaySound("owls", 1.0f, {}, 0.0f, "A").ActingVariation->VarAudio();
  AudioSource* b = SonavixAudio::PlaySound("owls", 0.5f, {}, 0.0f, "B").ActingVariation->VarAudio();
  EXPECT_FLOAT_EQ(a->maxDistance(), 30.0f);
  EXPECT_FLOAT_EQ(a->spatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(a->volume(), 0.5f);
  EXPECT_FLOAT_EQ(b->maxDistance(), 20.0f);
  EXPECT_FLOAT_EQ(b->volume(), 0.8f * 0.5f * 0.5f) << "the record's volume times the group's and the play's";
  // Played again without being given back, the voice keeps its record's volume as its base.
  AudioSource* again = SonavixAudio::PlaySound("owls", 1.0f, {}, 0.0f, "B").ActingVariation->VarAudio();
  // Both voices are in use, so the limit of two sends this play to B's own voice without another
  // ApplyConfig. The volume becomes 0.8 * 0.5 = 0.4; scaling the 0.2 left by the previous play
  // would give 0.1.
  EXPECT_EQ(again, b);
  EXPECT_FLOAT_EQ(b->volume(), 0.8f * 0.5f);
}

}  // namespace
}  // namespace game
