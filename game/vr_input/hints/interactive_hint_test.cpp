/*
 * Places hints at known distances and angles from a camera at the origin, steps fixed 0.1 s frames
 * and reads back what reached the icon's renderer and the pooled text. Most cases are tables in
 * which each row builds a hint, runs enough frames for the fades to settle, checks it and destroys
 * it before the next row. The first fixture covers icon, range, whip aim, conversations and
 * allocation; the second adds text pools and a small set of translations. Mode, aiming and time
 * scale are shared state, so they are set before a hint is made and, where static, reset at the
 * end.
 */
#include "game/vr_input/hints/interactive_hint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/loop/time.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "game/bird/companion/bird_tools/player_whistle_statics.h"
#include "game/core/pools/pool_test_support.h"
#include "game/player/teleport/gamepad_look.h"
#include "game/story/conversation/conversation_camera.h"
#include "game/story/conversation/conversation_text_animation.h"
#include "platform/localization/localization_manager.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using Type = InteractiveHint::InteractiveHintType;
using engine::Vector3;

// Reads the values set on the renderer and not the hint's private block, so a value that was
// changed but not applied would be noticed.
float BlockValue(const InteractiveHint* h, const char* name) {
  return h->hint->propertyBlockValues().GetFloat(engine::Shader::PropertyToID(name));
}
bool IconShown(const InteractiveHint* h) { return h->hint->gameObject()->activeSelf(); }

// Where a hint `distance` metres from the camera stands when the camera looks `degrees` to
// its side (the camera at the origin looks along +z).
Vector3 AtAngle(float distance, float degrees) {
  // For 12 m and 10 degrees this gives about (2.08, 0, 11.82): still 12 m away, but 10 degrees off
  // the camera's line of sight.
  const float r = degrees * engine::Mathf::Deg2Rad;
  return {distance * std::sin(r), 0.0f, distance * std::cos(r)};
}

// A camera at the origin looking along +z; frames of 0.1 s. Hints have their icon on a child.
template <typename Base>
class HintFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    // Nobody wears the headset, so the VR mode manager keeps the mode a test sets.
    platform::xr::HeadsetRuntime::SetUserPresent(false);
    platform::xr::HeadsetRuntime::EndFrame(0.0f);
    engine::Time::SetSimulatedFrameRate(10.0f);
    engine::GameObject* camObject = this->MakeObject("camera");
    // The tag is what makes this the main camera; without one, Update returns early and the icons
    // would stay hidden.
    camObject->SetTag(engine::Camera::kMainCameraTag);
    camera = camObject->AddComponent<engine::Camera>();
  }
  void TearDown() override {
    // The time scale and the aiming flag are static and outlive the test world, so a test that
    // changed them would otherwise affect the next one.
    engine::Time::SetTimeScale(1.0f);
    PlayerWhistleStatics::isAiming = false;
    Base::TearDown();
  }

  VRModeManager* MakeModeManager(VRModeManager::ControllerModes mode) {
    engine::GameObject* go = this->MakeInactiveObject("vr mode");
    auto* manager = go->AddComponent<VRModeManager>();
    go->SetActive(true);
    // Set after activation, so the mode asked for by the test is the one that was set last.
    manager->SetControllerMode(mode);
    return manager;
  }

  // Everything is assigned while the object is inactive, including the changes made by the setup
  // callback, because Awake checks the icon and copies the range and icon index into the block.
  // Activation then runs Awake, OnEnable and a first Update before this returns.
  InteractiveHint* MakeHint(Type type, Vector3 position, const std::function<void(InteractiveHint*)>& setup = {}) {
    engine::GameObject* go = this->MakeInactiveObject("hint");
    go->transform()->SetPosition(position);
    engine::GameObject* iconObject = this->MakeObject("icon", go);
    auto* icon = iconObject->AddComponent<engine::Renderer>();
    auto* h = go->AddComponent<InteractiveHint>();
    h->hint = icon;
    h->interactionType = type;
    if (setup) setup(h);
    go->SetActive(true);
    return h;
  }

  engine::Camera* camera = nullptr;
};

