// The middleware's side of the virtual-group contract, with a group and a pool of the test's own.
#include "platform/audio_middleware/virtual_sound_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio_middleware/sonavix_test_world.h"

namespace platform::audio_middleware {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::LogType;

// A pool's hold on a voice: counts returns.
class CountingPoolHook final : public engine::Behaviour, public IPooledVoice {
  AERIE_COMPONENT(CountingPoolHook, engine::Behaviour)
 public:
  int returns = 0;
  void ReturnToPool() override { ++returns; }
};

// Plays the game's part: spare and borrowed model the lending, while acquired, released and inits
// record what the middleware called.
struct FakeGroup final : IVirtualSoundGroup {
  std::string name;
  std::string problem;
  std::vector<AudioClip*> clips;
  SoundGroupSettings settings;
  std::vector<SoundGroupVariation*> spare;     // the pool, taken from the back
  std::vector<SoundGroupVariation*> borrowed;  // the group's current voices
  std::vector<int> acquired;                   // clip indices asked for
  std::vector<SoundGroupVariation*> released;
  int inits = 0;
  // Makes each acquire answer -1 even while spare still holds voices.
  bool poolEmpty = false;
  int chainLoops = 0;

  const std::string& GameObjectName() const override { return name; }
  std::string ConfigProblem() const override { return problem; }
  // Clears the borrowed list alone; spare keeps the voices a test put there before start-up.
  void Init() override {
    ++inits;
    borrowed.clear();
  }
  int ClipCount() const override { return static_cast<int>(clips.size()); }
  AudioClip* Clip(int i) const override { return clips[static_cast<size_t>(i)]; }
  SoundGroupSettings Settings() const override { return settings; }
  int AcquireVariation(int clip) override {
    // Recorded before the check below, so a refused request shows up as well.
    acquired.push_back(clip);
    if (poolEmpty || spare.empty()) return -1;
    SoundGroupVariation* v = spare.back();
    spare.pop_back();
    // The contract promises a voice ready to play this clip, so the clip is set before the index
    // is handed out.
    v->VarAudio()->SetClip(clips[static_cast<size_t>(clip)]);
    borrowed.push_back(v);
    // The position of the voice just appended: 0 for the first one borrowed, 1 for a second while
    // the first is still out.
    return static_cast<int>(borrowed.size()) - 1;
  }
  void ReleaseVariation(SoundGroupVariation* v) override {
    released.push_back(v);
    // An absent voice changes nothing here, as the contract asks. Later entries move down one
    // place, so an index from AcquireVariation holds only until the next release. The voice does
    // not go back to spare, so each one can be borrowed once per test.
    std::erase(borrowed, v);
  }
  int CurrentVariationCount() const override { return static_cast<int>(borrowed.size()); }
  SoundGroupVariation* CurrentVariation(int i) const override { return borrowed[static_cast<size_t>(i)]; }
  // A value the start-up test can recognise when it comes back through SonavixAudio.
  float AudibleRange() const override { return 33.0f; }
  GroupBus* BusForGroup() const override { return nullptr; }
  bool UsesNoRepeat() const override { return false; }
  int ChainLoopCount() const override { return chainLoops; }
  void SetChainLoopCount(int n) override { chainLoops = n; }
};

class FakeProvider final : public engine::Behaviour, public IVirtualGroupProvider {
  AERIE_COMPONENT(FakeProvider, engine::Behaviour)
 public:
  // Belongs to the fixture. It has to be set before the middleware starts, because both methods
  // below dereference it.
  std::vector<FakeGroup>* groups = nullptr;
  int VirtualGroupCount() const override { return static_cast<int>(groups->size()); }
  // The address points into the vector's storage, so it is good only as long as the vector does
  // not reallocate.
  IVirtualSoundGroup* VirtualGroup(int i) override { return &(*groups)[static_cast<size_t>(i)]; }
};

class VirtualSoundGroupTest : public testing::SonavixTestWorld {
 protected:
  // The provider's groups stay where they are, as the middleware expects.
  void SetUp() override {
    SonavixTestWorld::SetUp();
    // Room for eight groups up front. A ninth would reallocate the vector and leave dangling both
    // the pointers the provider handed out and the FakeGroup references the tests hold.
    groups.reserve(8);
  }
  FakeGroup& AddVirtual(std::string name, std::vector<const char*> clipNames, std::string problem = {}) {
    FakeGroup& g = groups.emplace_back();
    g.name = std::move(name);
    g.problem = std::move(problem);
    // A fixed order makes the clip index of the first play predictable: 0.
    g.settings.curVariationSequence = static_cast<int>(VariationSequence::TopToBottom);
    for (const char* c : clipNames) g.clips.push_back(AudioClip::Create(c, 1.0f));
    return g;
  }
  // A pooled voice: a source, the middleware's voice and the pool's hook.
  SoundGroupVariation* MakePooledVoice(FakeGroup& g) {
    engine::GameObject* go = MakeObject("pooled");
    go->AddComponent<AudioSource>();
    auto* v = go->AddComponent<SoundGroupVariation>();
    auto* hook = go->AddComponent<CountingPoolHook>();
    // The one hook object goes in twice, as it is both a component and an IPooledVoice.
    v->SetPooledVoice(hook, hook);
    g.spare.push_back(v);
    return v;
  }
  static int Returns(SoundGroupVariation* v) { return v->GetComponent<CountingPoolHook>()->returns; }
  SonavixAudio* Start() {
    // The groups pointer is set before StartMiddleware, since the root asks the provider for its
    // groups as it starts.
    Root()->AddComponent<FakeProvider>()->groups = &groups;
    return StartMiddleware();
  }

