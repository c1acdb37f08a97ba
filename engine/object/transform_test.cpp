/*
 * Checks transform poses and hierarchy against hand-worked numbers. Two tests share a parent whose
 * offset, turn and scale each leave a different mark on the result, so a wrong order of
 * composition shows up as a wrong number. The others build small trees, or chain moves in which
 * each step starts from the pose the last one left.
 */
#include <gtest/gtest.h>

#include "engine/object/world.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// The absolute tolerance absorbs rounding from the quaternion turns. A failure does not stop the
// test and is reported at a line in here, not at the caller's.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class TransformTest : public aerie::testing::WorldTest {
 protected:
  // A parent at (10, 0, 0), turned 90 degrees about Y, scaled by 2.
  engine::Transform* MakeParent() {
    auto* p = MakeObject("parent")->transform();
    p->SetPosition({10, 0, 0});
    p->SetRotation(Quaternion::Euler(0, 90, 0));
    p->SetLocalScale({2, 2, 2});
    return p;
  }
};

TEST_F(TransformTest, WorldPoseComposesParentTranslationRotationAndScale) {
  auto* p = MakeParent();
  auto* c = MakeObject("child")->transform();
  c->SetParent(p, false);
  c->SetLocalPosition({0, 0, 1});  // local forward: world +X after a 90 degree turn, times 2
  ExpectNear(c->position(), {12, 0, 0});
  ExpectNear(c->forward(), {1, 0, 0});
  ExpectNear(c->lossyScale(), {2, 2, 2});
  // One input, three results: the point is doubled, turned to +X and moved by 10, giving 12; the
  // vector skips the move and gives 2; the direction keeps length 1.
  ExpectNear(p->TransformPoint({0, 0, 1}), {12, 0, 0});
  ExpectNear(p->TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(p->TransformVector({0, 0, 1}), {2, 0, 0});
  ExpectNear(p->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  ExpectNear(p->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
  ExpectNear(p->InverseTransformVector({2, 0, 0}), {0, 0, 1});
  ExpectNear(c->localToWorldMatrix().MultiplyPoint({0, 0, 0}), {12, 0, 0});
  ExpectNear(c->worldToLocalMatrix().MultiplyPoint({12, 0, 0}), {0, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
  struct Case {
    bool worldStays;
    Vector3 wantLocal;
    Vector3 wantWorld;
  };
  // In the second case (6, 0, 0) doubles to (12, 0, 0), the turn carries +X to -Z, and the
  // parent's offset makes it (10, 0, -12).
  const Case cases[] = {
      {true, {0, 0, -2}, {6, 0, 0}},  // (6,0,0) seen from the parent: 4 units back, halved
      {false, {6, 0, 0}, {10, 0, -12}},
  };
  for (const Case& k : cases) {
    auto* p = MakeParent();
    auto* c = MakeObject("child")->transform();
    c->SetPosition({6, 0, 0});
    c->SetParent(p, k.worldStays);
    ExpectNear(c->localPosition(), k.wantLocal);
    ExpectNear(c->position(), k.wantWorld);
    // To hold the world pose, the local scale must become 0.5 and the local rotation must undo the
    // parent's 90 degrees.
    if (k.worldStays) {
      ExpectNear(c->lossyScale(), {1, 1, 1});
      EXPECT_TRUE(c->rotation() == Quaternion::identity);
    }
    c->SetParent(nullptr, true);
    ExpectNear(c->position(), k.wantWorld);
  }
}

TEST_F(TransformTest, HierarchyQueriesAndCyclesRefused) {
  auto* root = MakeObject("root");
  auto* a = MakeObject("a", root);
  auto* b = MakeObject("b", a);
  auto* c = MakeObject("c", root);
  EXPECT_EQ(b->transform()->root(), root->transform());
  EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
  EXPECT_EQ(root->transform()->Find("b"), nullptr);
  EXPECT_EQ(root->transform()->FindDeep("b"), b->transform());
  EXPECT_EQ(root->transform()->childCount(), 2);
  EXPECT_EQ(c->transform()->GetSiblingIndex(), 1);
  c->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->transform()->GetChild(0), c->transform());
  EXPECT_TRUE(b->transform()->IsChildOf(root->transform()));

  // b is a grandchild of root, so accepting this would close a loop. The refusal must leave root
  // without a parent.
  root->transform()->SetParent(b->transform());
  EXPECT_TRUE(LoggedError("child of itself"));
  EXPECT_EQ(root->transform()->parent(), nullptr);
  EXPECT_EQ(root->transform()->GetChild(5), nullptr);
  EXPECT_TRUE(LoggedError("out of bounds"));
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
  auto* off = MakeInactiveObject("off");
  auto* go = MakeObject("go");
  go->transform()->SetParent(off->transform());
  EXPECT_FALSE(go->activeInHierarchy());
  go->transform()->SetParent(nullptr);
  EXPECT_TRUE(go->activeInHierarchy());
}

TEST_F(TransformTest, RotateTranslateAndLookAt) {
  auto* t = MakeObject()->transform();
  t->Rotate({0, 90, 0});
  ExpectNear(t->forward(), {1, 0, 0});
  t->Translate({0, 0, 2});  // along its own forward
  ExpectNear(t->position(), {2, 0, 0});
  t->Translate({0, 0, 2}, false);
  ExpectNear(t->position(), {2, 0, 2});
  t->LookAt(Vector3(2, 0, 10));
  ExpectNear(t->forward(), {0, 0, 1});
  // From (2, 0, 2), the x part turns into z = -2 and the z part into x = 2.
  t->RotateAround({0, 0, 0}, Vector3::up, 90);
  ExpectNear(t->position(), {2, 0, -2});
}

}  // namespace
