# Cross build for 64-bit Windows with Debian's mingw-w64 (the POSIX thread model, which
# std::thread needs). Everything is linked statically, so the programs run under Wine (or on
# Windows) without the compiler's DLLs. Libraries for the target are looked for in the mingw-w64
# root and in CHAT_WINDOWS_PREFIX (where scripts/windows installs PCRE2).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

set(CHAT_WINDOWS_PREFIX "" CACHE PATH "Prefix of the target libraries built for this build")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CHAT_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${_triple} ${CHAT_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config must see the target's libraries only.
set(ENV{PKG_CONFIG_LIBDIR} "${CHAT_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine.
find_program(CHAT_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(CHAT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CHAT_WINE})
endif()
