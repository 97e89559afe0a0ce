# The Windows installer CorvelSetup-<version>-x86_64.exe in the build folder: the program with exactly the Qt DLLs
# and plugins it loads (stage_app.py follows the DLL imports), put together by Debian's makensis.

# The settings root the installed program is started on in the installer's test (scripts/windows-installer-test).
add_executable(corvel-sample-root windows/sample_settings_root.cpp)
target_link_libraries(corvel-sample-root PRIVATE corvel-testsupport)

find_program(CORVEL_MAKENSIS makensis)
if(NOT CORVEL_MAKENSIS)
    message(STATUS "makensis not found: no Windows installer")
    return()
endif()

# The plugins Qt loads by name rather than by import: the windows platform and the portraits' JPEG reader.
set(corvel_qt_plugins platforms/qwindows.dll imageformats/qjpeg.dll)
set(installer_folder "${CMAKE_CURRENT_BINARY_DIR}/installer")
set(corvel_setup "${CMAKE_BINARY_DIR}/CorvelSetup-${PROJECT_VERSION}-x86_64.exe")
# The toolchain's own DLL folders, should the program or a Qt DLL import one of its runtime libraries.
set(runtime_folders "${corvel_runtime_folder};/usr/x86_64-w64-mingw32/lib")

add_custom_command(
    OUTPUT "${corvel_setup}"
    COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/windows/stage_app.py" "${CMAKE_OBJDUMP}"
            "$<TARGET_FILE:corvel>" "${QT6_INSTALL_PREFIX}" "${runtime_folders}" "${installer_folder}/stage"
            ${corvel_qt_plugins}
    COMMAND "${CORVEL_MAKENSIS}" -V2 "-DVERSION=${PROJECT_VERSION}" "-DFILES=${installer_folder}"
            "-DOUTFILE=${corvel_setup}" "${CMAKE_CURRENT_SOURCE_DIR}/windows/corvel.nsi"
    DEPENDS corvel "${CMAKE_CURRENT_SOURCE_DIR}/windows/stage_app.py" "${CMAKE_CURRENT_SOURCE_DIR}/windows/corvel.nsi"
    VERBATIM)
add_custom_target(corvel-installer ALL DEPENDS "${corvel_setup}")
