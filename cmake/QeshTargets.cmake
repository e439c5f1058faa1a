# Compiler settings shared by every target of the project.
function(qesh_target_options target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /permissive- /utf-8)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                 -Wno-sign-conversion -Wno-missing-field-initializers
                                                 -finput-charset=UTF-8)
    endif()
    if(MINGW)
        # Lets the release link drop what nothing calls.
        target_compile_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-ffunction-sections -fdata-sections>)
    endif()
    if(WIN32)
        target_compile_definitions(${target} PRIVATE UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601
                                                     NOMINMAX WIN32_LEAN_AND_MEAN)
    endif()
endfunction()

# How a Windows library or program of the product compiles. Every one includes
# <windows.h>, and parsing it is about half the compile time of a usual source: it is
# precompiled once per build instead. Only <windows.h>: a source still includes what else
# it uses, and the standard headers stay out (precompiled at -O2 they make GCC 12 warn
# falsely from inlined code). And the sources compile in batches of eight (a unity build):
# what they share is parsed once a batch. So a name at the top level of a source, inside
# or outside an anonymous namespace, is not given again by another source of the library.
function(qesh_windows_build target)
    if(NOT WIN32)
        return()
    endif()
    if(NOT TARGET qesh_windows_pch)
        _qesh_shared_pch(qesh_windows_pch <windows.h>)
    endif()
    target_precompile_headers(${target} REUSE_FROM qesh_windows_pch)
    _qesh_unity_build(${target} 8)
endfunction()

# An object library that only holds precompiled headers, for targets of the same options to
# reuse (REUSE_FROM): they are then compiled once per build, not once per target.
function(_qesh_shared_pch name)
    set(anchor ${PROJECT_BINARY_DIR}/${name}.cpp)
    file(WRITE ${anchor} "// Holds the precompiled headers that other targets reuse.\n")
    add_library(${name} OBJECT ${anchor})
    qesh_target_options(${name})
    target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

# Sources compiled together, `batch` to a translation unit (0: all of the target's).
function(_qesh_unity_build target batch)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    # Included into the unity source, a source looks like a header to GCC, which then warns
    # of the source's own types that use its anonymous namespace.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# .exe files carry no MinGW runtime DLLs. Release builds carry no symbols and drop the
# code nothing calls: the static runtime would otherwise double the program's size.
function(qesh_static_runtime target)
    if(MINGW)
        target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++
                            $<$<CONFIG:Release,MinSizeRel>:-s -Wl,--gc-sections>)
    endif()
endfunction()

# Test sources build without optimisation: they are compiled far more often than they
# run long. The code under test keeps its build type. A test program's sources compile as
# one (a unity build): its files share most of what they include (the fixtures, the
# product's headers, GoogleTest's templates), which then is parsed and instantiated once,
# two thirds less compile time. So a helper of a test file is named for that file: two
# files of a program never define the same name. With WINDOWS, <windows.h> and GoogleTest
# are precompiled once for all the Windows test programs, whose options are the same.
#   qesh_test_build_options(target [WINDOWS])
function(qesh_test_build_options target)
    cmake_parse_arguments(ARG "WINDOWS" "" "" ${ARGN})
    _qesh_test_compile_options(${target})
    _qesh_unity_build(${target} 0)
    if(NOT ARG_WINDOWS)
        return()
    endif()
    if(NOT TARGET qesh_windows_test_pch)
        _qesh_shared_pch(qesh_windows_test_pch <windows.h> <gtest/gtest.h>)
        _qesh_test_compile_options(qesh_windows_test_pch)
        target_link_libraries(qesh_windows_test_pch PRIVATE GTest::gtest)
    endif()
    target_precompile_headers(${target} REUSE_FROM qesh_windows_test_pch)
endfunction()

function(_qesh_test_compile_options target)
    if(NOT MSVC)
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>)
    endif()
endfunction()

# The suites of GoogleTest sources: "Suite" for each TEST, TEST_F and TEST_P, and
# "Suite.Test" for each test, in the order they appear.
function(qesh_gtest_suites out_suites out_tests)
    set(suites)
    set(tests)
    foreach(source IN LISTS ARGN)
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${CMAKE_CURRENT_SOURCE_DIR}/${source}")
        endif()
        # A new test in a source configures again, so ctest always knows it.
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
        file(STRINGS "${source}" lines REGEX "^[ \t]*TEST(_F|_P)?[ \t]*\\(")
        foreach(line IN LISTS lines)
            if(line MATCHES "^[ \t]*TEST(_F|_P)?[ \t]*\\([ \t]*([A-Za-z0-9_]+)[ \t]*,[ \t]*([A-Za-z0-9_]+)")
                list(APPEND suites "${CMAKE_MATCH_2}")
                list(APPEND tests "${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
            else()
                message(FATAL_ERROR "${source}: a test whose suite and name are not on its first line: ${line}")
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES suites)
    set(${out_suites} "${suites}" PARENT_SCOPE)
    set(${out_tests} "${tests}" PARENT_SCOPE)
endfunction()

# What a test that uses the desktop asks ctest for: one of the desktops, alone.
set(QESH_DESKTOP RESOURCE_GROUPS desktop:1)

