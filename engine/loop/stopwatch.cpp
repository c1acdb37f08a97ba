/*
 * Measures elapsed ticks against one tick source shared by every stopwatch, falling back to the
 * wall clock while none is installed. Finished stretches are banked in elapsed_, and a running
 * stretch is added when read.
 */
#include "engine/loop/stopwatch.h"

#include <chrono>

namespace engine {

namespace {
WallClockTickSource g_wall;
std::atomic<TickSource*> g_source{nullptr};
}  // namespace

int64_t WallClockTickSource::Now() {
  using namespace std::chrono;
  // One tick is 100 ns, so 1 ms, or 1,000,000 ns, becomes 10,000 ticks.
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() / 100;
}

void Stopwatch::SetSource(TickSource* source) { g_source.store(source); }

TickSource& Stopwatch::source() {
  TickSource* s = g_source.load();
  return s ? *s : g_wall;
}

Stopwatch Stopwatch::StartNew() {
  Stopwatch s;
  s.Start();
  return s;
}

void Stopwatch::Start() {
  // Starting again while running must keep startedAt_, or the stretch so far would be lost.
  if (running_) return;
  startedAt_ = source().Now();
  running_ = true;
}

void Stopwatch::Stop() {
  if (!running_) return;
  elapsed_ += source().Now() - startedAt_;
  running_ = false;
}

void Stopwatch::Reset() {
  elapsed_ = 0;
  running_ = false;
}

void Stopwatch::Restart() {
  elapsed_ = 0;
  startedAt_ = source().Now();
  running_ = true;
}

int64_t Stopwatch::ElapsedTicks() const { return running_ ? elapsed_ + (source().Now() - startedAt_) : elapsed_; }

}  // namespace engine