using HintTest = HintFixture<aerie::testing::WorldTest>;

TEST_F(HintTest, TheIconFollowsTheTypeTheInteractionAndTheControls) {
  struct Case {
    Type type;
    bool motion;
    int idle, interactive;
  };
  const Case cases[] = {
      {Type::Hint, true, 0, 0},  {Type::Grab, true, 0, 4}, {Type::Grab, false, 0, 1},
      {Type::Whip, false, 5, 2}, {Type::Bird, true, 6, 3},
  };
  VRModeManager* vr = MakeModeManager(VRModeManager::MOTIONTELEPORT);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << (c.motion ? " motion" : " gamepad"));
    vr->SetControllerMode(c.motion ? VRModeManager::MOTIONTELEPORT : VRModeManager::GAMEPADFPS);
    // Far off and not looked at, so that no whip aim interferes.
    InteractiveHint* h = MakeHint(c.type, {0, 50, 0});
    // No frame is stepped between the calls below, so each index comes directly from
    // SetInteractive and not from a later Update.
    EXPECT_FLOAT_EQ(BlockValue(h, "_IconIndex"), static_cast<float>(c.idle));
    h->SetInteractive(true);
    EXPECT_TRUE(h->interactive());
    // A hint-type icon keeps its index (it hides instead, below).
    EXPECT_FLOAT_EQ(BlockValue(h, "_IconIndex"), static_cast<float>(c.type == Type::Hint ? c.idle : c.interactive));
    h->SetInteractive(false);
    EXPECT_FLOAT_EQ(BlockValue(h, "_IconIndex"), static_cast<float>(c.idle));
    engine::Object::Destroy(h->gameObject());
    StepFrame();
  }
}

TEST_F(HintTest, AControllerModeChangeSwapsAnInteractiveGrabIconAtOnce) {
  VRModeManager* vr = MakeModeManager(VRModeManager::MOTIONTELEPORT);
  InteractiveHint* h = MakeHint(Type::Grab, {0, 0, 2});
  h->SetInteractive(true);
  EXPECT_FLOAT_EQ(BlockValue(h, "_IconIndex"), 4.0f);
  // No frame follows the mode change, so the new index can only have come through the manager's
  // callback. The test moves between motion (4) and gamepad (1) in both directions.
  vr->SetControllerMode(VRModeManager::GAMEPADVR);
  EXPECT_FLOAT_EQ(BlockValue(h, "_IconIndex"), 1.0f);
  vr->SetControllerMode(VRModeManager::MOTIONFPS);
  EXPECT_FLOAT_EQ(BlockValue(h, "_IconIndex"), 4.0f);

  // A disabled hint no longer listens, and has let go of its icon's values.
  h->SetEnabled(false);
  EXPECT_FALSE(h->hint->HasPropertyBlock());
  vr->SetControllerMode(VRModeManager::GAMEPADVR);
  EXPECT_FALSE(h->hint->HasPropertyBlock());
}

TEST_F(HintTest, ANearHintFadesInAndAFarOneFadesOutAndHides) {
  InteractiveHint* h = MakeHint(Type::Grab, {0, 0, 3});
  StepFrame();
  // 0.1 s of a 0.25 s fade-in per frame (the pass on enabling ran with the first frame's time).
  const float first = h->_inRangeAlpha;
  EXPECT_GT(first, 0.0f);
  EXPECT_TRUE(IconShown(h));
  EXPECT_FLOAT_EQ(BlockValue(h, "_Alpha"), first);
  EXPECT_FLOAT_EQ(BlockValue(h, "_FarFadeStart"), 5.0f);
  // Each frame adds 0.1 / 0.25 = 0.4, so three more frames are enough to reach the clamp at 1
  // whatever the first one gave.
  StepFrames(3);
  EXPECT_FLOAT_EQ(h->_inRangeAlpha, 1.0f);

  // 6 m is past the default range of 5, so the next frame takes off 0.1 / 0.5 = 0.2 and leaves
  // 0.8.
  h->transform()->SetPosition({0, 0, 6});
  StepFrame();
  EXPECT_NEAR(h->_inRangeAlpha, 0.8f, 1e-5f) << "0.1 s of a 0.5 s fade-out";
  EXPECT_TRUE(IconShown(h));
  // Five more steps of 0.2 from 0.8 would end at -0.2; the clamp holds the alpha at 0, which is
  // also what hides the icon.
  StepFrames(5);
  EXPECT_FLOAT_EQ(h->_inRangeAlpha, 0.0f);
  EXPECT_FALSE(IconShown(h));

  // Interactive counts as in range wherever it is.
  h->SetInteractive(true);
  // The hint is still 6 m away, so the icon comes back through the interactive flag alone. Its
  // object was off, but the hint sits on the parent and keeps updating.
  StepFrames(3);
  EXPECT_TRUE(IconShown(h));
}

