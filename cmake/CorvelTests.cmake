# A layer's tests/[<subject>/]<module>_test.cpp files are built into a few GoogleTest programs, so that each links
# the layer's libraries once rather than once per file. Every file is still its own CTest entry
# <layer>_<module>_test, which runs the program on that file's tests only (--test-file, see test_main.cpp). Adding
# a module's tests to an existing folder needs no build edits.
#
#   corvel_add_test_programs(<dir> PROGRAM <default program> [BY_SUBJECT] LIBS <libraries>... [ENV <environment>...]
#                            [HEADERS_FROM <headers target>])
#
# With BY_SUBJECT a file in tests/<subject>/ goes to the program <layer>_<subject>_tests; the rest go to the default
# program. A layer whose folders are many gives several folders to one program instead:
#
#   corvel_add_folder_test_program(<dir> PROGRAM <program> FOLDERS <folder>... [LABELS <label>...]
#                                  LIBS <libraries>... [ENV <environment>...] [HEADERS_FROM <headers target>])
#
# builds every <dir>/<folder>/*_test.cpp of the folders listed into <program>, its CTest entries carrying the labels.
# Once every program is added, corvel_check_test_folders(<dir>) fails the configure on a test file no program holds
# (one in <dir> itself, or in a folder no program lists), so that a new file never lands in a program unseen. The
# programs are built in the layer's build folder. Two test files of one name in a layer fail the configure, naming
# both: the CTest entry and --test-file know a file by its name alone.
#
# Unoptimised, a test file spends a third to a half of its compile time parsing the outside headers it includes
# (GoogleTest's, Qt's, the standard library's). A layer precompiles them once for its programs:
#
#   corvel_add_test_headers(<headers target> [MINGW_TOO] LIBS <libraries>... HEADERS <header>...)
#
# compiles the HEADERS (outside ones only, so that a change of the layer's own does not rebuild every file) as its
# programs' files are compiled; a program given HEADERS_FROM <headers target> takes them before each of its files.
add_library(corvel-test-main STATIC "${CMAKE_CURRENT_LIST_DIR}/test_main.cpp")
target_link_libraries(corvel-test-main PUBLIC GTest::gtest GTest::gmock)

# The test files' own code is not worth optimising: their time goes to the libraries they call (built as the build
# type says), and optimising the many large test files costs about a fifth of a build's time. MinGW's static
# libstdc++ also defines type_info's equality, which unoptimised code emits again: -O1 there. For the whole target,
# so that the precompiled headers are compiled with the options of the files that take them (GCC refuses them
# otherwise).
function(corvel_test_compile_options target)
    if(WIN32)
        target_compile_options(${target} PRIVATE -O1)
    else()
        target_compile_options(${target} PRIVATE -O0)
    endif()
endfunction()

function(corvel_add_test_headers name)
    cmake_parse_arguments(ARG "MINGW_TOO" "" "LIBS;HEADERS" ${ARGN})
    # In the MinGW build only where asked (the app's, Qt's headers): there MinGW's GCC 12 inlines differently with
    # them and stops a library test file on a false -Warray-bounds in std::string's operator+ (formations_test.cpp).
    if(WIN32 AND NOT ARG_MINGW_TOO)
        return()
    endif()
    add_library(${name} OBJECT "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/test_headers.cpp")
    corvel_test_compile_options(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} corvel-test-main)
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# The CTest entry of each of the SOURCES, then the program built from them.
function(corvel_add_test_program_of program)
    cmake_parse_arguments(ARG "" "LAYER;HEADERS_FROM" "SOURCES;LABELS;LIBS;ENV" ${ARGN})
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(module "${source}" NAME_WE)
        set(test "${ARG_LAYER}_${module}")
        # The entry's name and --test-file know the file by its name alone: a second file of that name in another
        # folder of the layer would share both.
        get_property(named_by GLOBAL PROPERTY "corvel_test_file_of_${test}")
        if(named_by)
            message(FATAL_ERROR "${source} and ${named_by} are both ${module}.cpp: the CTest entry ${test} and "
                                "--test-file=${module} name a test file by its name alone, which must be unique "
                                "in its layer; rename one (e.g. <folder>_${module}.cpp)")
        endif()
        set_property(GLOBAL PROPERTY "corvel_test_file_of_${test}" "${source}")
        add_test(NAME ${test} COMMAND ${program} "--test-file=${module}")
        set_tests_properties(${test} PROPERTIES
            ENVIRONMENT "CORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_ENV}"
            TIMEOUT 600)
        if(ARG_LABELS)
            set_tests_properties(${test} PROPERTIES LABELS "${ARG_LABELS}")
        endif()
    endforeach()
    add_executable(${program} ${ARG_SOURCES})
    corvel_test_compile_options(${program})
    if(TARGET "${ARG_HEADERS_FROM}")
        target_precompile_headers(${program} REUSE_FROM ${ARG_HEADERS_FROM})
    endif()
    target_link_libraries(${program} PRIVATE ${ARG_LIBS} corvel-test-main)
