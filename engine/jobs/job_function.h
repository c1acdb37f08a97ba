#pragma once
// A type-erased job body, called with a half-open index range [begin, end). Bodies up to
// kInlineSize bytes live inside the object, so scheduling a job allocates nothing; larger
// ones go to the heap. Move-only bodies are fine: a job that captures a NativeArray by move
// releases it when the job is done, as the body is destroyed then.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

class JobFunction {
 public:
  static constexpr size_t kInlineSize = 96;

  JobFunction() = default;

  template <typename F, typename D = std::decay_t<F>,
            typename = std::enable_if_t<!std::is_same_v<D, JobFunction> && std::is_invocable_v<D&, int, int>>>
  explicit JobFunction(F&& f) {
    if constexpr (sizeof(D) <= kInlineSize && alignof(D) <= alignof(std::max_align_t) &&
                  std::is_nothrow_move_constructible_v<D>) {
      ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
      ops_ = &InlineOps<D>::ops;
    } else {
      *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
      ops_ = &HeapOps<D>::ops;
    }
  }

  JobFunction(JobFunction&& o) noexcept { MoveFrom(o); }
  JobFunction& operator=(JobFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  JobFunction(const JobFunction&) = delete;
  JobFunction& operator=(const JobFunction&) = delete;
  ~JobFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  void operator()(int begin, int end) { ops_->invoke(storage_, begin, end); }

  // Destroys the body (and whatever it captured).
  void Reset() {
    if (ops_) {
      ops_->destroy(storage_);
      ops_ = nullptr;
    }
  }

 private:
  struct Ops {
    void (*invoke)(void*, int, int);
    void (*move)(void* from, void* to) noexcept;
    void (*destroy)(void*) noexcept;
  };
  template <typename D>
  struct InlineOps {
    static void Invoke(void* p, int b, int e) { (*static_cast<D*>(p))(b, e); }
    static void Move(void* from, void* to) noexcept {
      ::new (to) D(std::move(*static_cast<D*>(from)));
      static_cast<D*>(from)->~D();
    }
    static void Destroy(void* p) noexcept { static_cast<D*>(p)->~D(); }
    static constexpr Ops ops{&Invoke, &Move, &Destroy};
  };
  template <typename D>
  struct HeapOps {
    static void Invoke(void* p, int b, int e) { (**static_cast<D**>(p))(b, e); }
    static void Move(void* from, void* to) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); }
    static void Destroy(void* p) noexcept { delete *static_cast<D**>(p); }
    static constexpr Ops ops{&Invoke, &Move, &Destroy};
  };

  void MoveFrom(JobFunction& o) noexcept {
    if (o.ops_) {
      o.ops_->move(o.storage_, storage_);
      ops_ = std::exchange(o.ops_, nullptr);
    }
  }

  alignas(std::max_align_t) unsigned char storage_[kInlineSize];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
