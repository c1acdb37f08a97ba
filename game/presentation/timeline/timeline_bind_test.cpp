// Binding objects to timeline tracks by name: the registry, the components that register, and
// the director's helper that binds now or as soon as the object turns up.
#include "game/presentation/timeline/timeline_bind_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/presentation/timeline/timeline_bind_object.h"
#include "game/presentation/timeline/timeline_helper_bind_objects.h"
#include "game/presentation/timeline/timeline_test_support.h"

namespace game {
namespace {

// Shares builders for the binding tests. Each one finishes setting up a component before its
// object becomes active, because activation is what makes the component act. The tests then read
// the registry's entries, the director's bindings and the listener count to see what happened.
class TimelineBindTest : public testing::TimelineClipTest {
 protected:
  // A bind component on its own object, offering `target` under `track`.
  TimelineBindObject* MakeBinder(const char* track, engine::Object* target, bool onlyWhenEnabled = false) {
    // The object stays inactive until name, target and flag are set. Activation registers the
    // binder, so fields set after it would come too late for the entry.
    engine::GameObject* go = MakeInactiveObject(std::string("binder ") + track);
    auto* b = go->AddComponent<TimelineBindObject>();
    b->trackName = track;
    b->boundObject = target;
    b->onlyWhenEnabled = onlyWhenEnabled;
    go->SetActive(true);
    return b;
  }
  // A director whose timeline has outputs A and B.
  engine::PlayableDirector* MakeTwoTrackDirector() {
    engine::TimelineAsset* t = MakeTimeline();
    t->CreateTrack("A");
    t->CreateTrack("B");
    return MakeDirector(t);
  }
  TimelineHelperBindObjects* MakeHelper(engine::PlayableDirector* d) {
    engine::GameObject* go = MakeInactiveObject("helper");
    auto* h = go->AddComponent<TimelineHelperBindObjects>();
    // Set before activation: the helper's Awake checks at once and needs the director by then.
    h->director = d;
    go->SetActive(true);
    return h;
  }
  // Counts subscriptions, not helpers, so a helper that subscribed three times counts as three.
  // Copies whose helper was destroyed are not counted.
  static size_t Listeners() { return TimelineBindManager::OnAddedObject.Count(); }
};

// Two binders share the name Gate, and the lookup answers with the earlier one. The Door entry
// points at the same target as the first Gate entry, so it shows whether a removal looks at the
// name as well as the object.
TEST_F(TimelineBindTest, TheFirstRegisteredUnderANameIsFoundAndRemovingItFindsTheNext) {
  engine::GameObject* first = MakeObject("first");
  engine::GameObject* second = MakeObject("second");
  TimelineBindObject* a = MakeBinder("Gate", first);
  MakeBinder("Gate", second);
  MakeBinder("Door", first);
  EXPECT_EQ(TimelineBindManager::FindTrack("Gate"), first);
  EXPECT_EQ(TimelineBindManager::FindTrack("Door"), first);
  EXPECT_EQ(TimelineBindManager::FindTrack("Nobody"), nullptr);
  // Destroys the binder's own object, not `first`. The target stays alive, so the change in the
  // Gate lookup comes from the withdrawn entry alone.
  engine::Object::DestroyImmediate(a->gameObject());
  EXPECT_EQ(TimelineBindManager::FindTrack("Gate"), second);
  EXPECT_EQ(TimelineBindManager::FindTrack("Door"), first) << "the same object under another name stays";
}

// Of the four entries, removing Gate with `gate` takes the first and the third and leaves two:
// Gate with `door`, and Door with `gate`. Duplicates are therefore kept when added but go together
// when removed.
TEST_F(TimelineBindTest, RemovingTakesEveryEntryOfThatObjectAndNameOnly) {
  engine::GameObject* gate = MakeObject("gate");
  engine::GameObject* door = MakeObject("door");
  TimelineBindManager::AddObject("Gate", gate);
  TimelineBindManager::AddObject("Gate", door);
  TimelineBindManager::AddObject("Gate", gate);
  TimelineBindManager::AddObject("Door", gate);
  TimelineBindManager::RemoveObject("Gate", gate);
  auto& infos = TimelineBindManager::instance().bindInfos;
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(TimelineBindManager::FindTrack("Gate"), door);
  EXPECT_EQ(TimelineBindManager::FindTrack("Door"), gate);
  // An object destroyed meanwhile is still matched by identity.
  const engine::Ref<engine::Object> doorRef(door);
  // The reference was taken while the object lived, since it is what identifies the entry once the
  // object is gone. The removal then brings the count from two to one.
  engine::Object::DestroyImmediate(door);
  TimelineBindManager::RemoveObject("Gate", doorRef);
  EXPECT_EQ(infos.size(), 1u);
  EXPECT_EQ(TimelineBindManager::FindTrack("Gate"), nullptr);
}

// Without the flag, disabling leaves the single entry in place. With it, the count goes 1, 0, 1 as
// the component is disabled and enabled. Destruction ends at 0 in both cases.
TEST_F(TimelineBindTest, RegisteredFromCreationToDestructionOrOnlyWhileEnabled) {
  struct Case {
    bool onlyWhenEnabled;
    // Entries after: creation, disable, enable, destruction.
    size_t created, disabled, enabled, destroyed;
  };
  const Case cases[] = {
      {false, 1, 1, 1, 0},
      {true, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onlyWhenEnabled ? "only when enabled" : "from creation");
    aerie::testing::ResetEngineState();
    engine::GameObject* target = MakeObject("target");
    // Fetched after the reset in each round, so the counts are read from the registry the new
    // binder uses.
    auto& infos = TimelineBindManager::instance().bindInfos;
    TimelineBindObject* b = MakeBinder("Gate", target, c.onlyWhenEnabled);
    EXPECT_EQ(infos.size(), c.created);
    EXPECT_EQ(b->BoundObject(), target);
    EXPECT_EQ(b->TrackName(), "Gate");
    b->SetEnabled(false);
    EXPECT_EQ(infos.size(), c.disabled);
    b->SetEnabled(true);
    EXPECT_EQ(infos.size(), c.enabled);
    engine::Object::DestroyImmediate(b->gameObject());
    EXPECT_EQ(infos.size(), c.destroyed);
  }
}

// B is registered before the helper exists and A only afterwards, so one helper goes through both
// paths: the lookup during its first check and the later notification.
TEST_F(TimelineBindTest, TheHelperBindsWhatIsThereAndTheRestAsSoonAsItIsRegistered) {
  engine::PlayableDirector* d = MakeTwoTrackDirector();
  engine::GameObject* a = MakeObject("a");
  engine::GameObject* b = MakeObject("b");
  engine::GameObject* later = MakeObject("later");
  TimelineBindManager::AddObject("B", b);
  TimelineHelperBindObjects* helper = MakeHelper(d);
  EXPECT_EQ(d->GetGenericBinding("B"), b);
  EXPECT_EQ(d->GetGenericBinding("A"), nullptr);
  EXPECT_FALSE(helper->enabled()) << "it disables itself after checking";
  EXPECT_EQ(Listeners(), 1u) << "it waits for A";
  // An enabled helper would check in Update, find A unbound and subscribe again, so a count that
  // stays at 1 shows that Update does not run.
  StepFrames(3);
  EXPECT_EQ(Listeners(), 1u) << "disabled, it does not check again";

  // The handler runs for this registration too, but no output has that name.
  TimelineBindManager::AddObject("Elsewhere", a);
  EXPECT_EQ(d->GetGenericBinding("A"), nullptr);
  TimelineBindManager::AddObject("A", a);
  EXPECT_EQ(d->GetGenericBinding("A"), a);
  // These registrations reach the handler with names that do match. It skips both outputs because
  // each already has a binding.
  TimelineBindManager::AddObject("A", later);
  TimelineBindManager::AddObject("B", later);
  EXPECT_EQ(d->GetGenericBinding("A"), a) << "a bound output keeps its object";
  EXPECT_EQ(d->GetGenericBinding("B"), b);
  // Filling the last binding through the handler does not unsubscribe; only a check that finds
  // everything bound does.
  EXPECT_EQ(Listeners(), 1u) << "the handler stays subscribed";
}

// The registry offers an object for A as well, but the check passes over outputs that are already
// bound and looks up only B. Both are then bound after the first check, so the helper never
// subscribes.
TEST_F(TimelineBindTest, TheHelperKeepsBindingsMadeBeforeAndStopsListeningWhenComplete) {
  engine::PlayableDirector* d = MakeTwoTrackDirector();
  engine::GameObject* authored = MakeObject("authored");
  engine::GameObject* registered = MakeObject("registered");
  d->SetGenericBinding("A", authored);
  TimelineBindManager::AddObject("A", registered);
  TimelineBindManager::AddObject("B", registered);
  TimelineHelperBindObjects* helper = MakeHelper(d);
  EXPECT_EQ(d->GetGenericBinding("A"), authored);
  EXPECT_EQ(d->GetGenericBinding("B"), registered);
  EXPECT_FALSE(helper->enabled());
  EXPECT_EQ(Listeners(), 0u);
}

// Follows the subscription count through repeated checks: 1 from Awake, 3 after two more
// incomplete checks, 2 after a complete one and 0 once the helper is destroyed.
TEST_F(TimelineBindTest, AHelperReenabledWhileWaitingListensAgainWithoutHarm) {
  engine::PlayableDirector* d = MakeTwoTrackDirector();
  engine::GameObject* a = MakeObject("a");
  engine::GameObject* other = MakeObject("other");
  TimelineHelperBindObjects* helper = MakeHelper(d);
  EXPECT_EQ(Listeners(), 1u);
  for (int i = 0; i < 2; ++i) {
    // Enabling alone does not check; the check comes with Update in the frame stepped next.
    helper->SetEnabled(true);
    StepFrame();  // checks again, still incomplete, subscribes once more and disables itself
    EXPECT_FALSE(helper->enabled());
  }
  EXPECT_EQ(Listeners(), 3u) << "one subscription per check that found outputs unbound";
  // All three copies receive this one registration. The first fills A and the other two find it
  // bound.
  TimelineBindManager::AddObject("A", a);
  EXPECT_EQ(d->GetGenericBinding("A"), a);
  TimelineBindManager::AddObject("A", other);
  EXPECT_EQ(d->GetGenericBinding("A"), a) << "the other copies find A bound and leave it";

  // The handlers bind B here, yet the count is still 3 until the helper checks again.
  TimelineBindManager::AddObject("B", other);
  helper->SetEnabled(true);
  StepFrame();  // complete now: one copy leaves
  EXPECT_EQ(Listeners(), 2u);
  engine::Object::DestroyImmediate(helper->gameObject());
  EXPECT_EQ(Listeners(), 0u) << "a destroyed helper's copies are skipped";
  // With helper and director both gone, the registration below must pass without an error or
  // exception in the log.
  engine::Object::DestroyImmediate(d->gameObject());
  TimelineBindManager::AddObject("A", a);  // nobody left to bind: nothing happens
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
  EXPECT_EQ(log.Count(engine::LogType::Exception), 0u);
}

// Covers the two ways a helper can have no outputs: no director, and a director without a
// timeline. Check returns true for both, so Awake does not subscribe.
TEST_F(TimelineBindTest, AHelperWithoutADirectorOrTimelineHasNothingToWaitFor) {
  TimelineHelperBindObjects* none = MakeHelper(nullptr);
  // Awake has already run this check; calling it again reads the result directly.
  EXPECT_TRUE(none->Check());
  EXPECT_EQ(Listeners(), 0u);
  TimelineHelperBindObjects* empty = MakeHelper(MakeDirector(nullptr));
  EXPECT_TRUE(empty->Check());
  EXPECT_EQ(Listeners(), 0u);
  TimelineBindManager::AddObject("A", MakeObject("a"));
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

}  // namespace
}  // namespace game
