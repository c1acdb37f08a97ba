// The meadow's presentation props on the bundled content, driven by the main job's own input
// timeline: the scarecrow's whip striking its post and pulling back by itself, the terrain
// turning present and the footsteps reading its splat map, the signpost's backing fitting its
// text, the bird's glow shown only with the whistle and a bird out of sight, the stone's shadow
// and the lantern.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/math/vector3.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/terrain.h"
#include "engine/ui/text_mesh.h"
#include "game/bird/flight/brain/flying_pet_brain.h"
#include "game/core/startup/boot_session.h"
#include "game/player/player_state/player_inventory.h"
#include "game/presentation/audio/anim_events/anim_event_audio.h"
#include "game/presentation/bird_glows/bird_minder.h"
#include "game/presentation/effects/animator_whip.h"
#include "game/presentation/effects/whip_rope.h"
#include "game/top/main_job.h"
#include "tests/support/boot_flow_fixture.h"

namespace game {
namespace {

using Kind = BootSession::ActionKind;
using engine::Vector3;

class EffectsFlowTest : public aerie::testing::BootFlowTest {
 protected:
  EffectsFlowTest() : BootFlowTest("aerie-effects-flow") {}

  // Plays the main job's timeline for three seconds, calling `eachFrame` after every frame.
  void PlayMainJob(const std::function<void(BootSession&)>& eachFrame) {
    BootSession session({{Kind::PickSlot, "NORMAL"}, {Kind::Play, "", 3.0f}});
    session.SetInputTimeline("default");
    ASSERT_TRUE(Run(session, [&] { eachFrame(session); }));
  }

