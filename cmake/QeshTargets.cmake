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

# .exe files carry no MinGW runtime DLLs. Release builds carry no symbols and drop the
# code nothing calls: the static runtime would otherwise double the program's size.
function(qesh_static_runtime target)
    if(MINGW)
        target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++
                            $<$<CONFIG:Release,MinSizeRel>:-s -Wl,--gc-sections>)
    endif()
endfunction()

# A GoogleTest program for Windows that embeds the program's manifest (common controls v6)
# and is listed by ctest when it runs, so building never needs Wine.
#   qesh_add_win_test(target source... [TIMEOUT seconds])  hang guard per test, default 300
function(qesh_add_win_test target)
    cmake_parse_arguments(ARG "" "TIMEOUT" "" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_executable(${target} ${ARG_UNPARSED_ARGUMENTS} ${PROJECT_SOURCE_DIR}/tests/win/test_manifest.rc)
    qesh_target_options(${target})
    qesh_static_runtime(${target})
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()
