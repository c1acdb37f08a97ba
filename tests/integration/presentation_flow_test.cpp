// The presentation on the bundled content through the boot flow: the meadow's intro fading the
// view in from black after the first spawn and opening the gate bound to it by name, the
// meadow's grove lighting
// switched on at the first spawn and blended in over its transition time (a save in the middle
// of it changes nothing), and the post-processing switched off while the loading screen covers
// the quit to the menu.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader.h"
#include "game/core/save/game_save.h"
#include "game/core/scenes/loading_screen.h"
#include "game/core/startup/boot_session.h"
#include "game/presentation/effects/combined_fade.h"
#include "game/presentation/environment/environment_lighting_manager.h"
#include "game/presentation/post_process/post_process_override_manager.h"
#include "game/vr_input/vr_mode/teleport_camera_effects.h"
#include "tests/support/boot_flow_fixture.h"

namespace game {
namespace {

using Kind = BootSession::ActionKind;

class PresentationFlowTest : public aerie::testing::BootFlowTest {
 protected:
  PresentationFlowTest() : BootFlowTest("aerie-presentation-flow") {}

  static float UseFogRamp() { return engine::Shader::GetGlobalFloat(EnvironmentLightingManager::kUseFogRampName); }

  // The grove's blend as seen frame by frame: when it started and ended (real time), and the
  // fog ramp's switch at its end.
  struct GroveBlend {
    int started = -1;  // blends counted before the grove's (the day volume's comes first)
    float startTime = -1;
    float endTime = -1;
    float seconds = -1;
    bool saveDuring = false;
  };
  void Watch(GroveBlend& b, const BootSession& session) {
    if (session.IndexOf("spawned") < 0) {
      // The count up to the spawn's frame: the grove's blend starts in a later one.
      b.started = EnvironmentLightingManager::blendsStarted();
      return;
    }
    if (b.startTime < 0 && EnvironmentLightingManager::blendsStarted() > b.started) {
      b.startTime = engine::Time::realtimeSinceStartup();
      b.seconds = EnvironmentLightingManager::fadeTime();
    }
    if (b.startTime >= 0 && b.endTime < 0) {
      if (GameSave::service().performingSave) b.saveDuring = true;
      if (EnvironmentLightingManager::blendsFinished() > b.started) b.endTime = engine::Time::realtimeSinceStartup();
    }
  }
};

TEST_F(PresentationFlowTest, TheIntroCoversTheViewAtTheFirstSpawnAndThenClearsIt) {
  BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 3.0f}});
  int fullAfterSpawn = 0;
  int clearingFrames = 0;  // frames of play partly covered
  float lastOpacity = -1;
  bool rose = false;  // the opacity went up while clearing
  bool gateOpenBeforeSpawn = false;
  bool gateOpen = false;
  ASSERT_TRUE(Run(session, [&] {
    engine::GameObject* gate = engine::GameObject::Find("Gate");
    auto* animator = gate != nullptr ? gate->GetComponent<engine::Animator>() : nullptr;
    const bool open = animator != nullptr && animator->GetCurrentAnimatorStateInfo(0).IsName("Open");
    const float opacity = CombinedFade::FadeOpacity;
    if (session.IndexOf("spawned") < 0) {
      gateOpenBeforeSpawn = gateOpenBeforeSpawn || open;
      return;
    }
    gateOpen = open;
    if (opacity >= 1) ++fullAfterSpawn;
    if (opacity > 0 && opacity < 1) ++clearingFrames;
    if (lastOpacity >= 0 && lastOpacity < 1 && opacity > lastOpacity) rose = true;
    lastOpacity = opacity;
  }));
  ExpectNoErrors();
  EXPECT_GT(fullAfterSpawn, 0) << "the intro starts from black";
  EXPECT_GT(clearingFrames, 72) << "and clears over more than a second";
  EXPECT_FALSE(rose) << "without going back";
  EXPECT_EQ(CombinedFade::FadeOpacity, 0.0f) << "the view is clear at the end";
  // The intro's request left with its clip; the rig's level-load fade stays listed, clear.
  ASSERT_EQ(CombinedFade::fades.size(), 1u);
  ASSERT_NE(TeleportCameraEffects::instance(), nullptr);
  EXPECT_EQ(CombinedFade::fades[0], TeleportCameraEffects::instance()->fade());
  EXPECT_FALSE(gateOpenBeforeSpawn);
  EXPECT_TRUE(gateOpen) << "the intro's trigger track reached the gate bound to it by name";
}

