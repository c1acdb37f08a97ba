// The screen fade: which request decides, expiry, the listener volume, the black-frame
// collection and asset release, the loading screen, the recorded triangle, and requests that
// outlive their listing.
#include "game/presentation/effects/combined_fade.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/shader.h"
#include "game/core/scenes/gc_manager.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/timers/game_clock.h"
#include "game/core/updater/updater.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using engine::Color;
using Fade = CombinedFade::FadeInstanceData;
using FadeRef = CombinedFade::FadeRef;

const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};

// The infinite expiry keeps a request listed until it is removed or the list is reset, so tests
// built on it do not depend on how long they run.
FadeRef Request(float opacity, Color color, bool audio = false, bool gc = false, bool unload = false) {
  return std::make_shared<Fade>(std::numeric_limits<float>::infinity(), opacity, color, audio, gc, unload);
}

class CombinedFadeTest : public aerie::testing::WorldTest {
 protected:
  // A camera tagged as the main camera (or not) carrying the fade.
  CombinedFade* MakeFadeCamera(bool mainCamera = true) {
    engine::GameObject* go = MakeObject("rig camera");
    go->AddComponent<engine::Camera>();
    if (mainCamera) go->SetTag(engine::Camera::kMainCameraTag);
    return go->AddComponent<CombinedFade>();
  }
  // Counts the draws of the latest frame, not a running total: stepping again with a fade up still
  // gives 1.
  static int Draws() { return static_cast<int>(engine::GL::draws().size()); }
};

// Requests compete by opacity times colour alpha. In the first case 0.8 * 0.5 = 0.4 loses to 0.5 *
// 1 = 0.5, although 0.8 is the larger opacity. The swapped rows show that list order matters for
// equal products and not otherwise.
TEST_F(CombinedFadeTest, TheMostOpaqueProductDecidesAndTheLaterRequestWinsATie) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, Color>> requests;  // in list order
    float opacity;
    Color color;
  };
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  const std::vector<Case> cases = {
      {"the product, not the opacity", {{0.5f, kWhite}, {0.8f, {0, 0, 0, 0.5f}}}, 0.5f, kWhite},
      {"the product, either order", {{0.8f, {0, 0, 0, 0.5f}}, {0.5f, kWhite}}, 0.5f, kWhite},
      {"a tie goes to the later request", {{0.5f, red}, {0.5f, blue}}, 0.5f, blue},
      {"a tie goes to the later request (swapped)", {{0.5f, blue}, {0.5f, red}}, 0.5f, red},
      {"a clear colour shows nothing", {{1.0f, {0, 0, 0, 0}}}, 0.0f, {}},
      {"no request", {}, 0.0f, {}},
  };
  CombinedFade* fade = MakeFadeCamera();
  for (const Case& c : cases) {
    // The list is static and outlives a case, so the previous requests must go before the next
    // ones are added.
    CombinedFade::ResetForTests();
    std::vector<FadeRef> held;
    for (const auto& [opacity, color] : c.requests) {
      held.push_back(Request(opacity, color));
      CombinedFade::AddFade(held.back());
    }
    StepFrame();
    EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, c.opacity) << c.name;
    EXPECT_FLOAT_EQ(fade->_fadeOpacity, c.opacity) << c.name;
    if (c.opacity > 0.0f) {
      EXPECT_EQ(fade->_fadeColor, c.color) << c.name;
      ASSERT_EQ(Draws(), 1) << c.name;
      // The drawn colour keeps the winner's red, green and blue, but its alpha is replaced by the
      // product that won.
      const Color drawn = engine::GL::draws()[0].values.GetColor(engine::Shader::PropertyToID("_Color"));
      EXPECT_EQ(drawn, Color(c.color.r, c.color.g, c.color.b, c.opacity)) << c.name << ": alpha is the opacity";
    } else {
      EXPECT_EQ(Draws(), 0) << c.name << ": nothing is drawn without a fade";
    }
  }
}