TEST_F(HintTest, AFadeTimeOfZeroOrLessShowsOrHidesAtOnceEvenInAFrameWithoutGameTime) {
  struct Case {
    const char* what;
    float fadeIn, fadeOut;
    bool startNear;
    float timeScale;
    float alpha;
  };
  // A time scale of 0 gives frames without game time, where dividing by a zero fade time would be
  // 0/0. Negative times are included because they must act at once too, and not run the fade
  // backwards.
  const Case cases[] = {
      {"instant fade-in, paused", 0.0f, 0.5f, true, 0.0f, 1.0f},
      {"instant fade-in, running", 0.0f, 0.5f, true, 1.0f, 1.0f},
      {"negative fade-in", -1.0f, 0.5f, true, 1.0f, 1.0f},
      {"instant fade-out, paused", 0.25f, 0.0f, false, 0.0f, 0.0f},
      {"negative fade-out", 0.25f, -1.0f, false, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Time::SetTimeScale(c.timeScale);
    // 2 m is inside the default range of 5 and 8 m is outside, which picks whether the fade-in or
    // the fade-out time is used.
    InteractiveHint* h = MakeHint(Type::Grab, {0, 0, c.startNear ? 2.0f : 8.0f}, [&](InteractiveHint* hint) {
      hint->fadeInTime = c.fadeIn;
      hint->fadeOutTime = c.fadeOut;
    });
    StepFrame();
    EXPECT_FALSE(std::isnan(h->_inRangeAlpha));
    EXPECT_FLOAT_EQ(h->_inRangeAlpha, c.alpha);
    EXPECT_EQ(IconShown(h), c.alpha > 0.0f);

    // Once time runs and the player comes near, the icon shows whatever happened before.
    engine::Time::SetTimeScale(1.0f);
    h->transform()->SetPosition({0, 0, 2});
    // The rows that ended at 0 have a 0.25 s fade-in, so three frames take them through 0.4 and
    // 0.8 to 1. A NaN left over from the earlier frame would not recover this way.
    StepFrames(3);
    EXPECT_FLOAT_EQ(h->_inRangeAlpha, 1.0f);
    EXPECT_TRUE(IconShown(h));
    engine::Object::Destroy(h->gameObject());
    StepFrame();
  }
}

TEST_F(HintTest, AHintTypeIconHidesWhileInteractive) {
  InteractiveHint* h = MakeHint(Type::Hint, {0, 0, 2});
  StepFrames(3);
  EXPECT_TRUE(IconShown(h));
  h->SetInteractive(true);
  // A frame is needed because SetInteractive only stores the flag for this type; Update is what
  // hides the icon.
  StepFrame();
  EXPECT_FALSE(IconShown(h));
  h->SetInteractive(false);
  StepFrame();
  EXPECT_TRUE(IconShown(h));
}

TEST_F(HintTest, WhipHintsShowFromAfarWhenLookedAtAndTurnInteractiveWhenLookedAtClosely) {
  struct Case {
    float distance, degrees;
    bool shown, interactive;
    float farFade;
  };
  // Squares are compared with 225 for sight and 81 for interaction. At 12 m, 144 is within the
  // first only, so the hint shows without turning interactive. At 8 m, 64 passes both, and the
  // angle decides: 5 is under 8, while 12 is only under 15. At 20 m, 400 fails both. At 4 m, 16 is
  // within the hint's own 25, and the fade distance stays 5.
  const Case cases[] = {
      {12, 10, true, false, 15},  // looked at from afar
      {8, 5, true, true, 15},     // looked at closely
      {8, 12, true, false, 15},   // near enough, but not aimed at
      {12, 20, false, false, 0},  // out of range and not looked at
      {20, 0, false, false, 0},   // beyond the whip's sight
      {4, 30, true, false, 5},    // in its own range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " m at " << c.degrees << " degrees");
    InteractiveHint* h = MakeHint(Type::Whip, AtAngle(c.distance, c.degrees));
    StepFrames(4);
    EXPECT_EQ(IconShown(h), c.shown);
    EXPECT_EQ(h->interactive(), c.interactive);
    EXPECT_FLOAT_EQ(BlockValue(h, "_IconIndex"), c.interactive ? 2.0f : 5.0f);
    // The fade distance is written while the icon is visible, so the 0 in the hidden rows is a
    // filler and is not compared.
    if (c.shown) {
      EXPECT_FLOAT_EQ(BlockValue(h, "_FarFadeStart"), c.farFade);
    }
    engine::Object::Destroy(h->gameObject());
    StepFrame();
  }
}

TEST_F(HintTest, AViewAngleShowsTheHintOnlyFromTheSideItFaces) {
  struct Case {
    Type type;
    float distance, yaw, viewAngle;
    bool shown;
  };
  // At yaw 0 the icon's forward runs the same way as the line from the camera, an angle of 0,
  // which fails against 90; at yaw 180 the angle is 180 and passes. View angles of 0 and 180 both
  // switch the test off. The whip rows stand at 12 m, where only the whip's far sight can show
  // them.
  const Case cases[] = {
      {Type::Grab, 3, 180, 90, true},   // the icon faces the camera
      {Type::Grab, 3, 0, 90, false},    // seen from behind
      {Type::Grab, 3, 0, 0, true},      // test off
      {Type::Grab, 3, 0, 180, true},    // test off
      {Type::Whip, 12, 0, 90, false},   // from behind the whip's far sight is skipped too
      {Type::Whip, 12, 180, 90, true},  // facing, it works
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " yaw " << c.yaw << " angle " << c.viewAngle);
    InteractiveHint* h = MakeHint(c.type, {0, 0, c.distance}, [&](InteractiveHint* hint) {
      // The hint is turned and the icon, its child, turns with it; Update reads the icon's
      // forward.
      hint->transform()->SetRotation(engine::Quaternion::Euler(0, c.yaw, 0));
      hint->visibleViewAngle = c.viewAngle;
    });
    StepFrames(4);
    EXPECT_EQ(IconShown(h), c.shown);
    engine::Object::Destroy(h->gameObject());
    StepFrame();
  }
}