endfunction()

function(corvel_add_test_programs dir)
    cmake_parse_arguments(ARG "BY_SUBJECT" "PROGRAM;HEADERS_FROM" "LIBS;ENV" ${ARGN})
    get_filename_component(layer "${dir}" DIRECTORY)
    get_filename_component(layer "${layer}" NAME)
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${dir}/*_test.cpp")
    set(programs "")
    foreach(source IN LISTS test_sources)
        set(program "${ARG_PROGRAM}")
        file(RELATIVE_PATH relative "${dir}" "${source}")
        get_filename_component(subject "${relative}" DIRECTORY)
        if(ARG_BY_SUBJECT AND subject)
            set(program "${layer}_${subject}_tests")
        endif()
        list(APPEND programs "${program}")
        list(APPEND "sources_of_${program}" "${source}")
    endforeach()
    list(REMOVE_DUPLICATES programs)
    foreach(program IN LISTS programs)
        corvel_add_test_program_of(${program} LAYER ${layer} SOURCES ${sources_of_${program}}
            LIBS ${ARG_LIBS} ENV ${ARG_ENV} HEADERS_FROM ${ARG_HEADERS_FROM})
    endforeach()
endfunction()

function(corvel_add_folder_test_program dir)
    cmake_parse_arguments(ARG "" "PROGRAM;HEADERS_FROM" "FOLDERS;LABELS;LIBS;ENV" ${ARGN})
    get_filename_component(layer "${dir}" DIRECTORY)
    get_filename_component(layer "${layer}" NAME)
    get_property(taken DIRECTORY PROPERTY corvel_test_folders)
    set(sources "")
    foreach(folder IN LISTS ARG_FOLDERS)
        if(folder IN_LIST taken)
            message(FATAL_ERROR "${dir}/${folder}: given to two test programs")
        endif()
        file(GLOB found CONFIGURE_DEPENDS "${dir}/${folder}/*_test.cpp")
        if(NOT found)
            message(FATAL_ERROR "${dir}/${folder}: no *_test.cpp files for ${ARG_PROGRAM}")
        endif()
        list(APPEND sources ${found})
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY corvel_test_folders ${ARG_FOLDERS})
    corvel_add_test_program_of(${ARG_PROGRAM} LAYER ${layer} SOURCES ${sources} LABELS ${ARG_LABELS}
        LIBS ${ARG_LIBS} ENV ${ARG_ENV} HEADERS_FROM ${ARG_HEADERS_FROM})
endfunction()

function(corvel_check_test_folders dir)
    get_property(taken DIRECTORY PROPERTY corvel_test_folders)
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS RELATIVE "${dir}" "${dir}/*_test.cpp")
    foreach(relative IN LISTS test_sources)
        get_filename_component(folder "${relative}" DIRECTORY)
        if(NOT folder OR NOT folder IN_LIST taken)
            message(FATAL_ERROR "${dir}/${relative}: no test program lists its folder (corvel_add_folder_test_program)")
        endif()
    endforeach()
endfunction()