TEST_F(CombinedFadeTest, ConstructorsSetTheExpiryAndEverythingElseStartsAtZero) {
  // Moves the level clock off zero; otherwise now + 2 would equal 2, and an expiry that ignored
  // the current time would pass as well.
  StepFrames(30);
  const float now = clock::LevelTime();
  const float inf = std::numeric_limits<float>::infinity();
  const Fade never(true);
  const Fade lapsing(false);
  const Fade two(2);  // an integer is a duration, not a flag
  const Fade full(2.5f, 0.3f, Color(0.1f, 0.2f, 0.3f, 0.4f), true, false, true);
  struct Case {
    const char* name;
    const Fade& fade;
    float expireTime, opacity;
    Color color;
    bool audio, gc, unload;
  };
  const std::vector<Case> cases = {
      {"true: never", never, inf, 0, {}, false, false, false},
      {"false: at once", lapsing, 0, 0, {}, false, false, false},
      {"duration 2", two, now + 2, 0, {}, false, false, false},
      {"everything", full, now + 2.5f, 0.3f, {0.1f, 0.2f, 0.3f, 0.4f}, true, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(c.fade.expireTime, c.expireTime) << c.name;
    EXPECT_FLOAT_EQ(c.fade.opacity, c.opacity) << c.name;
    EXPECT_EQ(c.fade.color, c.color) << c.name;
    EXPECT_EQ(c.fade.fadeAudio, c.audio) << c.name;
    EXPECT_EQ(c.fade.fadeGC, c.gc) << c.name;
    EXPECT_EQ(c.fade.fadeUnloadAssets, c.unload) << c.name;
  }
}

TEST_F(CombinedFadeTest, ARequestIsDroppedInTheFirstLateFrameAfterItsExpiryAndCanBeListedAgain) {
  MakeFadeCamera();
  StepFrames(10);
  auto timed = std::make_shared<Fade>(2);
  // The duration constructor leaves colour and opacity at zero, which would make the product 0 and
  // hide whether the request is applied.
  timed->color = kBlack;
  timed->opacity = 1.0f;
  auto forever = std::make_shared<Fade>(true);
  auto lapsing = std::make_shared<Fade>(false);
  CombinedFade::AddFade(timed);
  CombinedFade::AddFade(forever);
  CombinedFade::AddFade(lapsing);
  const float expiry = timed->expireTime;

  StepFrame();
  EXPECT_FALSE(CombinedFade::IsListed(lapsing.get())) << "an expiry of 0 lapses at the next frame";
  int framesListed = 0;
  // The comparison includes equality: a request is still listed in a frame whose time equals its
  // expiry and goes in the first frame beyond it.
  while (clock::LevelTime() <= expiry) {
    EXPECT_TRUE(CombinedFade::IsListed(timed.get())) << "at " << clock::LevelTime();
    EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 1.0f);
    ++framesListed;
    StepFrame();
  }
  // Two seconds at 72 Hz are 144 frames; the bound leaves two frames of slack for where the steps
  // fall around the expiry.
  EXPECT_GE(framesListed, 142) << "2 s at 72 Hz";
  EXPECT_FALSE(CombinedFade::IsListed(timed.get())) << "dropped in the first frame past its expiry";
  EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 0.0f) << "and no longer applied";
  EXPECT_TRUE(CombinedFade::IsListed(forever.get()));

  // The owner's request is intact and can be listed again with a new expiry.
  EXPECT_FLOAT_EQ(timed->opacity, 1.0f);
  // The old expiry has already passed, so relisting without moving it forward would lose the
  // request again in the next frame.
  timed->expireTime = clock::LevelTime() + 1.0f;
  CombinedFade::AddFade(timed);
  StepFrame();
  EXPECT_TRUE(CombinedFade::IsListed(timed.get()));
  EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 1.0f);
}

