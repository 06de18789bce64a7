# Cross build for Windows with Debian's MinGW-w64: VR_MINGW_ARCH=i686 (the default, 32-bit)
# or x86_64. The posix thread model, so that the C++ library has its threads.

set(VR_MINGW_ARCH i686 CACHE STRING "MinGW-w64 target: i686 or x86_64")
set(VR_WIN32_DEPS "" CACHE PATH "Prefix of the libraries cross-built for this target")
# The compiler checks read this file again in projects of their own.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VR_MINGW_ARCH VR_WIN32_DEPS)
set(VR_MINGW_TRIPLE ${VR_MINGW_ARCH}-w64-mingw32)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${VR_MINGW_ARCH})
set(CMAKE_C_COMPILER ${VR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VR_MINGW_TRIPLE}-windres)

# Headers and libraries of the target only from its own root and the project's
# cross-built dependencies (VR_WIN32_DEPS); programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VR_MINGW_TRIPLE} ${VR_WIN32_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs and gtest discovery run under Wine.
find_program(VR_WINE wine)
if(VR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VR_WINE})
endif()