  std::vector<FakeGroup> groups;
};

// Of the five virtual groups only the first and last register: index 1 reports a problem, index 2
// takes the name of the stock "wind", and index 3 repeats "owls" from index 0. The stock group is
// therefore first in the list of names, although the provider knows nothing of it.
TEST_F(VirtualSoundGroupTest, StartUpRegistersStockGroupsThenVirtualOnesInListOrder) {
  AddGroup("wind", {"wind"});
  AddVirtual("owls", {"hoot"});
  AddVirtual("broken", {"crack"}, "it names no record");
  AddVirtual("wind", {"gust"});
  AddVirtual("owls", {"screech"});
  AddVirtual("frogs", {"ribbit", "croak"});
  Start();
  EXPECT_EQ(SonavixAudio::Instance()->GroupNames(), (std::vector<std::string>{"wind", "owls", "frogs"}));
  EXPECT_TRUE(LoggedError("Virtual sound group 'broken' will not play: it names no record"));
  EXPECT_TRUE(log.Contains(LogType::Warning, "'wind': a group of that name is already registered"));
  EXPECT_EQ(groups[0].inits, 1);
  EXPECT_EQ(groups[1].inits, 0) << "a group that cannot play is left out";
  EXPECT_EQ(groups[2].inits, 0) << "a name already taken is skipped";
  EXPECT_EQ(groups[3].inits, 0);
  EXPECT_EQ(SonavixAudio::VoiceCount("frogs"), 2) << "a virtual group's voice count is its clip count";
  EXPECT_FLOAT_EQ(SonavixAudio::GetGroupAudibleRange("frogs"), 33.0f);
  EXPECT_TRUE(SonavixAudio::PlaySound("broken").IsEmpty());
}

TEST_F(VirtualSoundGroupTest, PlayingBorrowsAVoiceAndStoppingWithReturnGivesItBack) {
  FakeGroup& g = AddVirtual("frogs", {"ribbit", "croak"});
  SoundGroupVariation* voice = MakePooledVoice(g);
  Start();
  PlaySoundResult r = SonavixAudio::PlaySound("frogs");
  ASSERT_TRUE(r);
  EXPECT_EQ(g.acquired, std::vector<int>{0}) << "the first clip of a top-to-bottom order";
  EXPECT_EQ(r.ActingVariation.Get(), voice);
  EXPECT_TRUE(voice->IsBoundToVirtualGroup());
  EXPECT_EQ(voice->GroupName(), "frogs");
  EXPECT_TRUE(voice->IsPlaying());

  struct Case {
    const char* name;
    bool returnToPool;
    bool released;
  };
  // Both rows use the same playing voice, so their order matters. The reset has to come first
  // because it leaves the voice bound; the stop with return unbinds it, and after that there would
  // be no binding left to check.
  const Case cases[] = {{"stop without return: a reset", false, false}, {"stop with return", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The group and the hook keep their totals across the rows, so each row checks only the
    // difference it made.
    const size_t before = g.released.size();
    const int returnsBefore = Returns(voice);
    voice->Stop(c.returnToPool);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(g.released.size() - before, c.released ? 1u : 0u);
    EXPECT_EQ(Returns(voice) - returnsBefore, c.released ? 1 : 0);
    EXPECT_EQ(voice->IsBoundToVirtualGroup(), !c.released);
    EXPECT_TRUE(voice->VarAudio()->enabled()) << "a pooled voice keeps its source on";
  }
  EXPECT_FALSE(voice->enabled()) << "a returned voice is switched off as the pool keeps them";
}

TEST_F(VirtualSoundGroupTest, AVoiceThatEndsByItselfGoesBackToThePool) {
  FakeGroup& g = AddVirtual("frogs", {"ribbit"});
  SoundGroupVariation* voice = MakePooledVoice(g);
  Start();
  ASSERT_TRUE(SonavixAudio::PlaySound("frogs"));
  // Nothing calls Stop here: the voice has to notice the end of its clip during these frames and
  // ask for its own return.
  StepFrames(10);
  EXPECT_EQ(g.released, std::vector<SoundGroupVariation*>{voice});
  EXPECT_EQ(Returns(voice), 1);
  EXPECT_TRUE(g.borrowed.empty());
}

TEST_F(VirtualSoundGroupTest, NoVoiceToGiveIsAnEmptyResult) {
  FakeGroup& g = AddVirtual("frogs", {"ribbit"});
  Start();
  // No pooled voice was made, so spare is empty as well; either condition alone makes
  // AcquireVariation answer -1.
  g.poolEmpty = true;
  EXPECT_TRUE(SonavixAudio::PlaySound("frogs").IsEmpty());
  EXPECT_FALSE(SonavixAudio::PlaySound3DAtVector3AndForget("frogs", engine::Vector3()));
  EXPECT_EQ(log.Count(LogType::Warning), 0u) << "an empty pool plays nothing, without a message";
}

TEST_F(VirtualSoundGroupTest, StopsAndPauseReachBorrowedVoices) {
  FakeGroup& g = AddVirtual("frogs", {"ribbit", "croak"});
  SoundGroupVariation* a = MakePooledVoice(g);
  SoundGroupVariation* b = MakePooledVoice(g);
  Start();
  // Voices leave spare from the back, so the first play borrows b and the second a.
  SonavixAudio::PlaySound("frogs");
  SonavixAudio::PlaySound("frogs");
  ASSERT_EQ(SonavixAudio::PlayingVoiceCount("frogs"), 2);
  SonavixAudio::PauseEverything();
  // Twice the frames in which an unpaused voice ends by itself in the test above, so a paused
  // voice mistaken for a finished one would be returned here and lower the count.
  StepFrames(20);
  EXPECT_EQ(SonavixAudio::PlayingVoiceCount("frogs"), 2);
  SonavixAudio::UnpauseEverything();
  SonavixAudio::StopAllOfSound("frogs");
  EXPECT_EQ(SonavixAudio::PlayingVoiceCount("frogs"), 0);
  EXPECT_EQ(Returns(a) + Returns(b), 2);
  EXPECT_TRUE(g.borrowed.empty());
}

TEST_F(VirtualSoundGroupTest, TheGroupsGoWithTheirProvider) {
  AddVirtual("frogs", {"ribbit"});
  Start();
  ASSERT_TRUE(SonavixAudio::SoundGroupExists("frogs"));
  // DestroyImmediate acts at once, so the name has to be gone without a frame passing. The
  // FakeGroup itself lives on in the fixture; what is checked is that the middleware let go of it.
  engine::Object::DestroyImmediate(Root()->GetComponent<FakeProvider>());
  EXPECT_FALSE(SonavixAudio::SoundGroupExists("frogs"));
  EXPECT_TRUE(SonavixAudio::PlaySound("frogs").IsEmpty());
}

}  // namespace
}  // namespace platform::audio_middleware
