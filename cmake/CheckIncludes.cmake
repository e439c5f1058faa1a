# Holds each folder of src/ to what its library declares: a folder may include its own
# headers and those of the folders whose libraries it links directly (qesh_<folder>), and
# those links may form no loop. Every folder's sources see all of src/ on the include path,
# so without this check an include back up the graph would build; with it, it is an error.
#
# In the project: include() this file, then call qesh_check_includes() once every folder's
# library exists. It checks at configure time and adds the target qesh_include_check, which
# checks again at every build (an include added since the last configure fails the build).
#
# Script mode, what that target runs:
#   cmake -DQESH_SOURCE_ROOT=<src> -DQESH_FOLDER_EDGES=<edges> -P CheckIncludes.cmake
# where <edges> names every folder that is a library with what it links, items separated
# by "/": "core=/window=core,platform/startup=core,mainwindow".

if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()

# Checks the tree; every fault is reported, then the run fails (FATAL_ERROR).
function(qesh_check_folder_includes root edges)
    string(REPLACE "/" ";" items "${edges}")
    set(folders "")
    foreach(item IN LISTS items)
        if(NOT item MATCHES "^([A-Za-z0-9_]+)=([A-Za-z0-9_,]*)$")
            message(FATAL_ERROR "CheckIncludes: \"${item}\" is not of the form folder=dep,dep")
        endif()
        list(APPEND folders "${CMAKE_MATCH_1}")
        string(REPLACE "," ";" deps_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endforeach()

    set(faults "")
    # Includes must name only the folder itself or what it declares.
    foreach(folder IN LISTS folders)
        file(GLOB_RECURSE files LIST_DIRECTORIES false
             "${root}/${folder}/*.h" "${root}/${folder}/*.hpp" "${root}/${folder}/*.inl"
             "${root}/${folder}/*.c" "${root}/${folder}/*.cpp" "${root}/${folder}/*.rc")
        list(SORT files)
        foreach(file IN LISTS files)
            file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][A-Za-z0-9_]+/")
            foreach(line IN LISTS includes)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([A-Za-z0-9_]+)/.*$" "\\1" to "${line}")
                # A name that is no folder of src/ is a system or third-party header.
                if(to STREQUAL folder OR NOT IS_DIRECTORY "${root}/${to}")
                    continue()
                endif()
                if(NOT to IN_LIST deps_${folder})
                    file(RELATIVE_PATH shown "${root}" "${file}")
                    list(APPEND faults "  ${shown} includes ${to}/, which qesh_${folder} does not link")
                endif()
            endforeach()
        endforeach()
    endforeach()

    # No loop among the declared links: take away, round by round, every folder whose
    # links are all taken away already; what is left at the end lies on a loop.
    set(left ${folders})
    set(progress TRUE)
    while(left AND progress)
        set(progress FALSE)
        set(next "")
        foreach(folder IN LISTS left)
            set(ready TRUE)
            foreach(dep IN LISTS deps_${folder})
                if(dep IN_LIST left AND NOT dep STREQUAL folder)
                    set(ready FALSE)
                endif()
            endforeach()
            if(ready)
                set(progress TRUE)
            else()
                list(APPEND next "${folder}")
            endif()
        endforeach()
        set(left ${next})
    endwhile()
    if(left)
        list(JOIN left " " shown)
        list(APPEND faults "  the links of these folders form a loop: ${shown}")
    endif()

    if(faults)
        list(JOIN faults "\n" shown)
        message(FATAL_ERROR "The folders of src/ break their dependency rules "
                            "(docs/ARCHITECTURE.md says what each may include):\n${shown}\n")
    endif()
endfunction()

# Reads the declared links off the targets qesh_<folder> and checks the tree.
function(qesh_check_includes)
    set(root "${PROJECT_SOURCE_DIR}/src")
    file(GLOB children LIST_DIRECTORIES true RELATIVE "${root}" "${root}/*")
    list(SORT children)
    set(items "")
    foreach(folder IN LISTS children)
        if(NOT IS_DIRECTORY "${root}/${folder}")
            continue()
        endif()
        if(NOT TARGET qesh_${folder})
            # The native build makes only the core; the Windows builds make every folder.
            if(WIN32)
                message(FATAL_ERROR "src/${folder} has no library qesh_${folder}: every folder is one")
            endif()
            continue()
        endif()
        get_target_property(links qesh_${folder} LINK_LIBRARIES)
        set(deps "")
        foreach(link IN LISTS links)
            if(link MATCHES "^qesh_([A-Za-z0-9_]+)$" AND IS_DIRECTORY "${root}/${CMAKE_MATCH_1}")
                list(APPEND deps "${CMAKE_MATCH_1}")
            endif()
        endforeach()
        list(JOIN deps "," deps)
        list(APPEND items "${folder}=${deps}")
    endforeach()
    list(JOIN items "/" edges)
    qesh_check_folder_includes("${root}" "${edges}")
    add_custom_target(qesh_include_check ALL
        COMMAND ${CMAKE_COMMAND} "-DQESH_SOURCE_ROOT=${root}" "-DQESH_FOLDER_EDGES=${edges}"
                -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
        COMMENT "Checking that each folder of src/ includes only what its library links"
        VERBATIM)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT DEFINED QESH_SOURCE_ROOT OR NOT DEFINED QESH_FOLDER_EDGES)
        message(FATAL_ERROR "usage: cmake -DQESH_SOURCE_ROOT=<src> -DQESH_FOLDER_EDGES=<edges> -P CheckIncludes.cmake")
    endif()
    qesh_check_folder_includes("${QESH_SOURCE_ROOT}" "${QESH_FOLDER_EDGES}")
endif()
