#include "game/bird/companion/care/bird_audio_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_snapshot.h"
#include "engine/loop/time.h"
#include "engine/math/random.h"
#include "engine/object/game_object.h"
#include "engine/render/particle_system.h"
#include "game/bird/companion/care/suppress_bird_sound.h"
#include "game/core/pools/pool_test_support.h"
#include "game/presentation/audio/audio_manager.h"
#include "game/presentation/audio/audio_manager_data.h"
#include "platform/audio_middleware/sonavix_audio.h"
#include "platform/audio_middleware/sonavix_sound_group.h"
#include "platform/audio_middleware/sound_group_variation.h"

namespace game {
namespace {

using platform::audio_middleware::SonavixAudio;
using platform::audio_middleware::SonavixSoundGroup;
using platform::audio_middleware::SoundGroupVariation;

int flashes = 0;
bool carrying = false;

// A bird with its voice in a world with the middleware (one group per sound it may play), an
// audio manager whose mixer exposes the two sends, a listener, and pools holding cry effects.
class BirdAudioEffectsTest : public pool_test::PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    flashes = 0;
    carrying = false;
    BirdAudioEffects::hooks.flashBirdLocator = [] { ++flashes; };
    BirdAudioEffects::hooks.birdCarriesObject = [] { return carrying; };

    root = engine::GameObject::CreateInactive("Sonavix");
    root->AddComponent<SonavixAudio>();
    for (const char* name :
         {"bird_call", "command", "bird_pain", "bird_breathing", "wing_flap_close", "wing_rustle_close"}) {
      engine::GameObject* go = engine::GameObject::CreateInactive(name);
      go->transform()->SetParent(root->transform(), false);
      auto* group = go->AddComponent<SonavixSoundGroup>();
      for (const char* clip : {"a", "b", "c", "d"})
        group->clips.emplace_back(engine::AudioClip::Create(std::string(name) + clip, 10.0f));
      go->SetActive(true);
    }
    root->SetActive(true);
    StepFrame();

    auto* data = new AudioManagerData();
    mixer = new engine::AudioMixer();
    mixer->ExposeParameter("MasterVolume", 0.0f);
    mixer->ExposeParameter("eagleNormalSendValue", 5.0f);
    mixer->ExposeParameter("eagleEchoSendValue", 5.0f);
    data->globalAudioMixer = mixer;
    data->defaultSnapshot = engine::AudioMixerSnapshot::Create("Default", mixer, {{"MasterVolume", 0.0f}});
    engine::GameObject* managerObject = engine::GameObject::CreateInactive("AudioManager");
    managerObject->AddComponent<AudioManager>()->audioManagerData = data;
    managerObject->SetActive(true);
    listener = MakeObject("listener")->transform();
    listener->gameObject()->AddComponent<engine::AudioListener>();

    AddTemplate("Cry", R"(objects:
  - id: 1
    name: Cry
    transform: {position: [0, 1, 0]}
    components: [{type: PooledPrefab, fields: {lifetime: 2}}, {type: ParticleSystem}]
)");
    MakePools({Entry(Template("Cry"), 1)});
  }
  void TearDown() override { BirdAudioEffects::hooks = {}; }

  // A bird voice set up as the scene would: fields first, then woken (and enabled).
  BirdAudioEffects* MakeBird(float farDistance = 50.0f, bool active = true) {
    engine::GameObject* go = MakeInactiveObject("Eagle");
    auto* voice = go->AddComponent<BirdAudioEffects>();
    animator = go->AddComponent<engine::Animator>();
    voice->anim = animator;
    voice->audioFarDistance = farDistance;
    voice->birdCall = "bird_call";
    breathing = MakeObject("Chest", go)->transform();
    voice->breathingSoundLocation = breathing;
    cryTarget = MakeObject("Beak", go)->transform();
    cryTarget->SetLocalPosition({0, 0.3f, 0.2f});
    voice->birdCryTarget = cryTarget;
    voice->birdCryPrefab = Template("Cry");
    if (active) go->SetActive(true);
    return voice;
  }

