# System libraries from Debian packages (installed by scripts/lib/deps.sh).

find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL OPTIONAL_COMPONENTS GLX)
find_package(PkgConfig REQUIRED)
# What the window-system backends need is looked for in VrBackends.cmake, which builds
# only those it finds.

# libbacktrace ships with g++ as a static archive next to its runtime. Under
# clang, ask g++ itself, and take only the two libbacktrace headers from its
# include directory (the rest of it belongs to g++ alone).
set(VR_GCC ${CMAKE_CXX_COMPILER})
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(VR_GXX NAMES g++ REQUIRED)
  set(VR_GCC ${VR_GXX})
endif()
execute_process(COMMAND ${VR_GCC} -print-file-name=libbacktrace.a
                OUTPUT_VARIABLE VR_LIBBACKTRACE OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${VR_GCC} -print-file-name=include
                OUTPUT_VARIABLE VR_GCC_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS "${VR_LIBBACKTRACE}")
  message(FATAL_ERROR "libbacktrace.a not found next to ${VR_GCC}")
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  file(COPY ${VR_GCC_INCLUDE}/backtrace.h ${VR_GCC_INCLUDE}/backtrace-supported.h
       DESTINATION ${CMAKE_BINARY_DIR}/libbacktrace-include)
  set(VR_GCC_INCLUDE ${CMAKE_BINARY_DIR}/libbacktrace-include)
endif()
add_library(vr_libbacktrace STATIC IMPORTED)
set_target_properties(vr_libbacktrace PROPERTIES IMPORTED_LOCATION "${VR_LIBBACKTRACE}")
target_include_directories(vr_libbacktrace SYSTEM INTERFACE "${VR_GCC_INCLUDE}")
