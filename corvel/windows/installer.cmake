# The Windows installer CorvelSetup-<version>-x86_64.exe in the build folder: the program with exactly the Qt DLLs
# and plugins it loads (stage_app.py follows the DLL imports), stripped, and the licence texts of what it bundles,
# put together by Debian's makensis.

# The settings root the installed program is started on in the installer's test (scripts/windows-installer-test).
add_executable(corvel-sample-root windows/sample_settings_root.cpp)
target_link_libraries(corvel-sample-root PRIVATE corvel-testsupport)

find_program(CORVEL_MAKENSIS makensis)
if(NOT CORVEL_MAKENSIS)
    message(STATUS "makensis not found: no Windows installer")
    return()
endif()

if(NOT CMAKE_STRIP)
    message(FATAL_ERROR "no strip program for the installer's copies of the binaries")
endif()

# The plugins Qt loads by name rather than by import: the windows platform and the portraits' JPEG reader.
set(corvel_qt_plugins platforms/qwindows.dll imageformats/qjpeg.dll)
set(installer_folder "${CMAKE_CURRENT_BINARY_DIR}/installer")
# The toolchain's own DLL folders, should the program or a Qt DLL import one of its runtime libraries.
set(runtime_folders "${corvel_runtime_folder};/usr/x86_64-w64-mingw32/lib")
# The releases' home on the code host, as the update check finds them (WebEndpoints' code_host_url and the
# repository corvel/corvel-app).
set(corvel_about_url "https://github.com/corvel/corvel-app")

# The licences of what the installer ships, beside the program and on the installer's licence page: the Debian
# packages' copyright files of the sources the Windows libraries were built from (scripts/windows-deps,
# scripts/windows-qt), Qt's LGPL (which builds on the GPL) and the icon set's licence from its npm package.
set(corvel_licenses
    "Qt=/usr/share/doc/qt6-base-dev/copyright"
    "Qt-SVG=/usr/share/doc/qt6-svg-dev/copyright"
    "Qt-translations=/usr/share/doc/qt6-translations-l10n/copyright"
    "LGPL-3=/usr/share/common-licenses/LGPL-3"
    "GPL-3=/usr/share/common-licenses/GPL-3"
    "libcurl=/usr/share/doc/libcurl4-openssl-dev/copyright"
    "libzip=/usr/share/doc/libzip-dev/copyright"
    "libsodium=/usr/share/doc/libsodium-dev/copyright"
    "zlib=/usr/share/doc/libz-mingw-w64-dev/copyright"
    "spdlog=/usr/share/doc/libspdlog-dev/copyright"
    "fmt=/usr/share/doc/libfmt-dev/copyright"
    "nlohmann-json=/usr/share/doc/nlohmann-json3-dev/copyright"
    "GCC-runtime=/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright"
    "MinGW-w64=/usr/share/doc/mingw-w64-x86-64-dev/copyright"
    "Lucide=${CORVEL_LUCIDE_DIR}/LICENSE")
set(license_options)
set(license_files)
foreach(license ${corvel_licenses})
    string(REGEX REPLACE "^[^=]*=" "" license_file "${license}")
    if(NOT EXISTS "${license_file}")
        message(FATAL_ERROR "licence text ${license_file} not found: run scripts/setup --windows")
    endif()
    list(APPEND license_options "--license=${license}")
    list(APPEND license_files "${license_file}")
endforeach()

# Qt's own texts in the program's other language, for what Qt draws itself (a field's context menu): Debian's
# translations of the same Qt version, which the program reads from translations\ beside it.
set(corvel_qt_translation "/usr/share/qt6/translations/qtbase_zh_CN.qm")
if(NOT EXISTS "${corvel_qt_translation}")
    message(FATAL_ERROR "Qt's translation ${corvel_qt_translation} not found: run scripts/setup")
endif()

# The finish page's picture: Corvel's icon on its accent blue.
set(wizard_bitmap "${installer_folder}/wizard.bmp")
add_custom_command(
    OUTPUT "${wizard_bitmap}"
    COMMAND "${CORVEL_RSVG_CONVERT}" -w 96 -h 96 -o "${installer_folder}/wizard-icon.png"
            "${CMAKE_CURRENT_BINARY_DIR}/exe_icon/corvel-blue.svg"
    COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/windows/wizard_bitmap.py"
            "${installer_folder}/wizard-icon.png" "${wizard_bitmap}"
    DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/exe_icon/corvel-blue.svg" "${CMAKE_CURRENT_SOURCE_DIR}/windows/wizard_bitmap.py"
    VERBATIM)

