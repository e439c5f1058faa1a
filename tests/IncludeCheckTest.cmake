# Runs cmake/CheckIncludes.cmake on small source trees written here, one per case, and
# holds it to its verdict: a clean tree passes; an include of a folder the library does not
# link, and links that form a loop, fail and name the file or the folders.
#   cmake -DCHECK_SCRIPT=<CheckIncludes.cmake> -DWORK_DIR=<scratch folder> -P IncludeCheckTest.cmake

cmake_minimum_required(VERSION 3.25)

# case name | files "path=first line" separated by "|" | edges | expected: "pass" or a regex of the error
set(cases
    "clean;a/A.h=#pragma once|b/B.cpp=#include \"a/A.h\"|b/B.h=#include \"b/Other.h\";a=/b=a;pass"
    "back edge;a/A.cpp=#include \"b/B.h\"|b/B.cpp=#include \"a/A.h\";a=/b=a;a/A.cpp includes b/, which qesh_a does not link"
    "back edge in a header;a/A.h=  #  include \"b/B.h\"|b/B.h=#pragma once;a=/b=a;a/A.h includes b/"
    "angle brackets;a/A.cpp=#include <b/B.h>|b/B.h=#pragma once;a=/b=;a/A.cpp includes b/"
    "skipped link;c/C.cpp=#include \"a/A.h\"|a/A.h=#pragma once|b/B.h=#pragma once;a=/b=a/c=b;c/C.cpp includes a/, which qesh_c does not link"
    "declared loop;a/A.cpp=#include \"b/B.h\"|b/B.cpp=#include \"a/A.h\"|c/C.h=#pragma once;a=b,c/b=a/c=;loop: a b"
    "system headers;a/A.cpp=#include <sys/stat.h>|b/B.h=#include \"a/A.h\";a=/b=a;pass"
)

# Each case string holds ';', so the list `cases` runs in fours: name, files, edges, verdict.
set(failures 0)
list(LENGTH cases count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 4)
    math(EXPR j1 "${i} + 1")
    math(EXPR j2 "${i} + 2")
    math(EXPR j3 "${i} + 3")
    list(GET cases ${i} name)
    list(GET cases ${j1} files)
    list(GET cases ${j2} edges)
    list(GET cases ${j3} expected)

    string(MAKE_C_IDENTIFIER "${name}" folder)
    set(root "${WORK_DIR}/${folder}")
    file(REMOVE_RECURSE "${root}")
    string(REPLACE "|" ";" files "${files}")
    foreach(spec IN LISTS files)
        string(FIND "${spec}" "=" at)
        string(SUBSTRING "${spec}" 0 ${at} path)
        math(EXPR from "${at} + 1")
        string(SUBSTRING "${spec}" ${from} -1 text)
        file(WRITE "${root}/${path}" "${text}\n")
    endforeach()

    execute_process(COMMAND ${CMAKE_COMMAND} "-DQESH_SOURCE_ROOT=${root}" "-DQESH_FOLDER_EDGES=${edges}"
                            -P "${CHECK_SCRIPT}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expected STREQUAL "pass")
        if(NOT result EQUAL 0)
            message(SEND_ERROR "${name}: the check failed on a clean tree:\n${err}")
            math(EXPR failures "${failures} + 1")
        endif()
    else()
        if(result EQUAL 0)
            message(SEND_ERROR "${name}: the check passed; expected an error matching \"${expected}\"")
            math(EXPR failures "${failures} + 1")
        elseif(NOT err MATCHES "${expected}")
            message(SEND_ERROR "${name}: the error does not say \"${expected}\":\n${err}")
            math(EXPR failures "${failures} + 1")
        endif()
    endif()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} case(s) of the include check failed")
endif()
message(STATUS "every case of the include check gave its verdict")
