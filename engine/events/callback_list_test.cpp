/*
 * Checks which delegates count as equal and how a callback list behaves when it is changed, loses
 * an owner or meets an exception during a call. Listeners write coded numbers into a shared
 * vector, so one comparison shows who was called, with what value and in what order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/world.h"
#include "tests/support/world_fixture.h"

namespace {

using engine::CallbackList;
using engine::Delegate;

// On records id * 100 + v, so listener 2 called with 5 leaves 205, while Const uses a factor of
// 1000 to stay distinct.
struct Listener {
  std::vector<int>* seen;
  int id;
  void On(int v) { seen->push_back(id * 100 + v); }
  void Other(int v) { seen->push_back(-v); }
  void Const(int v) const { seen->push_back(id * 1000 + v); }
};

// A real engine object, needed because a delegate tracks destruction only for owners derived from
// Object.
class Owner : public engine::Behaviour {
  AERIE_COMPONENT(Owner, engine::Behaviour)
 public:
  int calls = 0;
  void On(int) { ++calls; }
};

// Free functions have no object to carry the vector, so they reach it through this pointer, which
// SetUp points at the current test's vector.
std::vector<int>* g_freeSeen = nullptr;
void FreeA(int v) { g_freeSeen->push_back(10000 + v); }
void FreeB(int v) { g_freeSeen->push_back(20000 + v); }

class CallbackListTest : public aerie::testing::WorldTest {
 protected:
  std::vector<int> seen;
  void SetUp() override { g_freeSeen = &seen; }
};

TEST_F(CallbackListTest, DelegateEquality) {
  Listener a{&seen, 1}, b{&seen, 2};
  using D = Delegate<void(int)>;
  int state = 0;
  // The capture matters: a lambda without one converts to a function pointer and would be compared
  // as a free function.
  auto lambda = [&state](int v) { state = v; };
  D callable(lambda);
  D callableCopy = callable;
  struct Case {
    D x, y;
    bool equal;
  };
  // A copied callable shares one stored function through its shared_ptr, while D(lambda) allocates
  // a new one, so the two differ although they wrap the same lambda.
  const Case cases[] = {
      {D(&a, &Listener::On), D(&a, &Listener::On), true},      // same owner, same member
      {D(&a, &Listener::On), D(&b, &Listener::On), false},     // another owner
      {D(&a, &Listener::On), D(&a, &Listener::Other), false},  // another member
      {D(&a, &Listener::Const), D(&a, &Listener::Const), true},
      {D(&FreeA), D(&FreeA), true},
      {D(&FreeA), D(&FreeB), false},
      {D([](int) {}), D(&FreeA), false},  // a plain lambda is a free function
      {callable, callableCopy, true},     // copies of one callable
      {callable, D(lambda), false},       // two callables never compare equal
      {D(&a, &Listener::On), D(&FreeA), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cases[i].x == cases[i].y, cases[i].equal);
  }
}

TEST_F(CallbackListTest, RemoveTakesTheFirstEqualOnly) {
  Listener a{&seen, 1}, b{&seen, 2};
  CallbackList<int> list;
  list += Delegate<void(int)>(&a, &Listener::On);
  list += Delegate<void(int)>(&b, &Listener::On);
  list += Delegate<void(int)>(&a, &Listener::On);
  EXPECT_TRUE(list.Remove(Delegate<void(int)>(&a, &Listener::On)));
  list.Invoke(5);
  // The first of the two equal entries went, so b now comes before the remaining a: 205, then 105.
  EXPECT_EQ(seen, (std::vector<int>{205, 105}));
  EXPECT_FALSE(list.Remove(Delegate<void(int)>(&a, &Listener::Other)));
  EXPECT_EQ(list.Count(), 2u);
}

TEST_F(CallbackListTest, AddingAndRemovingDuringACall) {
  CallbackList<int> list;
  Listener late{&seen, 9};
  Delegate<void(int)> lateCb(&late, &Listener::On);
  Delegate<void(int)> second([&](int v) { seen.push_back(2); });
  // Declared before it is assigned so that the lambda can capture it by reference and remove
  // itself by its final value.
  Delegate<void(int)> self;
  self = Delegate<void(int)>([&](int v) {
    seen.push_back(1);
    list.Remove(self);    // removes itself
    list.Remove(second);  // and a later one: not called from now on
    list.Add(lateCb);     // added: not called in this call
  });
  list.Add(self);
  list.Add(second);
  list.Invoke(0);
  EXPECT_EQ(seen, (std::vector<int>{1}));
  seen.clear();
  list.Invoke(3);
  // Only the late listener is left: 9 * 100 + 3 = 903.
  EXPECT_EQ(seen, (std::vector<int>{903}));
  EXPECT_EQ(list.Count(), 1u);
}

TEST_F(CallbackListTest, DestroyedOwnersAreSkipped) {
  auto* o = MakeComponent<Owner>();
  CallbackList<int> list;
  int lambdaCalls = 0;
  // Covers both ways to tie a delegate to an owner: a bound member function, and a lambda with the
  // owner passed beside it.
  list.Add(Delegate<void(int)>(o, &Owner::On));
  list.Add(Delegate<void(int)>([&](int) { ++lambdaCalls; }, o));
  list.Invoke(1);
  // Read before the destruction, since o must not be used after it.
  EXPECT_EQ(o->calls, 1);
  engine::Object::DestroyImmediate(o->gameObject());
  list.Invoke(1);  // the owner is gone: neither delegate runs (nor touches freed memory)
  EXPECT_EQ(lambdaCalls, 1);
  EXPECT_EQ(list.Count(), 0u);
}

TEST_F(CallbackListTest, AnExceptionEndsTheCallAndReachesTheCaller) {
  CallbackList<> list;
  int after = 0;
  list.Add(Delegate<void()>([] { throw std::runtime_error("listener failed"); }));
  list.Add(Delegate<void()>([&] { ++after; }));
  // The guard in Invoke lowers the call depth while the exception unwinds. If it stayed raised,
  // the Clear below would only mark entries and never erase them.
  EXPECT_THROW(list.Invoke(), std::runtime_error);
  EXPECT_EQ(after, 0);
  // The list is usable afterwards.
  list.Clear();
  list.Add(Delegate<void()>([&] { ++after; }));
  list.Invoke();
  EXPECT_EQ(after, 1);
}

}  // namespace