TEST_F(PresentationFlowTest, TheGroveBlendsInOverItsTimeAfterTheFirstSpawnAndEndsWithItsFogRampOn) {
  BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 2.0f}});
  GroveBlend blend;
  float fogMidBlend = -1;
  ASSERT_TRUE(Run(session, [&] {
    Watch(blend, session);
    if (blend.startTime >= 0 && blend.endTime < 0 && fogMidBlend < 0) fogMidBlend = UseFogRamp();
  }));
  ExpectNoErrors();
  ASSERT_GE(blend.startTime, 0) << "the grove's blend started";
  ASSERT_GE(blend.endTime, 0) << "and finished within the play";
  EXPECT_FLOAT_EQ(blend.seconds, 1.0f) << "the grove's own transition time";
  const float frame = 1.0f / 72.0f;
  EXPECT_GE(blend.endTime - blend.startTime, 1.0f - frame);
  EXPECT_LE(blend.endTime - blend.startTime, 1.0f + 2 * frame);
  EXPECT_EQ(fogMidBlend, 1.0f) << "the day had no fog: the grove's ramp is set at once, without a blend";
  EXPECT_EQ(UseFogRamp(), 1.0f);
  engine::Light* sun = engine::RenderSettings::sun();
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->gameObject()->name(), "Day Sun(Clone)") << "the blend runs on a clone of the first sun";
  EXPECT_NEAR(sun->intensity(), 0.7f, 1e-4f) << "which ends with the grove sun's values";
}

TEST_F(PresentationFlowTest, ASaveInTheMiddleOfTheGroveBlendStillLetsItEndOnTime) {
  BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 0.3f}, {Kind::Save}, {Kind::Play, "", 1.5f}});
  GroveBlend blend;
  ASSERT_TRUE(Run(session, [&] { Watch(blend, session); }));
  ExpectNoErrors();
  ASSERT_TRUE(session.Happened("saved NORMAL.sav"));
  ASSERT_GE(blend.endTime, 0);
  EXPECT_TRUE(blend.saveDuring) << "the save ran while the grove blended in";
  const float frame = 1.0f / 72.0f;
  EXPECT_GE(blend.endTime - blend.startTime, 1.0f - frame);
  EXPECT_LE(blend.endTime - blend.startTime, 1.0f + 2 * frame);
  EXPECT_EQ(UseFogRamp(), 1.0f);
}

TEST_F(PresentationFlowTest, TheQuitToTheMenuSwitchesPostProcessingOffWhileLoadingAndBackAfter) {
  BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 0.2f}, {Kind::QuitToMenu}});
  int loadingFrames = 0;
  int offWhileLoading = 0;
  bool quitSeen = false;
  ASSERT_TRUE(Run(session, [&] {
    if (!quitSeen) quitSeen = session.IndexOf("quit to menu") >= 0;
    if (!quitSeen || !LoadingScreen::IsShowing()) return;
    ++loadingFrames;
    if (PostProcessOverrideManager::currentOverride == PostProcessOverrideManager::OFF) ++offWhileLoading;
  }));
  ExpectNoErrors();
  ASSERT_GT(loadingFrames, 0) << "the loading screen covered the quit";
  EXPECT_EQ(offWhileLoading, loadingFrames) << "post-processing was off for every frame of it";
  EXPECT_EQ(PostProcessOverrideManager::currentOverride, PostProcessOverrideManager::NONE);
  EXPECT_TRUE(PostProcessOverrideManager::overriders.empty());
}

}  // namespace
}  // namespace game
