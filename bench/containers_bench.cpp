// The binary heaps under the loads the game gives them: the timer queue (timers added and
// the earliest taken each frame) and the open list of a flight-path search. Each run also
// counts the allocations made while it is timed; in steady state there are none.
#include <benchmark/benchmark.h>

#include "engine/jobs/native_array.h"
#include "game/core/containers/circular_buffer.h"
#include "game/core/containers/path_binary_heap.h"
#include "game/core/containers/path_binary_heap_struct.h"
#include "tests/support/allocation_counter.h"

namespace {

struct Timer {
  float finishTime;
  int id;
  bool operator<(const Timer& o) const { return finishTime < o.finishTime; }
};

struct OpenNode {
  float fScore;
  int node;
  bool operator<(const OpenNode& o) const { return fScore < o.fScore; }
};

// A cheap repeatable sequence of keys.
struct Keys {
  uint32_t state = 12345;
  float Next() {
    state = state * 1664525u + 1013222904u;
    return static_cast<float>(state >> 8) / 65536.0f;
  }
};

void ReportAllocations(benchmark::State& state, const aerie::testing::AllocationCounter& timed) {
  state.counters["allocations"] = static_cast<double>(timed.Count());
}

// A frame of the timer queue: a few timers are added, the due ones are taken.
void BM_TimerQueue(benchmark::State& state) {
  const int live = static_cast<int>(state.range(0));
  game::PathBinaryHeap<Timer> heap(live * 2);
  Keys keys;
  float now = 0;
  for (int i = 0; i < live; ++i) heap.Add({now + keys.Next(), i});
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    now += 1.0f / 72.0f;
    for (int i = 0; i < 4; ++i) heap.Add({now + keys.Next(), i});
    for (int i = 0; i < 4 && heap.Count(); ++i) benchmark::DoNotOptimize(heap.Pop());
  }
  ReportAllocations(state, timed);
}
BENCHMARK(BM_TimerQueue)->Arg(64)->Arg(1024);

// One search's worth of open-list traffic: pushes, key reductions and pops over a native array.
void BM_PathSearchOpenList(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  engine::NativeArray<OpenNode> array(static_cast<size_t>(nodes));
  game::PathBinaryHeapStruct<OpenNode> open(array);
  Keys keys;
  aerie::testing::AllocationCounter timed;
  for (auto _ : state) {
    open.Clear();
    for (int i = 0; i < nodes; ++i) {
      open.Add({keys.Next(), i});
      if (i % 8 == 7) open.Pop();
    }
    int reduced = nodes / 2;
    open.ReduceNodeValue([reduced](const OpenNode& n) { return n.node == reduced; });
    while (open.Count()) benchmark::DoNotOptimize(open.Pop());
  }
  ReportAllocations(state, timed);
  state.SetItemsProcessed(state.iterations() * nodes);
}
BENCHMARK(BM_PathSearchOpenList)->Arg(1024)->Arg(16384);

// A frame-time history of 82 samples, one written per frame.
void BM_FrameHistory(benchmark::State& state) {
  game::CircularBuffer<float> history(82, 0.0f);
  aerie::testing::AllocationCounter timed;
  float t = 0;
  for (auto _ : state) {
    history.Insert(t += 0.0139f);
    benchmark::DoNotOptimize(history.Get(-1) - history.Get(0));
  }
  ReportAllocations(state, timed);
}
BENCHMARK(BM_FrameHistory);

}  // namespace