// Dropping an expired request moves the last entry into its slot instead of shifting the others
// down: {expired, second, third} becomes {third, second}. Ties go to the later entry, so this
// reordering can change which of two equal requests wins from the next frame on.
TEST_F(CombinedFadeTest, AnExpiredRequestIsReplacedByTheLastOne) {
  MakeFadeCamera();
  auto expired = std::make_shared<Fade>(false);
  auto second = Request(0.5f, kWhite);
  auto third = Request(0.5f, kBlack);
  for (const FadeRef& f : {expired, second, third}) CombinedFade::AddFade(f);
  StepFrame();
  ASSERT_EQ(CombinedFade::fades.size(), 2u);
  EXPECT_EQ(CombinedFade::fades[0], third);
  EXPECT_EQ(CombinedFade::fades[1], second);
  EXPECT_EQ(engine::GL::draws()[0].values.GetColor(engine::Shader::PropertyToID("_Color")), Color(0, 0, 0, 0.5f))
      << "the last request won the tie before the move";
  StepFrame();
  EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 0.5f);
  EXPECT_EQ(engine::GL::draws()[0].values.GetColor(engine::Shader::PropertyToID("_Color")), Color(1, 1, 1, 0.5f))
      << "the tie now goes to the white request, last in the list";
}

// Listing shares ownership and removal compares pointers, not contents. The list may hold the same
// request more than once, and each removal takes out a single listing.
TEST_F(CombinedFadeTest, RequestsAreSharedAndRemovedByIdentity) {
  MakeFadeCamera();
  auto kept = Request(0.4f, kBlack);
  CombinedFade::AddFade(kept);
  CombinedFade::AddFade(Request(0.6f, kWhite));  // the requester keeps no reference
  StepFrame();
  EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 0.6f) << "the list keeps an unowned request alive";

  auto lookalike = Request(0.4f, kBlack);
  CombinedFade::RemoveFade(lookalike);
  EXPECT_TRUE(CombinedFade::IsListed(kept.get())) << "an equal request is another request";

  CombinedFade::AddFade(kept);  // listed twice: one removal takes one listing
  CombinedFade::RemoveFade(kept);
  EXPECT_TRUE(CombinedFade::IsListed(kept.get()));
  CombinedFade::RemoveFade(kept);
  EXPECT_FALSE(CombinedFade::IsListed(kept.get()));
  CombinedFade::RemoveFade(kept);  // not listed: nothing happens
  // What remains is the white request at 0.6, which the test itself no longer has a pointer to.
  EXPECT_EQ(CombinedFade::fades.size(), 1u);

  // A null request is refused with a logged error and adds no entry, so the list stays at one.
  CombinedFade::AddFade(nullptr);
  EXPECT_TRUE(LoggedError("no request given"));
  EXPECT_EQ(CombinedFade::fades.size(), 1u);
}

TEST_F(CombinedFadeTest, TheWorldsResetEmptiesTheListButOwnersKeepTheirRequests) {
  MakeFadeCamera();
  auto fade = Request(1.0f, kBlack, true);
  CombinedFade::AddFade(fade);
  StepFrame();
  ASSERT_TRUE(CombinedFade::fadingAudio);
  engine::World::Reset();
  EXPECT_TRUE(CombinedFade::fades.empty());
  EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 0.0f);
  EXPECT_FALSE(CombinedFade::fadingAudio);
  EXPECT_FLOAT_EQ(fade->opacity, 1.0f);
  // A count of 1 means the list really released its reference and the test's pointer is the last
  // owner.
  EXPECT_EQ(fade.use_count(), 1);
}

