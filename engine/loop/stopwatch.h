#pragma once
// Stopwatch with 100-nanosecond ticks, what the game's time budgets read.
//
// By default it reads the wall clock. Tests and the app's repeatable mode install a
// DeterministicTickSource instead: its clock moves only when read (by a fixed cost per
// reading) or when advanced by hand, so a budget loop that reads the stopwatch after each
// piece of work reaches its budget after the same amount of work on every machine.

#include <atomic>
#include <cstdint>

namespace engine {

class TickSource {
 public:
  virtual ~TickSource() = default;
  // The current reading in 100 ns ticks.
  virtual int64_t Now() = 0;
};

class WallClockTickSource final : public TickSource {
 public:
  int64_t Now() override;
};

class DeterministicTickSource final : public TickSource {
 public:
  // Each reading advances the clock by `ticksPerRead` after returning the current value.
  explicit DeterministicTickSource(int64_t ticksPerRead = 1000) : perRead_(ticksPerRead) {}
  int64_t Now() override { return ticks_.fetch_add(perRead_); }
  void Advance(int64_t ticks) { ticks_.fetch_add(ticks); }
  void SetTicksPerRead(int64_t ticks) { perRead_ = ticks; }
  int64_t ticksPerRead() const { return perRead_; }

 private:
  std::atomic<int64_t> ticks_{0};
  int64_t perRead_;
};

class Stopwatch {
 public:
  static constexpr int64_t kTicksPerMillisecond = 10000;
  static constexpr int64_t kTicksPerSecond = 10000000;

  // The source every stopwatch reads; null restores the wall clock. The source must outlive
  // its use.
  static void SetSource(TickSource* source);
  static TickSource& source();
  static Stopwatch StartNew();

  void Start();
  void Stop();
  void Reset();
  void Restart();
  bool IsRunning() const { return running_; }
  int64_t ElapsedTicks() const;
  int64_t ElapsedMilliseconds() const { return ElapsedTicks() / kTicksPerMillisecond; }
  double ElapsedSeconds() const { return static_cast<double>(ElapsedTicks()) / kTicksPerSecond; }

 private:
  int64_t elapsed_ = 0;
  int64_t startedAt_ = 0;
  bool running_ = false;
};

}  // namespace engine
