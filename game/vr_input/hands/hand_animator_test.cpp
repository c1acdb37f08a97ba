#include "game/vr_input/hands/hand_animator.h"

#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

class HandAnimatorTest : public aerie::testing::WorldTest {
 protected:
  // A woken glove whose animator is `anim`.
  HandAnimator* MakeGlove() {
    auto* go = MakeObject("glove");
    glove = go->AddComponent<engine::Animator>();
    auto* hand = go->AddComponent<HandAnimator>();
    hand->anim = glove;
    StepFrame();
    return hand;
  }
  engine::Animator* glove = nullptr;
};

TEST_F(HandAnimatorTest, KnucklesSwitchesTheGlovesSkeletalFingersOnChangeOnly) {
  HandAnimator* hand = MakeGlove();
  EXPECT_FALSE(hand->Knuckles());
  hand->SetKnuckles(true);
  EXPECT_TRUE(hand->Knuckles());
  EXPECT_TRUE(glove->GetBool("knuckles"));

  // Something else clears the parameter; setting the same value again writes nothing.
  glove->SetBool("knuckles", false);
  hand->SetKnuckles(true);
  EXPECT_FALSE(glove->GetBool("knuckles"));

  glove->SetBool("knuckles", true);
  hand->SetKnuckles(false);
  EXPECT_FALSE(hand->Knuckles());
  EXPECT_FALSE(glove->GetBool("knuckles"));
}

TEST_F(HandAnimatorTest, FingerCurlsReachTheGloveAndEveryLiveHeldAnimator) {
  HandAnimator* hand = MakeGlove();
  auto* kept = MakeObject("held A")->AddComponent<engine::Animator>();
  auto* gone = MakeObject("held B")->AddComponent<engine::Animator>();
  auto* removed = MakeObject("held C")->AddComponent<engine::Animator>();
  hand->AddFingerCurlAnimator(kept);
  hand->AddFingerCurlAnimator(gone);
  hand->AddFingerCurlAnimator(removed);
  hand->RemoveFingerCurlAnimator(removed);
  engine::Object::DestroyImmediate(gone->gameObject());

  hand->UpdateFingerCurls(0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f);
  for (engine::Animator* a : {glove, kept}) {
    EXPECT_FLOAT_EQ(a->GetFloat("thumbcurlblend"), 0.1f);
    EXPECT_FLOAT_EQ(a->GetFloat("pointerfingercurlblend"), 0.2f);
    EXPECT_FLOAT_EQ(a->GetFloat("middlefingercurlblend"), 0.3f);
    EXPECT_FLOAT_EQ(a->GetFloat("ringfingercurlblend"), 0.4f);
    EXPECT_FLOAT_EQ(a->GetFloat("pinkycurlblend"), 0.5f);
    EXPECT_FLOAT_EQ(a->GetFloat("gripstrength"), 0.6f);
  }
  EXPECT_FALSE(removed->HasParameter("gripstrength"));
  // The destroyed animator's entry is gone; the live one stays.
  ASSERT_EQ(hand->fingerCurlAnimators.size(), 1u);
  EXPECT_EQ(hand->fingerCurlAnimators[0].Get(), kept);
}

TEST_F(HandAnimatorTest, AnAnimatorSetBeforeTheFirstFrameKeepsItsPlace) {
  auto* go = MakeInactiveObject("glove");
  auto* own = go->AddComponent<engine::Animator>();
  auto* other = MakeObject("other")->AddComponent<engine::Animator>();
  auto* hand = go->AddComponent<HandAnimator>();
  hand->anim = own;
  hand->currentAnim = other;
  go->SetActive(true);
  StepFrame();
  hand->UpdateFingerCurls(1, 1, 1, 1, 1, 0.5f);
  EXPECT_FLOAT_EQ(other->GetFloat("gripstrength"), 0.5f);
  EXPECT_FALSE(own->HasParameter("gripstrength"));
}

}  // namespace
}  // namespace game
