# corvel_unity_build(<target>...): with CORVEL_UNITY on, the targets' sources are compiled in unity batches of
# CORVEL_UNITY_BATCH_SIZE. Only libraries take part: the test programs' files are many small anonymous-namespace
# worlds that would collide. CMake keeps a source with its own compile definitions or options out of the batches.
# A source that includes <windows.h> is compiled alone: its macros, and the winsock.h it pulls in ahead of curl's
# winsock2.h, would otherwise reach every file after it in its batch.
function(corvel_unity_build)
    if(NOT CORVEL_UNITY)
        return()
    endif()
    foreach(target IN LISTS ARGN)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${CORVEL_UNITY_BATCH_SIZE})
        if(NOT WIN32)
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE source_path)
            if(source_path MATCHES "\\.cpp$" AND EXISTS "${source_path}")
                file(STRINGS "${source_path}" windows_includes REGEX "^[ \t]*#[ \t]*include[ \t]*<windows\\.h>")
                if(windows_includes)
                    set_source_files_properties("${source_path}" TARGET_DIRECTORY ${target}
                        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
                endif()
            endif()
        endforeach()
    endforeach()
endfunction()
