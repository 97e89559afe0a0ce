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
# The version the installer installs and names itself after: the project's, unless the updater's test packs the
# same program as a later release.
set(CORVEL_INSTALLER_VERSION "" CACHE STRING "The version the Windows installer carries (empty: the project's)")
set(installer_version "${PROJECT_VERSION}")
if(CORVEL_INSTALLER_VERSION)
    set(installer_version "${CORVEL_INSTALLER_VERSION}")
endif()
# The updater looks for exactly this name in the signature of a release's installer (corvel-core's updater.cpp).
set(corvel_setup "${CMAKE_BINARY_DIR}/CorvelSetup-${installer_version}-x86_64.exe")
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

add_custom_command(
    OUTPUT "${corvel_setup}"
    COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/windows/stage_app.py" "--strip=${CMAKE_STRIP}"
            ${license_options} "--file=translations/qtbase_zh_CN.qm=${corvel_qt_translation}" "${CMAKE_OBJDUMP}"
            "$<TARGET_FILE:corvel>" "${QT6_INSTALL_PREFIX}"
            "${runtime_folders}" "${installer_folder}/stage" ${corvel_qt_plugins}
    COMMAND "${CORVEL_MAKENSIS}" -V2 "-DVERSION=${installer_version}" "-DFILES=${installer_folder}"
            "-DOUTFILE=${corvel_setup}" "-DICON=${corvel_ico}" "-DABOUT_URL=${corvel_about_url}"
            "-DWIZARD_BITMAP=${wizard_bitmap}"
            "${CMAKE_CURRENT_SOURCE_DIR}/windows/corvel.nsi"
    DEPENDS corvel "${CMAKE_CURRENT_SOURCE_DIR}/windows/stage_app.py" "${CMAKE_CURRENT_SOURCE_DIR}/windows/corvel.nsi"
            "${corvel_ico}" "${wizard_bitmap}" ${license_files} "${corvel_qt_translation}"
    VERBATIM)
add_custom_target(corvel-installer ALL DEPENDS "${corvel_setup}")
