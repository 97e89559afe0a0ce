# Turns data files into a generated C++ source with one std::string_view per file, found by file name
# through corvel_core::embedded_file(); the files are built in so the program needs nothing beside it.
function(corvel_embed_files target)
    cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
    set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded_files.cpp")
    add_custom_command(
        OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DFILES=${ARG_FILES}" -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFilesScript.cmake"
        DEPENDS ${ARG_FILES} "${PROJECT_SOURCE_DIR}/cmake/EmbedFilesScript.cmake"
        VERBATIM)
    # A target of its own, so generating the source waits for nothing the library depends on, and the fuzz
    # build's copy of the library can compile it without building the library.
    add_custom_target(${target}-embedded-files DEPENDS "${out}")
    add_dependencies(${target} ${target}-embedded-files)
    target_sources(${target} PRIVATE "${out}")
endfunction()