# corvel_add_installer(<program> <version> <folder> <installer>): the installer of the program's target carrying
# the version (the one it installs and names itself after), staged in the folder.
function(corvel_add_installer program version folder setup)
    add_custom_command(
        OUTPUT "${setup}"
        COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/windows/stage_app.py" "--strip=${CMAKE_STRIP}"
                ${license_options} "--file=translations/qtbase_zh_CN.qm=${corvel_qt_translation}" "${CMAKE_OBJDUMP}"
                "$<TARGET_FILE:${program}>" "${QT6_INSTALL_PREFIX}"
                "${runtime_folders}" "${folder}/stage" ${corvel_qt_plugins}
        COMMAND "${CORVEL_MAKENSIS}" -V2 "-DVERSION=${version}" "-DFILES=${folder}"
                "-DOUTFILE=${setup}" "-DICON=${corvel_ico}" "-DABOUT_URL=${corvel_about_url}"
                "-DWIZARD_BITMAP=${wizard_bitmap}"
                "${CMAKE_CURRENT_SOURCE_DIR}/windows/corvel.nsi"
        DEPENDS ${program} "${CMAKE_CURRENT_SOURCE_DIR}/windows/stage_app.py"
                "${CMAKE_CURRENT_SOURCE_DIR}/windows/corvel.nsi" "${corvel_ico}" "${wizard_bitmap}" ${license_files}
                "${corvel_qt_translation}"
        VERBATIM)
endfunction()

# The updater looks for exactly this name in the signature of a release's installer (corvel-core's updater.cpp).
set(corvel_setup "${CMAKE_BINARY_DIR}/CorvelSetup-${PROJECT_VERSION}-x86_64.exe")
corvel_add_installer(corvel "${PROJECT_VERSION}" "${installer_folder}" "${corvel_setup}")
add_custom_target(corvel-installer ALL DEPENDS "${corvel_setup}")

# The update through the program's own dialog (scripts/windows-installer-test) installs the program built to trust a
# key made for that run and to ask a release feed on the loopback, then the same program packed as the next version.
# It is this build's program linked with the endpoints compiled from those two settings: an object given to the link
# defines the three functions before the library's archive is searched, so the linker never takes the built-in
# endpoints' member (a function added to endpoints.cpp alone would clash, loudly). Built only when asked for by name;
# corvel.exe and its installer never see these settings.
set(CORVEL_UPDATE_TEST_PUBLIC_KEY "" CACHE STRING
    "The updater's test only: base64 of the minisign public key its program trusts")
set(CORVEL_UPDATE_TEST_FEED_URL "" CACHE STRING
    "The updater's test only: the release feed its program asks, as code host and API")
set(endpoints_source "${PROJECT_SOURCE_DIR}/corvel-core/src/web/endpoints.cpp")
add_library(corvel-update-test-endpoints OBJECT EXCLUDE_FROM_ALL "${endpoints_source}")
target_link_libraries(corvel-update-test-endpoints PRIVATE corvel-core)
target_compile_definitions(corvel-update-test-endpoints PRIVATE
    "CORVEL_UPDATE_PUBLIC_KEY=\"${CORVEL_UPDATE_TEST_PUBLIC_KEY}\""
    "CORVEL_CODE_HOST_API_URL=\"${CORVEL_UPDATE_TEST_FEED_URL}\""
    "CORVEL_CODE_HOST_URL=\"${CORVEL_UPDATE_TEST_FEED_URL}\"")
add_executable(corvel-update-test WIN32 EXCLUDE_FROM_ALL src/main.cpp "${CMAKE_CURRENT_BINARY_DIR}/corvel.rc"
               $<TARGET_OBJECTS:corvel-update-test-endpoints>)
target_link_libraries(corvel-update-test PRIVATE corvel-app)
set(update_test_folder "${CMAKE_CURRENT_BINARY_DIR}/update-test")
# Installed as corvel.exe, as the program it stands for.
set_target_properties(corvel-update-test PROPERTIES OUTPUT_NAME corvel RUNTIME_OUTPUT_DIRECTORY "${update_test_folder}")
set(next_version "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
math(EXPR next_patch "${PROJECT_VERSION_PATCH} + 1")
set(update_test_setups)
foreach(version "${PROJECT_VERSION}" "${next_version}.${next_patch}")
    set(setup "${update_test_folder}/CorvelSetup-${version}-x86_64.exe")
    corvel_add_installer(corvel-update-test "${version}" "${update_test_folder}/installer-${version}" "${setup}")
    list(APPEND update_test_setups "${setup}")
endforeach()
add_custom_target(corvel-update-test-installers DEPENDS ${update_test_setups})
