/*
 * Exercises Animator's named parameters: defaults, typed writes, triggers, writes by hash, and the
 * record of accepted writes. MakeAuthored supplies an animator with three authored parameters,
 * while the other tests start from one with none. Each test writes through the setters, then
 * compares the parameter values, the writes() record and sometimes the captured log. Values and
 * record are checked separately because rebinding, clearing and the record's capacity affect one
 * without the other.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include "engine/object/type_info.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

using Kind = AnimatorWrite::Kind;

class AnimatorTest : public aerie::testing::WorldTest {
 protected:
  Animator* MakeAuthored() {
    // The object stays inactive until the list is complete, so activation comes last and finds the
    // authored defaults in place.
    auto* go = MakeInactiveObject("glove");
    auto* anim = go->AddComponent<Animator>();
    // Fill the authored list as the scene reader does, through the registry.
    const FieldInfo* f = Animator::StaticType().FindField("parameters");
    EXPECT_NE(f, nullptr);
    // Address gives an untyped pointer, so this cast must name exactly the type of the registered
    // field.
    auto& list = *static_cast<std::vector<AnimatorControllerParameter>*>(f->Address(anim));
    list.push_back({});
    list.back().name = "speed";
    list.back().type = AnimatorControllerParameterType::Float;
    list.back().defaultFloat = 0.5f;
    list.push_back({});
    list.back().name = "grab";
    list.back().type = AnimatorControllerParameterType::Trigger;
    list.push_back({});
    list.back().name = "open";
    list.back().type = AnimatorControllerParameterType::Bool;
    list.back().defaultBool = true;
    go->SetActive(true);
    return anim;
  }
};

TEST_F(AnimatorTest, AuthoredDefaultsAndTypedWrites) {
  Animator* a = MakeAuthored();
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.5f);
  EXPECT_TRUE(a->GetBool("open"));
  EXPECT_FALSE(a->IsTriggerSet("grab"));

  a->SetFloat("speed", 2.0f);
  a->SetBool("open", false);
  a->SetTrigger("grab");
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 2.0f);
  EXPECT_FALSE(a->GetBool("open"));
  EXPECT_TRUE(a->IsTriggerSet("grab"));
  // Asked while the trigger is set, so the false result comes from the kind mismatch and not from
  // an unset value.
  EXPECT_FALSE(a->GetBool("grab")) << "a trigger is not a bool";

  // Rebinding restores the authored 0.5 and clears the trigger, but the three writes above stay in
  // the record.
  a->Rebind();
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.5f);
  EXPECT_FALSE(a->IsTriggerSet("grab"));
  EXPECT_EQ(a->writes().size(), 3u) << "rebinding keeps the record";
}

TEST_F(AnimatorTest, WrongKindIsWarnedAndIgnored) {
  Animator* a = MakeAuthored();
  // A write of the wrong kind changes no value and is not recorded, so writes() lists accepted
  // writes only.
  a->SetBool("speed", true);
  a->SetFloat("grab", 1.0f);
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.5f);
  EXPECT_TRUE(a->writes().empty());
  EXPECT_TRUE(log.Contains(LogType::Warning, "'speed' is a Float, not a Bool"));
  EXPECT_TRUE(log.Contains(LogType::Warning, "'grab' is a Trigger, not a Float"));
}

TEST_F(AnimatorTest, RecordsEveryWriteInOrderAndCreatesUnauthoredParameters) {
  // With nothing authored, the first write under a new name creates the parameter. Five writes
  // give four parameters because "hit" is written twice, by the set and by the reset.
  auto* a = MakeComponent<Animator>();
  a->SetTrigger("hit");
  a->SetInteger("state", 3);
  a->ResetTrigger("hit");
  a->SetBool("held", true);
  a->SetFloat("birdhandstance", 1.0f);

  const auto& w = a->writes();
  ASSERT_EQ(w.size(), 5u);
  // The two arrays run parallel to the record, so index i describes the i-th write, oldest first.
  const Kind kinds[] = {Kind::SetTrigger, Kind::SetInteger, Kind::ResetTrigger, Kind::SetBool, Kind::SetFloat};
  const char* names[] = {"hit", "state", "hit", "held", "birdhandstance"};
  for (size_t i = 0; i < w.size(); ++i) {
    EXPECT_EQ(w[i].kind, kinds[i]) << i;
    EXPECT_EQ(w[i].name, names[i]) << i;
  }
  EXPECT_EQ(w[1].intValue, 3);
  EXPECT_TRUE(w[3].boolValue);
  EXPECT_FLOAT_EQ(w[4].floatValue, 1.0f);
  EXPECT_EQ(a->parameterCount(), 4);
  EXPECT_FALSE(a->IsTriggerSet("hit"));
  EXPECT_EQ(a->GetInteger("state"), 3);
}

TEST_F(AnimatorTest, TransitionConsumesTriggerOnce) {
  auto* a = MakeComponent<Animator>();
  // Consuming a trigger that was never set reports false.
  EXPECT_FALSE(a->ConsumeTrigger("jump"));
  a->SetTrigger("jump");
  a->SetTrigger("jump");
  EXPECT_TRUE(a->ConsumeTrigger("jump"));
  EXPECT_FALSE(a->ConsumeTrigger("jump")) << "a trigger set twice is still one trigger";
}

TEST_F(AnimatorTest, WritesByHashReachTheNamedParameter) {
  Animator* a = MakeAuthored();
  EXPECT_EQ(Animator::StringToHash("speed"), Animator::StringToHash("speed"));
  EXPECT_NE(Animator::StringToHash("pitch"), Animator::StringToHash("roll"));
  a->SetFloat(Animator::StringToHash("speed"), 4.0f);
  a->SetTrigger(Animator::StringToHash("grab"));
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 4.0f);
  EXPECT_TRUE(a->IsTriggerSet("grab"));
  // The record holds the resolved name even though the write was made by hash.
  ASSERT_EQ(a->writes().size(), 2u);
  EXPECT_EQ(a->writes()[0].name, "speed");

  // Unlike a write by name, an unknown hash creates no parameter: the write is dropped with a
  // warning and the record stays at two.
  a->SetFloat(Animator::StringToHash("nothing"), 1.0f);
  EXPECT_EQ(a->writes().size(), 2u);
  EXPECT_TRUE(log.Contains(LogType::Warning, "no parameter of hash"));
}

TEST_F(AnimatorTest, EnabledFlagAndTypeNameAreRegistered) {
  const TypeInfo* t = TypeRegistry::Find("Animator");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->FindField("parameters"), nullptr);
  auto* a = MakeComponent<Animator>();
  a->SetEnabled(false);
  EXPECT_FALSE(a->isActiveAndEnabled());
  // Writes are still accepted while the component is disabled.
  a->SetTrigger("t");
  EXPECT_TRUE(a->IsTriggerSet("t")) << "parameters keep their values while disabled";
}

TEST_F(AnimatorTest, RecordKeepsTheLatestWritesOldestFirst) {
  auto* a = MakeComponent<Animator>();
  a->SetWriteRecordCapacity(3);
  // Five writes of 0 to 4 into a record of three drop 0 and 1, leaving 2, 3 and 4. The parameter
  // itself still holds the last value, 4.
  for (int i = 0; i < 5; ++i) a->SetInteger("step", i);
  const auto w = a->writes();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].intValue, 2);
  EXPECT_EQ(w[2].intValue, 4);
  EXPECT_EQ(a->GetInteger("step"), 4);
  a->ClearWrites();
  EXPECT_TRUE(a->writes().empty());
  // Recording goes on after a clear, starting again at index 0.
  a->SetTrigger("t");
  ASSERT_EQ(a->writes().size(), 1u);
  EXPECT_EQ(a->writes()[0].name, "t");
}

}  // namespace
}  // namespace engine