// The volume is one minus the applied opacity, whichever request supplied it, as long as some
// listed request asks for audio. Here 1 - 0.25 = 0.75, then 1 - 0.6 = 0.4 once the stronger
// request without audio decides the opacity.
TEST_F(CombinedFadeTest, AudioFollowsTheFadeAndIsGivenBackOnce) {
  MakeFadeCamera();
  auto fade = Request(0.25f, kBlack, /*audio=*/true);
  auto silent = Request(0.6f, kBlack);  // louder fades without audio still set the opacity
  CombinedFade::AddFade(fade);
  StepFrame();
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.75f);
  EXPECT_TRUE(CombinedFade::fadingAudio);

  CombinedFade::AddFade(silent);
  StepFrame();
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.4f) << "the volume follows the applied opacity";

  // The request without audio stays listed and keeps the opacity at 0.6, so the return to full
  // volume comes from losing the last audio request and not from the fade ending.
  CombinedFade::RemoveFade(fade);
  StepFrame();
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f) << "given back once the last audio request goes";
  EXPECT_FALSE(CombinedFade::fadingAudio);

  // With fadingAudio cleared, the fade no longer writes the volume; if it kept restoring 1.0, this
  // value would be overwritten within the next frames.
  engine::AudioListener::SetVolume(0.3f);  // someone else's volume from now on
  StepFrames(5);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.3f) << "left alone afterwards";
}

// Collections and releases through the memory service, frame by frame.
class CombinedFadeBlackFrameTest : public CombinedFadeTest {
 protected:
  void SetUp() override {
    Updater::instance();
    GCManager::instance().Initialize();
  }
  // Steps one frame; counts the releases started.
  void Step() {
    StepFrame();
    engine::AsyncOperationPtr op = GCManager::unloadAssetOp;
    // The operation stays readable in later frames, so it counts as a new release when it differs
    // from the last one seen.
    if (op && op != lastRelease) {
      ++releases;
      lastRelease = op;  // kept, so that a new release cannot reuse its address
    }
  }
  // Runs whole frames until the level clock reaches the end, so it can overshoot by up to a frame;
  // the time limits tested with it leave more room than that.
  void StepFor(float seconds) {
    const float end = clock::LevelTime() + seconds;
    while (clock::LevelTime() < end) Step();
  }
  int collections() const { return GCManager::ForcedCollections(); }

  int releases = 0;
  engine::AsyncOperationPtr lastRelease;
};

// Collection has three conditions here: the screen was already fully opaque in the frame before,
// this black period has not been handled yet, and the last collection is more than five seconds
// old. Taking the request off for one frame ends the period and clears its mark.
TEST_F(CombinedFadeBlackFrameTest, ABlackPeriodCollectsOnItsSecondFrameOnceAndAtMostEveryFiveSeconds) {
  CombinedFade* fade = MakeFadeCamera();
  auto black = Request(1.0f, kBlack, false, /*gc=*/true);
  // A new black period: the request leaves the list for a frame and comes back.
  auto newPeriod = [&] {
    CombinedFade::RemoveFade(black);
    Step();
    EXPECT_FALSE(fade->thisFadeGC) << "cleared while no request asks for it";
    // The request is listed again but no frame has run, so the caller's next Step is the first
    // black frame and the one after it the second.
    CombinedFade::AddFade(black);
  };
  CombinedFade::AddFade(black);
  Step();
  EXPECT_EQ(collections(), 0) << "not on the first black frame";
  EXPECT_FALSE(fade->thisFadeGC);
  Step();
  EXPECT_EQ(collections(), 1) << "on the second";
  EXPECT_TRUE(fade->thisFadeGC);
  // Six seconds also put the next period beyond the five-second minimum since the first
  // collection, so the collection expected there is not held back.
  StepFor(6.0f);
  EXPECT_EQ(collections(), 1) << "once per black period, however long";

  newPeriod();
  Step();
  EXPECT_EQ(collections(), 1);
  Step();
  EXPECT_EQ(collections(), 2) << "a later period collects on its second frame";
  const float collectedAt = clock::LevelTime();

  // This period begins right after a collection, so its second black frame falls inside the five
  // seconds. It is marked as handled without collecting, and that mark is why nothing happens when
  // the limit later runs out within the same period.
  newPeriod();
  while (clock::LevelTime() < collectedAt + 3.0f) Step();
  Step();
  Step();
  EXPECT_EQ(collections(), 2) << "3 s after a collection";
  EXPECT_TRUE(fade->thisFadeGC) << "the period counts as collected";
  StepFor(3.0f);
  EXPECT_EQ(collections(), 2) << "even when it lasts past the 5 s";

  // A period broken by one frame under full opacity starts over.
  black->opacity = 0.99f;
  Step();
  EXPECT_FALSE(fade->wasFullyOpaque);
  black->opacity = 1.0f;
  Step();
  EXPECT_TRUE(fade->wasFullyOpaque);
}

