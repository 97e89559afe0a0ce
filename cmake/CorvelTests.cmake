# A layer's tests/[<subject>/]<module>_test.cpp files are built into a few GoogleTest programs, so that each links
# the layer's libraries once rather than once per file. Every file is still its own CTest entry
# <layer>_<module>_test, which runs the program on that file's tests only (--test-file, see test_main.cpp). Adding
# a module's tests needs no build edits.
#
#   corvel_add_test_programs(<dir> PROGRAM <default program> [BY_SUBJECT] [GROUP <program> <regex on the module>]...
#                            LIBS <libraries>... [ENV <environment>...])
#
# A file goes to the first GROUP whose regex matches its module name (the file name without .cpp); with BY_SUBJECT a
# file in tests/<subject>/ goes to the program <layer>_<subject>_tests; the rest go to the default program. The
# programs are built in the layer's build folder.
add_library(corvel-test-main STATIC "${CMAKE_CURRENT_LIST_DIR}/test_main.cpp")
target_link_libraries(corvel-test-main PUBLIC GTest::gtest GTest::gmock)

function(corvel_add_test_programs dir)
    cmake_parse_arguments(ARG "BY_SUBJECT" "PROGRAM" "GROUP;LIBS;ENV" ${ARGN})
    get_filename_component(layer "${dir}" DIRECTORY)
    get_filename_component(layer "${layer}" NAME)
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${dir}/*_test.cpp")
    set(programs "")
    foreach(source IN LISTS test_sources)
        get_filename_component(module "${source}" NAME_WE)
        set(program "${ARG_PROGRAM}")
        file(RELATIVE_PATH relative "${dir}" "${source}")
        get_filename_component(subject "${relative}" DIRECTORY)
        if(ARG_BY_SUBJECT AND subject)
            set(program "${layer}_${subject}_tests")
        endif()
        set(groups ${ARG_GROUP})
        while(groups)
            list(POP_FRONT groups group regex)
            if(module MATCHES "${regex}")
                set(program "${group}")
                break()
            endif()
        endwhile()
        list(APPEND programs "${program}")
        list(APPEND "sources_of_${program}" "${source}")
        set(test "${layer}_${module}")
        add_test(NAME ${test} COMMAND ${program} "--test-file=${module}")
        set_tests_properties(${test} PROPERTIES
            ENVIRONMENT "CORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_ENV}"
            TIMEOUT 600)
    endforeach()
    list(REMOVE_DUPLICATES programs)
    foreach(program IN LISTS programs)
        add_executable(${program} ${sources_of_${program}})
        # The test files' own code is not worth optimising: their time goes to the libraries they call (built as
        # the build type says), and optimising the many large test files costs about a fifth of a build's time.
        # MinGW's static libstdc++ also defines type_info's equality, which unoptimised code emits again: -O1 there.
        if(WIN32)
            set_source_files_properties(${sources_of_${program}} PROPERTIES COMPILE_OPTIONS -O1)
        else()
            set_source_files_properties(${sources_of_${program}} PROPERTIES COMPILE_OPTIONS -O0)
        endif()
        target_link_libraries(${program} PRIVATE ${ARG_LIBS} corvel-test-main)
    endforeach()
endfunction()
