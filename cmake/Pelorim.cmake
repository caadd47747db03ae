# Shared build settings and helpers for every target of the project.
add_library(pelorim_options INTERFACE)
target_compile_options(pelorim_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports out-of-bounds reads and overlapping copies inside inlined std::string code
  # that cannot happen (known faults of that release, mended in GCC 13); which files it hits
  # depends on inlining, so the order of the headers alone (the precompiled header) moves them.
  # The sanitizer build checks every real access at run time.
  target_compile_options(pelorim_options INTERFACE -Wno-array-bounds -Wno-stringop-overread
                                                   -Wno-stringop-overflow -Wno-restrict)
endif()
if(PELORIM_WERROR)
  target_compile_options(pelorim_options INTERFACE -Werror)
endif()
if(PELORIM_SANITIZE)
  target_compile_options(pelorim_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pelorim_options INTERFACE -fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Clang 14 cannot compile C++20 coroutines with its check of calls through function pointers
    # ("Cannot represent a difference across sections"); GCC has no such check either.
    target_compile_options(pelorim_options INTERFACE -fno-sanitize=function)
  endif()
endif()
# Unity build: most of a file's compile time goes to the headers it shares with its neighbours
# (the JSON library, the framework's templates, the test framework), so the files of a target are
# compiled in batches, each batch one translation unit. Names at file scope (anonymous namespaces,
# statics) must therefore be unique within a target. A batched file counts as included, and GCC
# warns of a class in an included file that holds an anonymous-namespace type, which is harmless
# in a file that only one batch includes.
if(PELORIM_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${PELORIM_UNITY_BATCH})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(pelorim_options INTERFACE -Wno-subobject-linkage)
  endif()
endif()
# pelorim_compile_alone(<target> <file>...): the files stay translation units of their own (the
# generated sources and the heavy template instantiations, already split to compile side by side).
function(pelorim_compile_alone target)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
# pelorim_generated(<target> <file>...): adds generated files to the target, compiled alone. Their
# commands run as soon as their inputs are there: a custom command that belongs to a library alone
# also waits for every library it links, and each layer's compiles would wait for the layers below
# to be compiled and linked. (A command that runs a tool built here keeps its own wait.)
function(pelorim_generated target)
  list(GET ARGN 0 first)
  get_filename_component(name ${first} NAME)
  string(REGEX REPLACE "[^A-Za-z0-9_]" "_" name "generate_${name}")
  add_custom_target(${name} DEPENDS ${ARGN})
  target_sources(${target} PRIVATE ${ARGN})
  add_dependencies(${target} ${name})
  pelorim_compile_alone(${target} ${ARGN})
endfunction()
# lld links the large test binaries several times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld PELORIM_HAVE_LLD)
if(PELORIM_HAVE_LLD)
  target_link_options(pelorim_options INTERFACE -fuse-ld=lld)
endif()
# Asio and Beast are compiled once, in framework/net/asio_library.cpp.
target_compile_definitions(pelorim_options INTERFACE BOOST_ASIO_SEPARATE_COMPILATION
                                                     BOOST_BEAST_SEPARATE_COMPILATION)
target_include_directories(pelorim_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)

# Precompiled headers: the standard library and JSON headers that nearly every file includes are
# parsed once per build into one precompiled header, which every library and program reuses
# (REUSE_FROM needs the same compile flags, so every target takes pelorim_options and nothing
# that changes the language). The test binaries reuse a second one that adds the test framework.
set(PELORIM_PCH_HEADERS
  <algorithm> <any> <array> <atomic> <charconv> <chrono> <cmath> <cstddef> <cstdint> <cstdio>
  <cstdlib> <cstring> <deque> <exception> <filesystem> <fstream> <functional> <limits> <map>
  <memory> <mutex> <optional> <set> <span> <sstream> <stdexcept> <string> <string_view> <thread>
  <type_traits> <unordered_map> <utility> <vector> <nlohmann/json.hpp>)
if(PELORIM_PCH)
  # Generated files are written only when their text changes (file(CONFIGURE)), so configuring
  # again with nothing new leaves the build with nothing to do.
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/pch/pelorim_pch.cpp
       CONTENT "// The precompiled header's own target\n")
  add_library(pelorim_pch STATIC ${PROJECT_BINARY_DIR}/pch/pelorim_pch.cpp)
  target_link_libraries(pelorim_pch PUBLIC pelorim_options nlohmann_json::nlohmann_json)
  target_precompile_headers(pelorim_pch PRIVATE ${PELORIM_PCH_HEADERS})
endif()

# pelorim_use_pch(<target> [<pch target>]): the target reuses a precompiled header.
function(pelorim_use_pch target)
  if(NOT PELORIM_PCH)
    return()
  endif()
  set(from pelorim_pch)
  if(ARGC GREATER 1)
    set(from ${ARGV1})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${from})
endfunction()

# pelorim_library(<target> DIRS <dir>... [DEPS <target>...] [GENERATED <file>...])
# Every .cpp below the listed folders (not recursive) belongs to the target.
function(pelorim_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;GENERATED" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources AND NOT ARG_GENERATED)
    # A folder without code yet still gets its target, so the link order stays fixed.
    set(placeholder ${PROJECT_BINARY_DIR}/placeholders/${target}.cpp)
    file(CONFIGURE OUTPUT ${placeholder} CONTENT "// ${target} has no sources yet\n")
    list(APPEND sources ${placeholder})
  endif()
  add_library(${target} STATIC ${sources} ${ARG_GENERATED})
  target_link_libraries(${target} PUBLIC pelorim_options ${ARG_DEPS})
  pelorim_use_pch(${target})
endfunction()

execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/jobs.sh --tests
                OUTPUT_VARIABLE pelorim_test_jobs OUTPUT_STRIP_TRAILING_WHITESPACE)
set_property(GLOBAL APPEND PROPERTY JOB_POOLS pelorim_test_compile=${pelorim_test_jobs})
# pelorim_tests(<name> DIRS <dir>... LIBS <target>...)
function(pelorim_tests name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} pelorim_test_support GTest::gtest GTest::gmock)
  # A test file adds little to the test framework and fixtures it shares with its neighbours, so
  # test programs take larger batches; those are the build's largest compiles, and their pool
  # keeps them to the share of memory that scripts/jobs.sh gives them.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${PELORIM_UNITY_TEST_BATCH}
                                           JOB_POOL_COMPILE pelorim_test_compile)
  pelorim_use_pch(${name} pelorim_test_pch)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120)
endfunction()