TEST_F(CombinedFadeBlackFrameTest, UnusedAssetsAreReleasedOncePerPeriodAndAtMostEveryFifteenSeconds) {
  MakeFadeCamera();
  auto black = Request(1.0f, kBlack, false, false, /*unload=*/true);
  // The final step without the request ends the black period, so consecutive calls count as
  // separate periods.
  auto period = [&](int frames) {
    CombinedFade::AddFade(black);
    for (int i = 0; i < frames; ++i) Step();
    CombinedFade::RemoveFade(black);
    Step();
  };
  period(1);
  EXPECT_EQ(releases, 0) << "a single black frame releases nothing";
  period(20);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(collections(), 0) << "a release request does not collect";
  StepFor(10.0f);
  period(20);
  EXPECT_EQ(releases, 1) << "10 s later: too soon";
  // The 10 s wait, this 5.5 s and the two 20-frame periods, about 0.28 s each at 72 Hz, bring the
  // next period to roughly 16 s after the first release. It also shows that the refused period did
  // not restart the fifteen seconds.
  StepFor(5.5f);
  period(20);
  EXPECT_EQ(releases, 2) << "more than 15 s after the first";
}

TEST_F(CombinedFadeBlackFrameTest, OnlyTheMainCamerasFadeCollects) {
  struct Case {
    const char* name;
    bool fadeOnMain;  // the fade's camera is tagged main
    bool otherMain;   // another camera, made first, is tagged main
    int collections;
  };
  const std::vector<Case> cases = {
      {"the main camera carries the fade", true, false, 1},
      {"no main camera", false, false, 0},
      {"the main camera is another object", false, true, 0},
  };
  for (const Case& c : cases) {
    // A full reset gives each case its own set of cameras, so the two calls from SetUp are
    // repeated to bring the updater and the memory service back.
    engine::World::Reset();
    Updater::instance();
    GCManager::instance().Initialize();
    if (c.otherMain) {
      engine::GameObject* other = MakeObject("other camera");
      other->AddComponent<engine::Camera>();
      other->SetTag(engine::Camera::kMainCameraTag);
    }
    CombinedFade* fade = MakeFadeCamera(c.fadeOnMain);
    // One request asks for both collection and release, which lets a single expected number serve
    // both counters.
    CombinedFade::AddFade(Request(1.0f, kBlack, false, true, true));
    lastRelease.reset();
    releases = 0;
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(collections(), c.collections) << c.name;
    EXPECT_EQ(releases, c.collections) << c.name;
    // The opaque state that both depend on is tracked on the main camera's fade alone, although
    // the opacity itself applies in all three cases.
    EXPECT_EQ(fade->wasFullyOpaque, c.collections > 0) << c.name;
    EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 1.0f) << c.name << ": the fade itself still applies";
  }
}

