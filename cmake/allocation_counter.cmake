# The allocation counter shared by the tests and the benchmarks (tests/support/allocation_counter.h).
#
# Its archive defines the global operator new and delete. The standard library is put on the
# link line before it, so that the standard library, not the archive, supplies the operators
# of a program that never reads the counter: such a program keeps the sanitizers' own checks
# of new and delete, and one that replaces the operators itself still links.
if(AERIE_TESTS OR AERIE_BENCH)
  add_library(aerie_allocation_counter_operators STATIC ${AERIE_ROOT}/tests/support/allocation_counter.cpp)
  target_include_directories(aerie_allocation_counter_operators PUBLIC ${AERIE_ROOT})
  add_library(aerie_allocation_counter INTERFACE)
  target_link_libraries(aerie_allocation_counter INTERFACE stdc++ aerie_allocation_counter_operators)
endif()
