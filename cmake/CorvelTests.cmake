# Every tests/[<subject>/]<module>_test.cpp of a layer becomes one GoogleTest executable registered with CTest,
# so adding a module's tests needs no build edits.
function(corvel_add_tests_from_dir dir)
    cmake_parse_arguments(ARG "" "" "LIBS;ENV" ${ARGN})
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${dir}/*_test.cpp")
    foreach(source IN LISTS test_sources)
        get_filename_component(name "${source}" NAME_WE)
        get_filename_component(layer "${dir}" DIRECTORY)
        get_filename_component(layer "${layer}" NAME)
        set(target "${layer}_${name}")
        add_executable(${target} "${source}")
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES
            ENVIRONMENT "CORVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_ENV}"
            TIMEOUT 600)
    endforeach()
endfunction()
