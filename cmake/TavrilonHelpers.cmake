# Shared helpers for libraries, test executables and fuzz targets.

# tavrilon_follow_sources(<target>): Qt's moc step of a target whose sources are
# globbed runs again when a source is added or removed.  (With Ninja the step
# depends only on the files it scanned last time, so a new header with Q_OBJECT
# would otherwise get no moc output until the build folder is made anew.)
function(tavrilon_follow_sources target)
  get_target_property(srcs ${target} SOURCES)
  string(JOIN "\n" listed ${srcs})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  set(before "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" before)
  endif()
  if(NOT before STREQUAL listed)
    file(WRITE "${list_file}" "${listed}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()

# tavrilon_precompile(<target> <header in cmake/pch>): the target's sources
# start from that header precompiled (the Qt and standard headers nearly all
# of them include), which saves a third of a cold build.  TAVRILON_PCH=OFF
# turns it off.
function(tavrilon_precompile target header)
  if(TAVRILON_PCH)
    target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch/${header}")
  endif()
endfunction()

# tavrilon_library(<name> <dir> LIBS ...): a static library of every source in <dir>.
function(tavrilon_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT srcs)
    # A layer whose first sources have not landed yet: dependents still link.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  tavrilon_follow_sources(${name})
  tavrilon_precompile(${name} common.h)
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# tavrilon_test(<name> [SHARDS n] LIBS ...): one GoogleTest executable of every
# *.cpp in the current folder, with the shared test main.  It runs as n CTest
# cases (GoogleTest shards, 4 unless given), so that a suite starts its
# application once per shard rather than once per test.
function(tavrilon_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "LIBS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 4)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  tavrilon_follow_sources(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tavrilon_test_main GTest::gmock)
  tavrilon_precompile(${name} tests.h)
  # Test code needs no heavy optimisation; the libraries it tests keep theirs.
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${name} PRIVATE -O1)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.${shard} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}.${shard} PROPERTIES TIMEOUT 600
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# tavrilon_fuzz(<name> SOURCE <file> [RUNS n] LIBS ...): a fuzz target.  With
# TAVRILON_FUZZ it is linked with libFuzzer; otherwise with a small driver that
# replays the saved corpus and runs a short burst of n mutated inputs (2000
# unless given; fewer for targets whose every input writes stores or draws
# pages), as a CTest case.
function(tavrilon_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS;RUNS" "LIBS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 2000)
  endif()
  add_executable(${name} ${ARG_SOURCE})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/common")
  if(TAVRILON_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE tavrilon_fuzz_driver)
    add_test(NAME fuzz.${name}
             COMMAND ${name} --runs=${ARG_RUNS} "${ARG_CORPUS}")
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# tavrilon_translations(<target> DESTINATION <dir> FILES <name>.ts ...): a
# target that compiles each "<name>.ts" into "<dir>/<name>" (a Qt translation
# file named as the program's language modules are) with Qt's lrelease.
function(tavrilon_translations target)
  cmake_parse_arguments(ARG "" "DESTINATION" "FILES" ${ARGN})
  if(NOT TAVRILON_LRELEASE)
    set(qt_bins "")
    if(TARGET Qt6::qmake)
      get_target_property(qmake Qt6::qmake IMPORTED_LOCATION)
      if(qmake)
        get_filename_component(qt_bins "${qmake}" DIRECTORY)
      endif()
    endif()
    find_program(TAVRILON_LRELEASE NAMES lrelease lrelease-qt6 HINTS ${qt_bins} /usr/lib/qt6/bin)
  endif()
  if(NOT TAVRILON_LRELEASE)
    message(WARNING "lrelease not found (package qt6-l10n-tools): no language modules are built")
    return()
  endif()
  set(outputs "")
  foreach(ts IN LISTS ARG_FILES)
    get_filename_component(source "${ts}" ABSOLUTE)
    get_filename_component(name "${ts}" NAME_WLE)
    set(out "${ARG_DESTINATION}/${name}")
    add_custom_command(OUTPUT "${out}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${ARG_DESTINATION}"
      COMMAND "${TAVRILON_LRELEASE}" -silent "${source}" -qm "${out}"
      DEPENDS "${source}" VERBATIM)
    list(APPEND outputs "${out}")
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