  // The voices of the group now playing.
  std::vector<SoundGroupVariation*> Playing(const char* group) const {
    std::vector<SoundGroupVariation*> out;
    for (engine::Transform* child : root->transform()->children()) {
      if (child->gameObject()->name() != group) continue;
      auto* g = child->gameObject()->GetComponent<SonavixSoundGroup>();
      for (int i = 0; i < g->VoiceCount(); ++i) {
        if (g->Voice(i)->IsPlaying()) out.push_back(g->Voice(i));
      }
    }
    return out;
  }
  int Shouts() const {
    int n = 0;
    for (const engine::AnimatorWrite& w : animator->writes()) {
      if (w.kind == engine::AnimatorWrite::Kind::SetTrigger && w.name == "shout") ++n;
    }
    return n;
  }
  float Send(const char* name) const {
    float value = 0.0f;
    EXPECT_TRUE(mixer->GetFloat(name, value)) << name;
    return value;
  }

  engine::GameObject* root = nullptr;
  engine::AudioMixer* mixer = nullptr;
  engine::Transform* listener = nullptr;
  engine::Animator* animator = nullptr;
  engine::Transform* breathing = nullptr;
  engine::Transform* cryTarget = nullptr;
};

// Under a suppressor the calls (commanded, random and the needle-pull cry) are silent, with no
// beak, cry or locator flash; the wings still sound and the random calls come again once the
// suppressor is gone.
TEST_F(BirdAudioEffectsTest, ASuppressorSilencesTheVoiceButNotTheWings) {
  for (bool suppressed : {false, true}) {
    SCOPED_TRACE(suppressed ? "suppressed" : "free");
    BirdAudioEffects* voice = MakeBird();
    voice->gameObject()->SetActive(false);  // no random calls in the way of the counts
    voice->gameObject()->SetActive(true);
    TimerManager::RemoveTimer(voice->RandomBirdCallsAction);
    auto* suppressor = MakeComponent<SuppressBirdSound>("Cutscene");
    if (suppressed) suppressor->Suppress();
    flashes = 0;
    animator->ClearWrites();
    const int expected = suppressed ? 0 : 1;

    voice->PlayBirdVoice("command", true);
    EXPECT_EQ(Playing("command").size(), static_cast<size_t>(expected));
    EXPECT_EQ(flashes, expected);
    EXPECT_EQ(Shouts(), expected);
    EXPECT_EQ(voice->birdCryInstance.Get() != nullptr, !suppressed);

    voice->PlaySoundNoMouthMovement("bird_pain");
    EXPECT_EQ(Playing("bird_pain").size(), static_cast<size_t>(expected));
    voice->RandomBirdCalls();
    EXPECT_EQ(Playing("bird_call").size(), static_cast<size_t>(expected));
    EXPECT_EQ(flashes, 2 * expected);
    EXPECT_EQ(Shouts(), 2 * expected) << "the needle cry opens no beak";

    voice->PlayWingFlapSound(0.5f);
    voice->PlayWingRustleSound(0.25f);
    ASSERT_EQ(Playing("wing_flap_close").size(), 1u);
    EXPECT_FLOAT_EQ(Playing("wing_flap_close")[0]->volumePercentage(), 0.5f);
    EXPECT_EQ(Playing("wing_flap_close")[0]->ObjectToFollow(), voice->transform());
    ASSERT_EQ(Playing("wing_rustle_close").size(), 1u);
    EXPECT_FLOAT_EQ(Playing("wing_rustle_close")[0]->volumePercentage(), 0.25f);

    // The random call above armed the next one, suppressed or not.
    voice->played.clear();
    StepSeconds(30.0f);
    EXPECT_EQ(voice->played.empty(), suppressed);
    suppressor->Unsupress();
    StepSeconds(30.0f);
    EXPECT_FALSE(voice->played.empty()) << "the calls went on under the suppressor";
    voice->gameObject()->SetActive(false);
    StepSeconds(11.0f);  // every voice of this case has ended
  }
}

