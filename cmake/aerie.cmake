# Module helpers.
#
# A module is one static library built from the .cpp files of one or more folders.
# Files ending in _test.cpp become the module's GoogleTest executable, files ending
# in _fuzz.cpp become fuzz targets (replay programs unless AERIE_LIBFUZZER is on)
# whose corpus folder corpus/<name>/ beside them runs as an ordinary test. With libFuzzer the
# harness links the fuzzer; the libraries it tests carry coverage counters from the top-level
# -fsanitize=fuzzer-no-link, and `aerie_fuzzers` builds every target.
#
#   aerie_module(engine_math DEPS engine_log)            # sources of the current folder
#   aerie_module(engine_core DIRS object loop DEPS ...)  # sources of several folders

set(AERIE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

function(aerie_module name)
  cmake_parse_arguments(A "" "LABEL" "DIRS;DEPS;TEST_DEPS" ${ARGN})
  if(NOT A_DIRS)
    set(A_DIRS .)
  endif()
  if(NOT A_LABEL)
    set(A_LABEL unit)
  endif()
  set(srcs)
  set(tests)
  set(fuzzers)
  foreach(d IN LISTS A_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    foreach(f IN LISTS found)
      if(f MATCHES "_test\\.cpp$")
        list(APPEND tests ${f})
      elseif(f MATCHES "_fuzz\\.cpp$")
        list(APPEND fuzzers ${f})
      else()
        list(APPEND srcs ${f})
      endif()
    endforeach()
  endforeach()

  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${AERIE_ROOT})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${AERIE_ROOT})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY AERIE_MODULES_${AERIE_CURRENT_LAYER} ${name})

  if(AERIE_TESTS AND tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${A_TEST_DEPS} aerie_test_support GTest::gmock GTest::gtest)
    gtest_discover_tests(${name}_tests
      PROPERTIES LABELS ${A_LABEL}
      DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${AERIE_ROOT})
  endif()

  foreach(f IN LISTS fuzzers)
    get_filename_component(base ${f} NAME_WE)
    add_executable(${base} ${f})
    target_link_libraries(${base} PRIVATE ${name} ${A_TEST_DEPS})
    add_dependencies(aerie_fuzzers ${base})
    if(AERIE_LIBFUZZER)
      target_compile_options(${base} PRIVATE -fsanitize=fuzzer)
      target_link_options(${base} PRIVATE -fsanitize=fuzzer)
    else()
      target_link_libraries(${base} PRIVATE aerie_fuzz_replay)
      get_filename_component(dir ${f} DIRECTORY)
      if(AERIE_TESTS AND EXISTS ${dir}/corpus/${base})
        add_test(NAME ${base}.replay COMMAND ${base} ${dir}/corpus/${base})
        set_tests_properties(${base}.replay PROPERTIES LABELS fuzz)
      endif()
    endif()
  endforeach()
endfunction()

function(aerie_add_layer layer)
  set(AERIE_CURRENT_LAYER ${layer})
  file(GLOB children LIST_DIRECTORIES true ${AERIE_ROOT}/${layer}/*)
  list(SORT children)
  foreach(c IN LISTS children)
    if(IS_DIRECTORY ${c} AND EXISTS ${c}/CMakeLists.txt)
      add_subdirectory(${c})
    endif()
  endforeach()
endfunction()

# The layer targets `engine`, `platform` and `game` bring in every module of their layer.
function(aerie_finish_layers)
  foreach(layer engine platform game)
    get_property(mods GLOBAL PROPERTY AERIE_MODULES_${layer})
    add_library(${layer} INTERFACE)
    target_link_libraries(${layer} INTERFACE ${mods})
  endforeach()
  target_link_libraries(platform INTERFACE engine)
  target_link_libraries(game INTERFACE platform engine)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/allocation_counter.cmake)