TEST_F(CombinedFadeTest, TheTriangleCoversTheViewInItsOrder) {
  CombinedFade* fade = MakeFadeCamera();
  CombinedFade::AddFade(Request(0.7f, Color(0.2f, 0.4f, 0.6f, 1.0f)));
  StepFrame();
  ASSERT_EQ(Draws(), 1);
  const engine::GL::Draw& draw = engine::GL::draws()[0];
  EXPECT_EQ(draw.mode, engine::GL::TRIANGLES);
  EXPECT_TRUE(draw.orthographic) << "over the unit square";
  EXPECT_EQ(draw.material.Get(), fade->_matInstance.Get());
  EXPECT_EQ(draw.pass, 0);
  EXPECT_EQ(draw.camera.Get(), fade->GetComponent<engine::Camera>());
  // One triangle is enough: the edge from (0, 2) to (2, 0) passes through (1, 1), so the whole
  // unit square lies inside. The texture coordinates equal the positions in x and y, so they run
  // from 0 to 1 across the visible part.
  const std::vector<engine::Vector3> positions = {{0, 2, 1}, {2, 0, 1}, {0, 0, 1}};
  const std::vector<engine::Vector3> uvs = {{0, 2, 0}, {2, 0, 0}, {0, 0, 0}};
  const auto vertices = engine::GL::vertices(draw);
  ASSERT_EQ(vertices.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(vertices[i].position, positions[i]) << i;
    EXPECT_EQ(vertices[i].uv, uvs[i]) << i;
  }
  EXPECT_EQ(draw.values.GetColor(engine::Shader::PropertyToID("_Color")), Color(0.2f, 0.4f, 0.6f, 0.7f));
}

TEST_F(CombinedFadeTest, TheMaterialIsTheOverlayOrACopyOfTheAuthoredOneAndGoesWithTheFade) {
  CombinedFade* plain = MakeFadeCamera();
  ASSERT_NE(plain->_matInstance.Get(), nullptr);
  EXPECT_EQ(plain->_matInstance->shader()->name(), CombinedFade::kShaderName);
  EXPECT_TRUE(plain->_matInstance->IsKeywordEnabled(CombinedFade::kAlphaTestKeyword));

  auto* authored = new engine::Material(engine::Shader::Create("Custom/Fade"));
  authored->SetColor("_Color", kWhite);
  // The fade takes its material when its object becomes active, so the authored one must be
  // assigned while the object is still inactive.
  engine::GameObject* go = MakeInactiveObject("second camera");
  go->AddComponent<engine::Camera>();
  auto* custom = go->AddComponent<CombinedFade>();
  custom->_fadeMat = authored;
  go->SetActive(true);
  ASSERT_NE(custom->_matInstance.Get(), nullptr);
  EXPECT_NE(custom->_matInstance.Get(), authored) << "a copy: the shared material is never written";
  EXPECT_EQ(custom->_matInstance->shader()->name(), "Custom/Fade");

  // Taken before the destroy, because plain must not be used afterwards; the reference reads null
  // once the material is gone.
  engine::Ref<engine::Material> instance = plain->_matInstance;
  engine::Object::Destroy(plain->gameObject());
  StepFrames(2);
  EXPECT_EQ(instance.Get(), nullptr) << "destroyed with the component";
}

TEST_F(CombinedFadeTest, NothingIsDrawnOnceTheLoadingScreenHasBeenUpForAFrame) {
  Updater* updater = Updater::instance();
  MakeObject("loading screen")->AddComponent<LoadingScreen>();
  CombinedFade* fade = MakeFadeCamera();
  CombinedFade::AddFade(Request(1.0f, kBlack));
  StepFrame();
  EXPECT_EQ(Draws(), 1) << "no loading screen";

  // Shown during a frame: that frame still draws the fade, the next ones do not.
  int source = 0;
  // The callback runs inside the next frame, so the screen goes up in the middle of it. Drawing
  // depends on the screen having been up for a frame, and that is why this frame still records the
  // triangle.
  updater->AddSingleUpdate([&] { LoadingScreen::ShowLoadingScreen(&source); });
  StepFrame();
  EXPECT_TRUE(LoadingScreen::IsShowing());
  EXPECT_EQ(Draws(), 1) << "the screen's first frame";
  StepFrame();
  EXPECT_EQ(Draws(), 0) << "covered by the loading screen";
  // The loading screen suppresses just the drawing; the opacity is still computed and stays at 1.
  EXPECT_FLOAT_EQ(CombinedFade::FadeOpacity, 1.0f) << "the fade is still applied";
  EXPECT_FLOAT_EQ(fade->_fadeOpacity, 1.0f);
  // Hidden with the same source address that showed it.
  LoadingScreen::HideLoadingScreen(&source);
}

}  // namespace
}  // namespace game