// The voice is back only when every suppressor has gone; one object holds once however often
// it registers, and a component without `onEnable` holds only when told to.
TEST_F(BirdAudioEffectsTest, TheVoiceReturnsOnlyWhenEverySuppressorIsGone) {
  engine::GameObject* first = MakeInactiveObject("Menu");
  first->AddComponent<SuppressBirdSound>()->onEnable = true;
  engine::GameObject* second = MakeInactiveObject("Cutscene");
  second->AddComponent<SuppressBirdSound>()->onEnable = true;
  auto* manual = MakeComponent<SuppressBirdSound>("Wired");
  int key = 0;
  struct Step {
    const char* label;
    std::function<void()> act;
    bool suppressed;
  };
  const Step steps[] = {
      {"a component without onEnable holds nothing", [] {}, false},
      {"the first suppressor", [&] { first->SetActive(true); }, true},
      {"the second suppressor", [&] { second->SetActive(true); }, true},
      {"the first gone, the second holds", [&] { first->SetActive(false); }, true},
      {"both gone", [&] { second->SetActive(false); }, false},
      {"an object registered twice",
       [&] {
         SuppressBirdSound::AddSuppressObject(&key);
         SuppressBirdSound::AddSuppressObject(&key);
       },
       true},
      {"removed once, it is gone", [&] { SuppressBirdSound::RemoveSuppressObject(&key); }, false},
      {"removing an absent object changes nothing", [&] { SuppressBirdSound::RemoveSuppressObject(&key); }, false},
      {"wired by hand", [&] { manual->Suppress(); }, true},
      {"disabling always releases", [&] { manual->SetEnabled(false); }, false},
  };
  BirdAudioEffects* voice = MakeBird();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    s.act();
    EXPECT_EQ(SuppressBirdSound::IsSuppressed(), s.suppressed);
    voice->played.clear();
    voice->PlayBirdVoice("command");
    EXPECT_EQ(voice->played.empty(), s.suppressed);
  }
}

// A bird that carries something keeps its beak shut but still calls and shows the cry.
TEST_F(BirdAudioEffectsTest, ACallWhileCarryingPlaysWithoutTheShout) {
  for (bool carries : {false, true}) {
    SCOPED_TRACE(carries ? "carrying" : "empty beak");
    BirdAudioEffects* voice = MakeBird();
    TimerManager::RemoveTimer(voice->RandomBirdCallsAction);
    carrying = carries;
    animator->ClearWrites();
    voice->PlayBirdVoice("command");
    EXPECT_FALSE(Playing("command").empty());
    EXPECT_NE(voice->birdCryInstance.Get(), nullptr);
    EXPECT_EQ(Shouts(), carries ? 0 : 1);
    voice->gameObject()->SetActive(false);
    voice->birdCryInstance->ReturnToPool();
    StepSeconds(11.0f);
  }
}

// Before a random call the near and far sends cross-fade by the listener's distance. A far
// distance of zero or less is refused when the bird is made, and then every listener is far.
TEST_F(BirdAudioEffectsTest, TheSendsCrossFadeByTheListenersDistance) {
  struct Case {
    float farDistance;
    float listenerDistance;
    float normal;
    float echo;
    bool refused;
  };
  const Case cases[] = {
      {50.0f, 0.0f, 0.0f, -80.0f, false},   {50.0f, 25.0f, -40.0f, -40.0f, false}, {50.0f, 50.0f, -80.0f, 0.0f, false},
      {50.0f, 500.0f, -80.0f, 0.0f, false}, {0.0f, 0.0f, -80.0f, 0.0f, true},      {0.0f, 10.0f, -80.0f, 0.0f, true},
      {-5.0f, 3.0f, -80.0f, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "far " << c.farDistance << ", listener at " << c.listenerDistance);
    log.Clear();
    BirdAudioEffects* voice = MakeBird(c.farDistance, false);
    voice->transform()->SetPosition({10, 2, 0});
    voice->gameObject()->SetActive(true);
    EXPECT_EQ(LoggedError("'Eagle': audioFarDistance"), c.refused);
    listener->SetPosition({10, 2, c.listenerDistance});
    voice->RandomBirdCalls();
    EXPECT_FLOAT_EQ(Send("eagleNormalSendValue"), c.normal);
    EXPECT_FLOAT_EQ(Send("eagleEchoSendValue"), c.echo);
    voice->gameObject()->SetActive(false);
  }
}

