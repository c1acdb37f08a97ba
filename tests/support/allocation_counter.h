#pragma once
// Counts the allocations a program makes through the global operator new, on every thread.
// A program that reads the counter gets counting replacements of operator new and delete
// (plain, array, sized and aligned forms; they allocate with malloc and free with free); a
// program that never reads it keeps the standard library's own.
//
//   aerie::testing::AllocationCounter steady;
//   for (int f = 0; f < 1000; ++f) world.RunFrame();
//   EXPECT_EQ(steady.Count(), 0);

namespace aerie::testing {

class AllocationCounter {
 public:
  // Allocations since the program started.
  static long Total();

  // Starts counting now.
  AllocationCounter() : start_(Total()) {}

  // Allocations since this counter was made.
  long Count() const { return Total() - start_; }

 private:
  long start_;
};

// The allocations made while `work` runs.
template <typename Work>
long AllocationsDuring(Work&& work) {
  AllocationCounter counter;
  work();
  return counter.Count();
}

}  // namespace aerie::testing