TEST_F(HintTest, ConversationsHideHintsOrShowOnlyTheirOwn) {
  auto* convo = MakeComponent<ConversationCamera>("conversation camera");
  struct Case {
    bool showInInk, conversation, shown;
  };
  const Case cases[] = {{false, false, true}, {false, true, false}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "in ink " << c.showInInk << ", conversation " << c.conversation);
    // Set before the hint is made, since enabling it already runs one Update that reads the
    // conversation state.
    convo->isActive = c.conversation;
    InteractiveHint* h = MakeHint(Type::Grab, {0, 0, 2}, [&](InteractiveHint* hint) { hint->showInInk = c.showInInk; });
    StepFrames(3);
    EXPECT_EQ(IconShown(h), c.shown);
    engine::Object::Destroy(h->gameObject());
    StepFrame();
  }
}

TEST_F(HintTest, TheWhistlesPointerHidesWhipHintsAndBrightensBirdHints) {
  struct Case {
    Type type;
    bool aiming, shown;
    float alpha;
  };
  // The alpha column is the final value after a full fade-in: 1 * 0.3 for a bird hint without the
  // pointer and 1 with it. The grab row shows that aiming leaves other types alone, and the 0 of
  // the hidden whip row is not compared.
  const Case cases[] = {
      {Type::Bird, false, true, 0.3f}, {Type::Bird, true, true, 1.0f}, {Type::Whip, false, true, 1.0f},
      {Type::Whip, true, false, 0.0f}, {Type::Grab, true, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << (c.aiming ? " aiming" : ""));
    PlayerWhistleStatics::isAiming = c.aiming;
    InteractiveHint* h = MakeHint(c.type, {0, 0, 2});
    // Four frames bring the range alpha to 1, so what remains in the block is the type's own
    // factor.
    StepFrames(4);
    EXPECT_EQ(IconShown(h), c.shown);
    if (c.shown) {
      EXPECT_FLOAT_EQ(BlockValue(h, "_Alpha"), c.alpha);
    }
    engine::Object::Destroy(h->gameObject());
    StepFrame();
  }
}

