# The program's icon, version resource and application manifest: the icon drawn from the application's own SVG in
# its accent blue (as the window icon is, in ui/kit.cpp) at the sizes Explorer asks for, the version from the
# project's, the manifest from windows/corvel.manifest.in.
enable_language(RC)
find_program(CORVEL_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(CORVEL_ICOTOOL icotool REQUIRED)

set(icon_folder "${CMAKE_CURRENT_BINARY_DIR}/exe_icon")
file(READ "${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/corvel.svg" corvel_svg)
string(REPLACE "currentColor" "#3b82f6" corvel_svg "${corvel_svg}")
file(WRITE "${icon_folder}/corvel-blue.svg.in" "${corvel_svg}")
configure_file("${icon_folder}/corvel-blue.svg.in" "${icon_folder}/corvel-blue.svg" COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/corvel.svg")

set(icon_pictures)
set(draw_commands)
foreach(size 16 24 32 48 64 256)
    # The largest is kept as PNG, which Windows reads at that size; as a bitmap it would take 270 KB.
    if(size EQUAL 256)
        list(APPEND icon_pictures "--raw=${icon_folder}/corvel-${size}.png")
    else()
        list(APPEND icon_pictures "${icon_folder}/corvel-${size}.png")
    endif()
    list(APPEND draw_commands COMMAND "${CORVEL_RSVG_CONVERT}" -w ${size} -h ${size}
         -o "${icon_folder}/corvel-${size}.png" "${icon_folder}/corvel-blue.svg")
endforeach()
set(corvel_ico "${icon_folder}/corvel.ico")
add_custom_command(
    OUTPUT "${corvel_ico}"
    ${draw_commands}
    COMMAND "${CORVEL_ICOTOOL}" -c -o "${corvel_ico}" ${icon_pictures}
    DEPENDS "${icon_folder}/corvel-blue.svg"
    VERBATIM)

set(corvel_manifest "${CMAKE_CURRENT_BINARY_DIR}/corvel.manifest")
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/windows/corvel.manifest.in" "${corvel_manifest}" @ONLY)
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/windows/corvel.rc.in" "${CMAKE_CURRENT_BINARY_DIR}/corvel.rc" @ONLY)
# windres reports no dependencies of its own: the icon and the manifest are named here.
set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/corvel.rc" PROPERTIES OBJECT_DEPENDS
                            "${corvel_ico};${corvel_manifest}")
target_sources(corvel PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/corvel.rc")
