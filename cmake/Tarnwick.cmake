# Helpers shared by every folder: one static library per folder, one test program per library.

set(TARNWICK_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(TARNWICK_WERROR)
  list(APPEND TARNWICK_WARNINGS -Werror)
endif()

# Adds every direct sub-folder that has a CMakeLists.txt, so a new module needs no edit above it.
function(tarnwick_add_subdirectories)
  # CONFIGURE_DEPENDS: a folder added later is picked up by the next build without a manual re-run.
  file(GLOB lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list ${lists})
    get_filename_component(child ${list} DIRECTORY)
    add_subdirectory(${child})
  endforeach()
endfunction()

# tarnwick_library(<target> [DEPS ...] [PRIVATE_DEPS ...] [SOURCES ...])
# Without SOURCES the folder's *.cpp and *.c files are the library.
function(tarnwick_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${TARNWICK_WARNINGS}>)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# tarnwick_test(<target> LABELS <label...> [DEPS ...] [SOURCES ...] [TIMEOUT <seconds>])
# Each test case runs in its own process, and the whole program once more in one process as the
# test "<target>.whole" (label "whole"), so cases that lean on one another are caught. Every case
# has its own temporary home and a headless environment (tests/Support/TestMain.cpp).
function(tarnwick_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS;SOURCES;LABELS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${TARNWICK_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} TestSupport GTest::gmock)
  # The headless environment (dummy SDL drivers, surfaceless EGL) is set by the test main itself.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT})
  add_test(NAME ${target}.whole COMMAND ${target})
  set_tests_properties(${target}.whole PROPERTIES LABELS "${ARG_LABELS};whole" TIMEOUT 900)
endfunction()

# tarnwick_bench(<target> [DEPS ...] [SOURCES ...])
function(tarnwick_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${TARNWICK_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY TARNWICK_BENCHMARKS ${target})
endfunction()