  template <typename T>
  static T* Find(const char* object) {
    engine::GameObject* go = engine::GameObject::Find(object);
    return go != nullptr ? go->GetComponent<T>() : nullptr;
  }
};

TEST_F(EffectsFlowTest, TheWhipStrikesThePostAndPullsBackAQuarterSecondLater) {
  float reached = -1, pulled = -1;
  bool ropeDrawn = false;
  PlayMainJob([&](BootSession&) {
    const AnimatorWhip* whip = Find<AnimatorWhip>("Scarecrow");
    if (whip == nullptr || !whip->doWhip) return;
    const float now = engine::Time::time();
    if (reached < 0 && !whip->doWhipProj) reached = now;
    if (pulled < 0 && whip->doWhipProjRetract) pulled = now;
    const WhipRope* rope = whip->whipRope.Get();
    ropeDrawn = ropeDrawn || (rope != nullptr && rope->gameObject()->activeInHierarchy() && rope->pointCount() > 1);
  });
  ExpectNoErrors();
  ASSERT_GE(reached, 0.0f) << "the whip reached the post";
  ASSERT_GE(pulled, 0.0f) << "the whip pulled back by itself";
  EXPECT_NEAR(pulled - reached, 0.25f, 1.5f / 72.0f);
  EXPECT_TRUE(ropeDrawn);

  const AnimatorWhip* whip = Find<AnimatorWhip>("Scarecrow");
  ASSERT_NE(whip, nullptr);
  EXPECT_FALSE(whip->doWhip) << "home again";
  EXPECT_FALSE(whip->whipRope->gameObject()->activeSelf()) << "the rope is hidden";
  const MainJob::Effects& e = MainJob::instance().effects();
  EXPECT_LT(e.whipThrown, e.whipAtPost);
  EXPECT_LT(e.whipAtPost, e.whipPulled);
  EXPECT_LT(e.whipPulled, e.whipHome);
}

TEST_F(EffectsFlowTest, TheTerrainTurnsPresentAndFootstepsReadItsSplatMap) {
  std::vector<std::string> layers;  // the terrain's layer, each change
  PlayMainJob([&](BootSession&) {
    const engine::Terrain* terrain = Find<engine::Terrain>("Meadow Terrain");
    if (terrain == nullptr) return;
    const std::string layer(engine::LayerMask::LayerToName(terrain->gameObject()->layer()));
    if (layers.empty() || layers.back() != layer) layers.push_back(layer);
  });
  ExpectNoErrors();
  EXPECT_EQ(layers, (std::vector<std::string>{"Default", "Invisible", "Ground"}))
      << "drawn for the first frames, hidden, then made present at the spawn";

  const engine::Camera* head = engine::Camera::main();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(AnimEventAudio::GetSoundType(head->transform()->position()), TerrainLoadTracker::GRASS);
  const struct {
    Vector3 point;
    TerrainLoadTracker::TerrainSoundType type;
  } cases[] = {
      {{0, 0, 0}, TerrainLoadTracker::GRASS},           // the meadow's centre
      {{14.9f, 0, -14.9f}, TerrainLoadTracker::GRASS},  // the south-east corner
      {{-14, 0, 0}, TerrainLoadTracker::DIRT},          // the track along the west edge
      {{0, 0, 12}, TerrainLoadTracker::DIRT},           // under the lookout, on the north track
      {{15, 0, 15}, TerrainLoadTracker::DIRT},          // the far corner: the last pixel
      {{0, 0, 15.5f}, TerrainLoadTracker::DEFAULT},     // off the terrain
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnimEventAudio::GetSoundType(c.point), c.type) << c.point.x << ", " << c.point.z;
  }
  // The main job saw the rig's surface change once the terrain was present.
  std::vector<std::string> surfaces;
  for (const auto& seen : MainJob::instance().effects().surfaces) surfaces.push_back(seen.type);
  EXPECT_EQ(surfaces, (std::vector<std::string>{"DEFAULT", "GRASS"}));
}

TEST_F(EffectsFlowTest, TheSignpostsBackingFollowsItsText) {
  PlayMainJob([](BootSession&) {});
  auto* text = Find<engine::TextMesh>("Sign Text");
  engine::GameObject* board = engine::GameObject::Find("Sign Board");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(board, nullptr);
  const Vector3 oneLine = board->transform()->localScale();
  EXPECT_GT(oneLine.x, 0.0f);
  EXPECT_GT(oneLine.y, 0.0f);

  text->SetText("Meadow\nPond and woods");
  StepFrame();
  const Vector3 twoLines = board->transform()->localScale();
  EXPECT_GT(twoLines.x, oneLine.x) << "the longer line widens it";
  EXPECT_NEAR(twoLines.y - oneLine.y, text->bounds().size().y / 2, 1e-4f) << "a second line of the same height";
  EXPECT_NEAR(board->transform()->localPosition().x, text->bounds().center.x, 1e-4f);
  EXPECT_NEAR(board->transform()->localPosition().y, text->bounds().center.y, 1e-4f);

  text->SetText("");
  StepFrame();
  EXPECT_EQ(board->transform()->localScale(), Vector3()) << "no text, no backing";
}

TEST_F(EffectsFlowTest, TheBirdGlowShowsOnlyWithTheWhistleAndABirdOutOfSight) {
  // The bird sits below the view: it landed on the glove and is taken off its perch there (on
  // the glove the locator stays dark). For the first second of play the whistle is locked;
  // then it is unlocked; after the second second the bird is gone.
  enum Phase { kLocked, kUnlocked, kNoBird, kPhases };
  int framesShown[kPhases] = {}, frames[kPhases] = {};
  float spawnedAt = -1;
  bool birdGone = false;  // gone before this frame began
  PlayMainJob([&](BootSession& session) {
    if (!session.Happened("spawned")) return;
    const float now = engine::Time::time();
    if (spawnedAt < 0) spawnedAt = now;
    Phase phase = now - spawnedAt < 1.0f ? kLocked : kUnlocked;
    // The main job unlocks the whistle at the spawn; the first second keeps it locked.
    if (phase == kLocked) PlayerInventory::instance().Lock(PlayerInventory::WHISTLE);
    if (phase != kLocked) PlayerInventory::instance().playerUnlocks |= PlayerInventory::WHISTLE;
    if (birdGone) phase = kNoBird;
    const engine::Camera* head = engine::Camera::main();
    const BirdMinder* minder = head != nullptr ? head->GetComponent<BirdMinder>() : nullptr;
    if (minder != nullptr && minder->glow.Get() != nullptr) {
      ++frames[phase];
      if (minder->glow->gameObject()->activeSelf()) ++framesShown[phase];
    }
    FlyingPetBrain* bird = FlyingPetBrain::pet.Get();
    if (bird != nullptr && bird->landedBehaviour) bird->landedBehaviour->SetEnabled(false);
    if (bird != nullptr && now - spawnedAt >= 2.0f) engine::Object::Destroy(bird->gameObject());
    birdGone = spawnedAt >= 0 && now - spawnedAt >= 2.0f && bird == nullptr;
  });
  for (int phase = 0; phase < kPhases; ++phase) EXPECT_GT(frames[phase], 0) << phase;
  EXPECT_EQ(framesShown[kLocked], 0) << "no whistle, no glow";
  EXPECT_GT(framesShown[kUnlocked], 0) << "the bird below the view is pointed to";
  EXPECT_EQ(framesShown[kNoBird], 0) << "no bird, no glow";
}

TEST_F(EffectsFlowTest, TheStonesShadowLiesOnTheGroundUnderItWhereverItIsCarried) {
  float worstGap = 0, lowest = 1e9f, highest = -1e9f, stoneHighest = -1e9f;
  int framesSeen = 0;
  PlayMainJob([&](BootSession& session) {
    if (!session.Happened("spawned")) return;
    engine::GameObject* stone = engine::GameObject::Find("Stone");
    auto* shadow = Find<engine::SpriteRenderer>("Stone Shadow");
    if (stone == nullptr || shadow == nullptr || !shadow->enabled()) return;
    ++framesSeen;
    const Vector3 s = stone->transform()->position();
    const Vector3 p = shadow->transform()->position();
    worstGap = std::max(worstGap, std::hypot(p.x - s.x, p.z - s.z));
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
    stoneHighest = std::max(stoneHighest, s.y);
  });
  ExpectNoErrors();
  ASSERT_GT(framesSeen, 0);
  EXPECT_GT(stoneHighest, 0.9f) << "the stone was lifted onto the shelf";
  EXPECT_LT(worstGap, 1e-3f) << "straight under the stone";
  EXPECT_NEAR(lowest, 0.01f, 1e-3f) << "just over the ground's top";
  EXPECT_NEAR(highest, 0.01f, 1e-3f) << "never on the stone's way up";
}

TEST_F(EffectsFlowTest, TheLanternFadesInAndItsGlassGlows) {
  std::vector<engine::Color> glows;  // the glass's emission, each change
  float firstLevel = -1;
  PlayMainJob([&](BootSession& session) {
    if (!session.Happened("spawned")) return;
    const engine::Light* light = Find<engine::Light>("Lantern Light");
    if (light != nullptr && firstLevel < 0) firstLevel = light->intensity();
    const engine::Renderer* glass = Find<engine::Renderer>("Lantern Glass");
    if (glass == nullptr) return;
    const engine::Color c = glass->propertyBlockValues().GetColor(engine::Shader::PropertyToID("_EmissionColor"));
    if (glows.empty() || !(glows.back() == c)) glows.push_back(c);
  });
  ExpectNoErrors();
  const engine::Light* light = Find<engine::Light>("Lantern Light");
  ASSERT_NE(light, nullptr);
  EXPECT_LT(firstLevel, 1.2f) << "it came up from dark";
  EXPECT_FLOAT_EQ(light->intensity(), 1.2f);
  EXPECT_GT(glows.size(), 10u) << "the glow keeps changing as its animation loops";
}

}  // namespace
}  // namespace game