TEST_F(HintTest, AHintWithoutItsIconDisablesItselfAndStillKeepsItsFlag) {
  auto* go = MakeInactiveObject("bare");
  auto* h = go->AddComponent<InteractiveHint>();
  go->SetActive(true);
  EXPECT_FALSE(h->enabled());
  StepFrame();
  // There is no property block to write to here, so the icon change is skipped and only the flag
  // is stored.
  h->SetInteractive(true);
  EXPECT_TRUE(h->interactive()) << "hand triggers still switch it";
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(HintTest, AnIconOnTheHintsOwnObjectIsWarnedAbout) {
  auto* go = MakeInactiveObject("self");
  auto* h = go->AddComponent<InteractiveHint>();
  h->hint = go->AddComponent<engine::Renderer>();
  go->SetActive(true);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "its icon must sit on an object below the hint's own"));
  EXPECT_TRUE(h->enabled());
  // A second, properly built hint must add no warning, so the count stays at the 1 from the hint
  // above.
  MakeHint(Type::Grab, {0, 0, 2});
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1u) << "an icon on a child is right";
}

TEST_F(HintTest, SteadyFramesOfNearAndFarHintsAllocateNothing) {
  MakeModeManager(VRModeManager::MOTIONTELEPORT);
  std::vector<InteractiveHint*> hints;
  // The index cycles through the four types while distance grows from 2 to 13 m and the angle from
  // 0 to 33 degrees, so the set mixes hints in range, out of range and within the whip's sight.
  for (int i = 0; i < 12; ++i) {
    const Type type = static_cast<Type>(i % 4);
    hints.push_back(MakeHint(type, AtAngle(2.0f + static_cast<float>(i), static_cast<float>(i * 3))));
  }
  // Index 1 is a grab hint, whose flag Update leaves alone; a whip hint would have it set again
  // from the aim on the next frame.
  hints[1]->SetInteractive(true);
  // The warm-up frames take the one-time costs and let the fades settle before counting starts.
  // After that Update is called directly, so the count covers the hint's pass and not the rest of
  // a frame.
  StepFrames(10);
  aerie::testing::AllocationCounter steady;
  for (int f = 0; f < 50; ++f) {
    for (InteractiveHint* h : hints) h->Update();
  }
  EXPECT_EQ(steady.Count(), 0);
}

// The text: pooled text templates and a translated term.
class HintTextTest : public HintFixture<pool_test::PoolTest> {
 protected:
  void SetUp() override {
    HintFixture<pool_test::PoolTest>::SetUp();
    AddTemplate("Label", R"(objects:
  - id: 1
    name: Label
    components:
      - type: PooledPrefab
      - type: TextMesh
        fields: {text: "from the template"}
)");
    // Here the animation sits beside the text and refers to it, so hints using this template go
    // through the reveal and fade path; the plain label above has no animation.
    AddTemplate("AnimatedLabel", R"(objects:
  - id: 1
    name: AnimatedLabel
    components:
      - type: PooledPrefab
      - type: TextMesh
        fields: {text: "from the template"}
      - type: ConversationTextAnimation
        fields: {textComponent: {ref: 1, component: TextMesh}}
)");
    pools = MakePools({Entry(Template("Label"), 2, true), Entry(Template("AnimatedLabel"), 2, true)});

    using platform::localization::BundleRequest;
    using platform::localization::LocalizationManager;
    // The loader answers at once with two terms, one with words and one that is present but empty,
    // so an empty translation can be told apart from a hint without a term.
    LocalizationManager::SetBundleLoader([](const std::string&) {
      return BundleRequest::Completed("language: en-US\nterms: {PUMP_HINT: Pump the handle, BLANK: \"\"}\n");
    });
    LocalizationManager::Initialize(std::nullopt);
    // Loading may need some frames to be taken in, so the wait is limited to five; the assertion
    // then stops the test instead of letting it hang.
    for (int i = 0; i < 5 && !LocalizationManager::ResourcesFinishedLoading(); ++i) StepFrame();
    ASSERT_TRUE(LocalizationManager::ResourcesFinishedLoading());
  }

