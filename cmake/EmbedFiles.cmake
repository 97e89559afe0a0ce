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
    target_sources(${target} PRIVATE "${out}")
endfunction()
