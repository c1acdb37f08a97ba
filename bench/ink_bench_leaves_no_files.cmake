# Runs one of the ink benchmarks that needs a generated story with a temporary folder of
# its own, then fails if anything is left in that folder.
#   cmake -DBENCH=path/to/ink_bench -DDIR=scratch/folder -P ink_bench_leaves_no_files.cmake
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${DIR}" "${BENCH}" "--benchmark_filter=^BM_InkLoad(/choices)?$"
          "--benchmark_min_time=0.01"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ink_bench failed (${result}):\n${out}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true "${DIR}/*")
file(REMOVE_RECURSE "${DIR}")
if(left)
  message(FATAL_ERROR "ink_bench left files in its temporary folder: ${left}")
endif()