  // Builds a grab hint 2 m ahead, well in range, so its icon shows without help. The text root is
  // made as a child of the hint, as Awake refuses one at or above it.
  InteractiveHint* MakeTextHint(const char* templateName, const char* term, bool showInRange) {
    return MakeHint(Type::Grab, {0, 0, 2}, [&](InteractiveHint* h) {
      h->textPrefab = Template(templateName);
      h->pooledTextRoot = MakeObject("text root", h->gameObject())->transform();
      h->locString = term;
      h->showTextWhenInRange = showInRange;
    });
  }
  static engine::GameObject* Root(const InteractiveHint* h) { return h->pooledTextRoot->gameObject(); }

  PrefabPools* pools = nullptr;
};

TEST_F(HintTextTest, AnInteractiveHintTakesItsTranslatedTextAndReturnsItAfterwards) {
  InteractiveHint* h = MakeTextHint("Label", "PUMP_HINT", false);
  StepFrames(3);
  EXPECT_EQ(h->text.Get(), nullptr) << "no text is wanted before a hand comes";

  h->SetInteractive(true);
  // Read without stepping a frame: SetInteractive takes the text itself and does not leave it to
  // the next Update.
  engine::TextMesh* text = h->text.Get();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Pump the handle");
  EXPECT_EQ(text->transform()->parent(), h->pooledTextRoot.Get());
  EXPECT_EQ(text->transform()->localPosition(), Vector3::zero);
  EXPECT_TRUE(text->gameObject()->activeSelf());
  StepFrame();
  // The plain label has no animation, so Update sets its opacity to the range alpha of 1 times the
  // interactive share of 1.
  EXPECT_FLOAT_EQ(text->alpha(), 1.0f);
  EXPECT_TRUE(Root(h)->activeSelf());

  h->SetInteractive(false);
  // With no animation to wait for, the first frame after the hint stops being interactive returns
  // the text to the pool.
  StepFrame();
  EXPECT_EQ(h->text.Get(), nullptr);
  EXPECT_TRUE(text->GetComponent<PooledPrefab>()->IsInPool);
}

// The hint hides its text root each time it is switched on; a root on the hint's own object (or
// above it) would switch the hint off in the middle of switching it on.
TEST_F(HintTextTest, ATextRootAtOrAboveTheHintIsRefusedAndTheHintShowsNoText) {
  for (const bool ownObject : {true, false}) {
    SCOPED_TRACE(ownObject ? "the hint's own object" : "its parent");
    engine::GameObject* parent = MakeInactiveObject("parent");
    InteractiveHint* h = MakeHint(Type::Grab, {0, 0, 2}, [&](InteractiveHint* hint) {
      hint->textPrefab = Template("Label");
      hint->transform()->SetParent(parent->transform(), false);
      hint->pooledTextRoot = ownObject ? hint->transform() : parent->transform();
      hint->locString = "PUMP_HINT";
    });
    // The hint was activated under an inactive parent, so its Awake, and with it the check of the
    // text root, runs only now.
    parent->SetActive(true);
    StepFrame();
    EXPECT_TRUE(h->gameObject()->activeInHierarchy());
    EXPECT_TRUE(h->enabled());
    EXPECT_TRUE(LoggedError("its text root must sit below the hint's own object"));
    // The refused root also cleared the text template, so turning interactive has nothing to take
    // from the pool.
    h->SetInteractive(true);
    StepFrame();
    EXPECT_EQ(h->text.Get(), nullptr);
    EXPECT_TRUE(h->gameObject()->activeInHierarchy()) << "the hint stays on";
  }
}