// Random calls come in bursts of one to five, at most 5 s apart within a burst and at most 25 s
// between bursts with the default multiplier, drawn from the engine's seeded random.
TEST_F(BirdAudioEffectsTest, RandomCallsComeInSeededBursts) {
  auto callTimes = [&](uint32_t seed, std::vector<int>* bursts) {
    engine::Random::InitState(seed);
    BirdAudioEffects* voice = MakeBird();
    const float start = engine::Time::time();
    std::vector<long> frames;  // the frame of each call after the start
    int burst = 0;
    float last = start;
    while (engine::Time::time() - start < 300.0f) {
      const int before = voice->callNum;
      const size_t calls = voice->played.size();
      StepFrame();
      if (voice->played.size() == calls) continue;
      EXPECT_EQ(voice->played.size(), calls + 1);
      const float now = engine::Time::time();
      // A call inside a burst follows within 5 s, the first of a burst within 25 s.
      EXPECT_LE(now - last, (burst > 0 ? 5.0f : 25.0f) + 0.11f) << "call at " << now;
      last = now;
      frames.push_back(std::lround((now - start) * 10.0f));  // the pools fixture runs 10 frames a second
      ++burst;
      if (before == 0) {
        if (bursts != nullptr) bursts->push_back(burst);
        burst = 0;
      }
      voice->played.clear();
    }
    voice->gameObject()->SetActive(false);
    return frames;
  };
  std::vector<int> bursts;
  const std::vector<long> first = callTimes(11, &bursts);
  ASSERT_GE(bursts.size(), 5u);
  bool longBurst = false;
  for (int b : bursts) {
    EXPECT_GE(b, 1);
    EXPECT_LE(b, 5);
    longBurst = longBurst || b > 1;
  }
  EXPECT_TRUE(longBurst) << "some burst has more than one call";
  StepSeconds(11.0f);
  EXPECT_EQ(callTimes(11, nullptr), first) << "the same seed gives the same calls";
}

// Disabling the bird stops its breathing and its calls; enabling starts both again with a
// fresh burst count.
TEST_F(BirdAudioEffectsTest, DisablingStopsBreathingAndCallsAndEnablingRestartsThem) {
  BirdAudioEffects* voice = MakeBird();
  std::vector<SoundGroupVariation*> breaths = Playing("bird_breathing");
  ASSERT_EQ(breaths.size(), 1u);
  EXPECT_EQ(breaths[0]->ObjectToFollow(), breathing);

  voice->gameObject()->SetActive(false);
  EXPECT_TRUE(Playing("bird_breathing").empty());
  voice->played.clear();
  StepSeconds(60.0f);
  EXPECT_TRUE(voice->played.empty()) << "no calls while disabled";

  for (uint32_t seed : {3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    voice->gameObject()->SetActive(false);
    engine::Random::InitState(seed);
    engine::RandomGenerator draw;
    draw.SetState(engine::Random::state());
    voice->callNum = -7;
    voice->gameObject()->SetActive(true);
    EXPECT_EQ(voice->callNum, draw.Range(0, 5));
    EXPECT_EQ(Playing("bird_breathing").size(), 1u);
    voice->played.clear();
    StepSeconds(26.0f);
    EXPECT_FALSE(voice->played.empty()) << "calls again";
  }
}

// The cry effect: taken from the pool under the beak at its origin; a call while it shows
// replays it and keeps it out for another lifetime; once back, the next call takes one again.
TEST_F(BirdAudioEffectsTest, TheCryEffectIsTakenOnceAndReplayedWhileItShows) {
  BirdAudioEffects* voice = MakeBird();
  TimerManager::RemoveTimer(voice->RandomBirdCallsAction);
  voice->PlayBirdVoice("command");
  PooledPrefab* cry = voice->birdCryInstance.Get();
  ASSERT_NE(cry, nullptr);
  EXPECT_FALSE(cry->IsInPool);
  EXPECT_EQ(cry->transform()->parent(), cryTarget);
  EXPECT_EQ(cry->transform()->localPosition(), engine::Vector3::zero);

  StepSeconds(1.5f);
  auto* particles = cry->GetComponent<engine::ParticleSystem>();
  particles->Stop();
  voice->PlayBirdVoice("command");
  EXPECT_EQ(voice->birdCryInstance.Get(), cry);
  EXPECT_TRUE(particles->isPlaying());
  StepSeconds(1.0f);
  EXPECT_FALSE(cry->IsInPool) << "the second call re-armed its return";
  StepSeconds(1.2f);
  EXPECT_TRUE(cry->IsInPool);

  voice->birdCryTarget = nullptr;
  voice->PlayBirdVoice("command");
  EXPECT_EQ(voice->birdCryInstance.Get(), cry) << "the pool's one instance, taken again";
  EXPECT_FALSE(cry->IsInPool);
  EXPECT_EQ(cry->transform()->parent(), voice->transform()) << "no cry target: the bird itself";
}

}  // namespace
}  // namespace game
