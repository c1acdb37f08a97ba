#pragma once
// Delegate: a callable that compares equal to another bound to the same owner and member,
// so that "remove the first equal callback" works as listeners expect:
//
//   list.Add(engine::Delegate<void(int)>(this, &Hud::OnItemAdded));
//   list.Remove(engine::Delegate<void(int)>(this, &Hud::OnItemAdded));   // finds it
//
// Kinds: an owner with a member function; a free (or static) function; a callable (lambda)
// with an optional owner. Callables compare equal only to copies of themselves. When the
// owner is an engine object, the delegate knows when it has been destroyed (`IsOwnerGone`),
// and callback lists skip it then.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/object/object.h"

namespace engine {

template <typename Sig>
class Delegate;

template <typename R, typename... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;

  template <typename C, typename M>
  Delegate(C* owner, R (M::*method)(Args...)) {
    static_assert(std::is_base_of_v<M, C>);
    static_assert(sizeof(method) <= sizeof(member_));
    target_ = owner;
    std::memcpy(member_, &method, sizeof(method));
    thunk_ = [](const Delegate& d, Args... args) -> R {
      R (M::*m)(Args...);
      std::memcpy(&m, d.member_, sizeof(m));
      return (static_cast<C*>(d.target_)->*m)(std::forward<Args>(args)...);
    };
    SetOwner(owner);
  }
  template <typename C, typename M>
  Delegate(const C* owner, R (M::*method)(Args...) const) {
    static_assert(std::is_base_of_v<M, C>);
    static_assert(sizeof(method) <= sizeof(member_));
    target_ = const_cast<C*>(owner);
    std::memcpy(member_, &method, sizeof(method));
    thunk_ = [](const Delegate& d, Args... args) -> R {
      R (M::*m)(Args...) const;
      std::memcpy(&m, d.member_, sizeof(m));
      return (static_cast<const C*>(d.target_)->*m)(std::forward<Args>(args)...);
    };
    SetOwner(owner);
  }
  Delegate(R (*fn)(Args...)) {  // NOLINT(implicit)
    fn_ = fn;
    thunk_ = [](const Delegate& d, Args... args) -> R { return d.fn_(std::forward<Args>(args)...); };
  }
  // A callable; `owner` (optional) makes lists skip it once that object is destroyed.
  template <typename F, typename = std::enable_if_t<!std::is_convertible_v<F, R (*)(Args...)> &&
                                                    std::is_invocable_r_v<R, F&, Args...>>>
  Delegate(F callable, const Object* owner = nullptr)  // NOLINT(implicit)
      : callable_(std::make_shared<std::function<R(Args...)>>(std::move(callable))) {
    thunk_ = [](const Delegate& d, Args... args) -> R { return (*d.callable_)(std::forward<Args>(args)...); };
    SetOwner(owner);
  }

  explicit operator bool() const { return thunk_ != nullptr; }
  R operator()(Args... args) const { return thunk_(*this, std::forward<Args>(args)...); }

  // The owner was an engine object that has been destroyed.
  bool IsOwnerGone() const { return hasOwner_ && !owner_; }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (a.thunk_ != b.thunk_) return false;
    if (a.callable_ || b.callable_) return a.callable_ == b.callable_;
    return a.target_ == b.target_ && a.fn_ == b.fn_ && std::memcmp(a.member_, b.member_, sizeof(a.member_)) == 0;
  }

 private:
  template <typename C>
  void SetOwner(const C* owner) {
    if constexpr (std::is_base_of_v<Object, C>) {
      if (owner != nullptr) {
        owner_ = const_cast<C*>(owner);
        hasOwner_ = true;
      }
    }
  }

  R (*thunk_)(const Delegate&, Args...) = nullptr;
  void* target_ = nullptr;
  alignas(void*) unsigned char member_[2 * sizeof(void*)] = {};
  R (*fn_)(Args...) = nullptr;
  std::shared_ptr<std::function<R(Args...)>> callable_;
  Ref<Object> owner_;
  bool hasOwner_ = false;
};

}  // namespace engine
