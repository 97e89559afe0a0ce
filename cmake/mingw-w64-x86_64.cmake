# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (POSIX threads) toolchain.
# CORVEL_WINDOWS_DEPS names the folder that scripts/windows-deps fills with the Windows builds of the libraries,
# CORVEL_WINDOWS_QT the one scripts/windows-qt fills with Qt and the application's other libraries; only they and the
# toolchain's own sysroot are searched, so no Linux header or library slips into the build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT CORVEL_WINDOWS_DEPS)
    if(DEFINED ENV{CORVEL_WINDOWS_DEPS})
        set(CORVEL_WINDOWS_DEPS "$ENV{CORVEL_WINDOWS_DEPS}")
    else()
        set(CORVEL_WINDOWS_DEPS /opt/corvel-mingw)
    endif()
endif()
if(NOT CORVEL_WINDOWS_QT)
    if(DEFINED ENV{CORVEL_WINDOWS_QT})
        set(CORVEL_WINDOWS_QT "$ENV{CORVEL_WINDOWS_QT}")
    else()
        set(CORVEL_WINDOWS_QT /opt/corvel-mingw-qt)
    endif()
endif()
# Checks run while configuring re-read this file; they must see the same folders.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CORVEL_WINDOWS_DEPS CORVEL_WINDOWS_QT)

set(CMAKE_FIND_ROOT_PATH "${CORVEL_WINDOWS_DEPS}" "${CORVEL_WINDOWS_QT}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_LIBDIR} "${CORVEL_WINDOWS_DEPS}/lib/pkgconfig:${CORVEL_WINDOWS_QT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Programs that need no MinGW runtime DLLs beside them, so they run from any folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(ZLIB_USE_STATIC_LIBS ON)

# The Windows Qt's code generators (moc, rcc, uic) are the host's own of the same version.
if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()

# Tests and other built programs run through Wine, each app test on the desktop CTest gave it.
find_program(CORVEL_WINE NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(CORVEL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-on-desktop;${CORVEL_WINE}")
endif()