# A GoogleTest program for Windows that embeds the program's manifest (common controls v6),
# with its tests registered for ctest from its sources (building never needs Wine):
#
#   qesh_add_win_test(target source...
#                     [TIMEOUT seconds]           hang guard of each ctest entry, default 120
#                     [SLOW suite=seconds...]     a longer hang guard for these suites
#                     [FRESH suite...]            one process per test of these suites
#                     [DESKTOP suite...|ALL]      these suites take one of the desktops
#                     [ONE_PROCESS])              all suites but FRESH ones in one process
#
# Every suite runs as one Wine process named by the suite (e.g. "Settings"), its tests
# shuffled so that an order dependence shows. A FRESH suite runs one process per test
# ("Suite.Test"): for tests that the hot key, the single instance or the foreground window
# must find as in a new process. DESKTOP is for every suite that starts the shell,
# registers the hot key, or uses the foreground window, the cursor, SendInput or the
# screen: under ctest -j such a test runs beside no other on its desktop (ctest hands out
# the two of tests/desktops.json; scripts/wine-env.sh gives each its own Wine server and
# display). ONE_PROCESS is for programs of many small suites: one entry named by the
# program runs all but the FRESH suites, taking a desktop when any of its suites needs
# one. Otherwise "<target>.EveryTestRuns" fails when the program holds a test that no
# entry runs. A suite with a longer hang guard (SLOW, TIMEOUT) is started first: those
# are the long ones, and the run ends when the last of them does.
#
# A new test file: add it to the source list of its program's qesh_add_win_test; name its
# suites under FRESH or DESKTOP only when they do what those say. A new program: one more
# qesh_add_win_test call.
function(qesh_add_win_test target)
    cmake_parse_arguments(ARG "ONE_PROCESS" "TIMEOUT" "SLOW;FRESH;DESKTOP" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${target} ${ARG_UNPARSED_ARGUMENTS} ${PROJECT_SOURCE_DIR}/tests/win/TestMain.cpp
                   ${PROJECT_SOURCE_DIR}/tests/win/test_manifest.rc)
    qesh_target_options(${target})
    qesh_test_build_options(${target} WINDOWS)
    qesh_static_runtime(${target})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PRIVATE GTest::gtest ole32)

    qesh_gtest_suites(suites tests ${ARG_UNPARSED_ARGUMENTS})
    set(slow_suites)
    foreach(slow IN LISTS ARG_SLOW)
        if(NOT slow MATCHES "^([A-Za-z0-9_]+)=[0-9]+$")
            message(FATAL_ERROR "${target}: SLOW ${slow} is not suite=seconds")
        endif()
        list(APPEND slow_suites "${CMAKE_MATCH_1}")
    endforeach()
    foreach(named IN LISTS ARG_FRESH ARG_DESKTOP slow_suites)
        if(NOT named STREQUAL "ALL" AND NOT named IN_LIST suites)
            message(FATAL_ERROR "${target}: no suite ${named} in its sources")
        endif()
    endforeach()
    set(every_pattern)
    set(fresh_pattern)
    set(shared_lock)
    foreach(suite IN LISTS suites)
        set(timeout ${ARG_TIMEOUT})
        foreach(slow IN LISTS ARG_SLOW)
            if(slow MATCHES "^${suite}=([0-9]+)$")
                set(timeout ${CMAKE_MATCH_1})
            endif()
        endforeach()
        set(lock)
        if("ALL" IN_LIST ARG_DESKTOP OR suite IN_LIST ARG_DESKTOP)
            set(lock ${QESH_DESKTOP})
        endif()
        # TEST_P tests are named Instance/Suite.Test/parameter.
        if(suite IN_LIST ARG_FRESH)
            foreach(test IN LISTS tests)
                if(NOT test MATCHES "^${suite}\\.")
                    continue()
                endif()
                add_test(NAME ${test} COMMAND ${target} "--gtest_filter=${test}:*/${test}/*")
                set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout} COST ${timeout} ${lock}
                                     FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests")
            endforeach()
        elseif(ARG_ONE_PROCESS)
            if(lock)
                set(shared_lock ${lock})
            endif()
        else()
            add_test(NAME ${suite} COMMAND ${target} "--gtest_filter=${suite}.*:*/${suite}.*" --gtest_shuffle)
            set_tests_properties(${suite} PROPERTIES TIMEOUT ${timeout} COST ${timeout} ${lock}
                                 FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests")
        endif()
        list(APPEND every_pattern "${suite}.*" "*/${suite}.*")
        if(suite IN_LIST ARG_FRESH)
            list(APPEND fresh_pattern "${suite}.*" "*/${suite}.*")
        endif()
    endforeach()
    if(ARG_ONE_PROCESS)
        # Everything but the FRESH suites: no test can be left out.
        list(JOIN fresh_pattern ":" fresh_filter)
        add_test(NAME ${target} COMMAND ${target} "--gtest_filter=*-${fresh_filter}" --gtest_shuffle)
        set_tests_properties(${target} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT} ${shared_lock}
                             FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests")
        return()
    endif()
    # Lists what no entry above runs: a suite line the scan above could not read.
    list(JOIN every_pattern ":" every_filter)
    add_test(NAME ${target}.EveryTestRuns COMMAND ${target} --gtest_list_tests "--gtest_filter=-${every_filter}")
    set_tests_properties(${target}.EveryTestRuns PROPERTIES TIMEOUT 60 FAIL_REGULAR_EXPRESSION "\\.[\r\n]+  ")
endfunction()
