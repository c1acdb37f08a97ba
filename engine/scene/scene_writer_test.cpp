// The scene writer: what it writes reads back to the same objects, and writing those again
// gives the same bytes.
#include "engine/scene/scene_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/scene_reader.h"
#include "engine/scene/scene_test_support.h"

namespace engine::scene_test {
namespace {

// A record holding a reference, used both in a list and as a single field, so references are also
// tested below the top level of a component.
struct Leg {
  AERIE_STRUCT(Leg)
  static void Describe(TypeBuilder<Leg>& t) {
    t.Field("length", &Leg::length);
    t.Field("foot", &Leg::foot);
  }
  float length = 0;
  Ref<GameObject> foot;
};

// One field for each kind of value under test. The order in Describe, not that of the members, is
// the order in the text.
class Walker : public Behaviour {
  AERIE_COMPONENT(Walker, Behaviour)
 public:
  static void Describe(TypeBuilder<Walker>& t) {
    t.Field("tenth", &Walker::tenth);
    t.Field("tiny", &Walker::tiny);
    t.Field("far", &Walker::far);
    t.Field("count", &Walker::count);
    t.Field("small", &Walker::small);
    t.Field("flag", &Walker::flag);
    t.Field("label", &Walker::label);
    t.Field("mode", &Walker::mode);
    t.Field("heading", &Walker::heading);
    t.Field("turn", &Walker::turn);
    t.Field("tint", &Walker::tint);
    t.Field("buddy", &Walker::buddy);
    t.Field("stranger", &Walker::stranger);
    t.Field("ids", &Walker::ids);
    t.Field("legs", &Walker::legs);
    t.Field("noLegs", &Walker::noLegs);
    t.Field("weights", &Walker::weights);
    t.Field("hip", &Walker::hip);
    t.Field("runtimeOnly", &Walker::runtimeOnly, kSaved);
  }
  float tenth = 0;
  float tiny = 0;
  double far = 0;
  int count = 0;
  uint8_t small = 0;
  bool flag = false;
  std::string label;
  ProbeMode mode = ProbeMode::Idle;
  Vector3 heading;
  Quaternion turn;
  Color tint;
  Ref<Walker> buddy;
  Ref<GameObject> stranger;
  std::vector<int> ids;
  std::vector<Leg> legs;
  std::vector<Leg> noLegs;
  std::map<std::string, float> weights;
  Leg hip;
  int runtimeOnly = 0;
};

class SceneWriterTest : public SceneTest {};

// Builds a tree of three objects, writes it, reads the text back and writes the copy. Equal texts
// show that nothing drifts, but a value dropped both times would also pass, so the copy's fields
// are checked one by one as well.
TEST_F(SceneWriterTest, WhatIsWrittenReadsBackAndWritesAgainToTheSameBytes) {
  // Not below root, so it gets no id and the reference to it must be written as none.
  GameObject* outside = MakeObject("outside");
  GameObject* root = MakeObject("Walker \"one\"");
  GameObject* knee = MakeObject("Knee", root);
  GameObject* toe = MakeObject("Toe", knee);
  // From here the knee gets a non-default value for each optional line, while the root keeps its
  // defaults to show that nothing leaks across.
  knee->SetActive(false);
  knee->SetLayer(8);
  knee->SetTag("Leg");
  knee->SetStatic(true);
  knee->transform()->SetLocalPosition({0, -0.5f, 0.25f});
  knee->transform()->SetLocalScale({2, 2, 2});
  auto* w = root->AddComponent<Walker>();
  w->tenth = 0.1f;
  // Below the smallest normal float, about 1.18e-38, so this covers a subnormal value.
  w->tiny = 1e-38f;
  w->far = 1.0 / 3.0;
  w->count = -7;
  w->small = 255;
  w->flag = true;
  // Holds the characters that Quoted must escape, plus a colon that would matter in unquoted YAML.
  w->label = "a \"quoted\"\nline: \\";
  w->mode = ProbeMode::Resting;
  w->heading = {1.5f, -2, 1e7f};
  w->turn = Quaternion(0, 1, 0, 0);  // exact: the reader normalises what it reads
  w->tint = Color(1, 0.5f, 0.25f, 0.75f);
  // The toe is numbered 3, after the root and the knee, so this is a forward reference from object
  // 1. It also adds a second Walker with its fields at their defaults.
  w->buddy = toe->AddComponent<Walker>();
  w->stranger = outside;
  w->ids = {3, -1, 4};
  // Covers a reference inside a list of records, an infinite length (.inf) and an empty reference
  // (~).
  w->legs = {Leg{0.3f, toe}, Leg{std::numeric_limits<float>::infinity(), {}}};
  w->weights = {{"rain", 2}, {"wind", 0.5f}};
  // Points back at the object that owns the component, written as {ref: 1}.
  w->hip = Leg{1, root};
  w->runtimeOnly = 99;
  static_cast<Behaviour*>(w->buddy.Get())->SetEnabled(false);

  const std::string text = SceneWriter::WriteTemplate(root);
  EXPECT_TRUE(log.Contains(LogType::Warning, "field Walker.stranger: a reference to an object outside"));
  // Drops the expected warning, so the check after Build sees only what the reader logs.
  log.Clear();
  BuiltObjects built = SceneReader::Build("written.yaml", text, nullptr);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty log.
  EXPECT_TRUE(log.Entries().empty()) << text << log.Entries().front().message;
  ASSERT_EQ(built.roots.size(), 1u);
  SceneReader::Activate(built);
  GameObject* copy = built.roots[0];
  // The copy's stranger is already null and gives the same ~ as before, this time without a
  // warning.
  EXPECT_EQ(SceneWriter::WriteTemplate(copy), text);

  EXPECT_EQ(copy->name(), "Walker \"one\"");
  ASSERT_EQ(copy->transform()->childCount(), 1);
  GameObject* knee2 = copy->transform()->GetChild(0)->gameObject();
  GameObject* toe2 = knee2->transform()->GetChild(0)->gameObject();
  EXPECT_FALSE(knee2->activeSelf());
  EXPECT_EQ(knee2->layer(), 8);
  EXPECT_EQ(knee2->tag(), "Leg");
  EXPECT_TRUE(knee2->isStatic());
  EXPECT_FALSE(copy->isStatic());
  EXPECT_EQ(knee2->transform()->localPosition(), Vector3(0, -0.5f, 0.25f));
  auto* w2 = copy->GetComponent<Walker>();
  ASSERT_NE(w2, nullptr);
  EXPECT_EQ(w2->tenth, 0.1f);  // exactly: the shortest text that reads back to the same float
  EXPECT_EQ(w2->tiny, 1e-38f);
  EXPECT_EQ(w2->far, 1.0 / 3.0);
  EXPECT_EQ(w2->label, w->label);
  EXPECT_EQ(w2->mode, ProbeMode::Resting);
  EXPECT_EQ(w2->heading.z, 1e7f);
  EXPECT_EQ(w2->turn.y, 1.0f);
  EXPECT_EQ(w2->tint.a, 0.75f);
  // The reference must lead to the copy's own toe, not to the original that is still alive beside
  // it.
  EXPECT_EQ(w2->buddy.Get(), toe2->GetComponent<Walker>());
  EXPECT_FALSE(toe2->GetComponent<Walker>()->enabled());
  EXPECT_EQ(w2->stranger.Get(), nullptr);
  EXPECT_EQ(w2->ids, (std::vector<int>{3, -1, 4}));
  ASSERT_EQ(w2->legs.size(), 2u);
  EXPECT_EQ(w2->legs[0].foot.Get(), toe2);
  EXPECT_EQ(w2->legs[1].length, std::numeric_limits<float>::infinity());
  // An empty record list is written as [] and must read back as a list without elements.
  EXPECT_TRUE(w2->noLegs.empty());
  EXPECT_EQ(w2->weights.at("wind"), 0.5f);
  EXPECT_EQ(w2->hip.foot.Get(), copy);
  // Zero is the member's default: the 99 set on the original never reached the text.
  EXPECT_EQ(w2->runtimeOnly, 0) << "only authored fields are written";
}

}  // namespace
}  // namespace engine::scene_test