TEST_F(HintTextTest, AnInRangeTextShowsFaintlyWithItsOpacityDrivenByTheHint) {
  auto* convo = MakeComponent<ConversationCamera>("conversation camera");
  InteractiveHint* h = MakeTextHint("AnimatedLabel", "", true);
  // Four frames bring the range alpha to 1, so the text's opacity below is just the in-range share
  // of 0.25.
  StepFrames(4);
  engine::TextMesh* text = h->text.Get();
  ASSERT_NE(text, nullptr) << "taken while the icon shows";
  EXPECT_EQ(text->text(), "from the template") << "an empty term leaves the template's text";
  // The hint drives the opacity itself in this mode, so the animation is disabled and no reference
  // to it is kept; otherwise both would set the same text.
  EXPECT_EQ(h->_textAnim.Get(), nullptr);
  EXPECT_FALSE(text->GetComponent<ConversationTextAnimation>()->enabled());
  EXPECT_FLOAT_EQ(text->alpha(), 0.25f);
  EXPECT_TRUE(Root(h)->activeSelf());

  h->SetInteractive(true);
  StepFrame();
  EXPECT_FLOAT_EQ(text->alpha(), 1.0f);

  convo->isActive = true;
  // The hint is still interactive, so the text stays held while its opacity drops to 0 and its
  // root is switched off.
  StepFrame();
  EXPECT_FLOAT_EQ(text->alpha(), 0.0f) << "hidden during a conversation";
  EXPECT_FALSE(Root(h)->activeSelf());
}

TEST_F(HintTextTest, AnAnimatedTextRevealsHoldsAimAdhesionAndIsKeptUntilItHasFadedOut) {
  InteractiveHint* h = MakeTextHint("AnimatedLabel", "BLANK", false);
  StepFrames(3);
  h->SetInteractive(true);
  ConversationTextAnimation* anim = h->_textAnim.Get();
  ASSERT_NE(anim, nullptr);
  EXPECT_TRUE(anim->enabled());
  EXPECT_EQ(h->text->text(), "") << "an empty translation gives an empty text";
  EXPECT_EQ(anim->animStarts, 1);
  EXPECT_TRUE(GamepadLook::HasAdhesion());
  EXPECT_TRUE(Root(h)->activeSelf());

  h->SetInteractive(false);
  EXPECT_FALSE(GamepadLook::HasAdhesion());
  EXPECT_TRUE(anim->isFadingOut());
  // 0.2 s of the 0.5 s fade-out have passed, so the animation is still fading and Update must not
  // return the text yet.
  StepFrames(2);
  EXPECT_NE(h->text.Get(), nullptr) << "kept while it fades";

  // Coming back during the fade fades it back in instead of revealing again.
  h->SetInteractive(true);
  // A target of 1 with the start count still at 1 shows that the running fade was turned round and
  // the reveal was not started again.
  EXPECT_FLOAT_EQ(anim->fadeTarget(), 1.0f);
  EXPECT_EQ(anim->animStarts, 1);
  h->SetInteractive(false);
  // 0.7 s is longer than the 0.5 s fade, which leaves time for an Update after its end to return
  // the text.
  StepSeconds(0.7f);
  EXPECT_EQ(h->text.Get(), nullptr);
  EXPECT_TRUE(anim->GetComponent<PooledPrefab>()->IsInPool);

  // Disabling returns the text and lets go of the adhesion.
  h->SetInteractive(true);
  EXPECT_TRUE(GamepadLook::HasAdhesion());
  // The hint is disabled while still interactive, so text and adhesion have to be released by
  // OnDisable, without a call to SetInteractive(false).
  h->SetEnabled(false);
  EXPECT_FALSE(GamepadLook::HasAdhesion());
  EXPECT_EQ(h->text.Get(), nullptr);
  EXPECT_FLOAT_EQ(h->_inRangeAlpha, 0.0f);
}

}  // namespace
}  // namespace game
