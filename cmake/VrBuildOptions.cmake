# Compiler settings shared by every target of the project.

set(VR_SANITIZE "" CACHE STRING
    "Sanitizers to build with: empty, 'address,undefined' or 'thread'")

# The library's allocator behind operator new and delete. Sanitizer builds
# bring allocators of their own, so they keep the standard one.
option(VR_ALLOCATOR "Global operator new and delete through the library's allocator" ON)
# On Windows a DLL's operator new replaces nobody else's: the programs would allocate with one
# allocator and the library free with another.
if(VR_SANITIZE OR WIN32)
  set(VR_ALLOCATOR OFF CACHE BOOL "Global operator new and delete through the library's allocator" FORCE)
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Debug CACHE STRING "Build type" FORCE)
endif()

find_program(VR_CCACHE ccache)
if(VR_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${VR_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VR_CCACHE})
endif()

# Error reports carry repository-relative file names ("src/VrString"), so
# strip the checkout's location from __FILE__.
# ccache with CCACHE_BASEDIR hands the compiler paths relative to the build
# directory instead, so both spellings of the checkout are mapped.
# Under a base directory the absolute spelling is never seen, and leaving it out of the
# command line lets a clone in another folder hit the same cache entries.
file(RELATIVE_PATH VR_SOURCE_FROM_BUILD ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
string(REGEX REPLACE "/$" "" VR_SOURCE_FROM_BUILD "${VR_SOURCE_FROM_BUILD}")
set(VR_CHECKOUT_SPELLINGS ${CMAKE_SOURCE_DIR})
if(VR_CCACHE AND DEFINED ENV{CCACHE_BASEDIR})
  file(RELATIVE_PATH VR_SOURCE_FROM_BASE "$ENV{CCACHE_BASEDIR}" ${CMAKE_SOURCE_DIR})
  if(NOT VR_SOURCE_FROM_BASE MATCHES "^\\.\\.")
    set(VR_CHECKOUT_SPELLINGS)
  endif()
endif()
if(VR_SOURCE_FROM_BUILD)
  list(APPEND VR_CHECKOUT_SPELLINGS ${VR_SOURCE_FROM_BUILD})
endif()
foreach(checkout ${VR_CHECKOUT_SPELLINGS})
  add_compile_options(-fmacro-prefix-map=${checkout}/=)
  # Sources and headers of a module keep the names they report under: a file
  # of src/core/ is "src/VrString", a header of include/core/
  # "include/qptrlist.h". Given later, these maps win over the one above.
  foreach(module core gui widgets gl)
    add_compile_options(-fmacro-prefix-map=${checkout}/src/${module}/=src/
                        -fmacro-prefix-map=${checkout}/include/${module}/=include/)
  endforeach()
endforeach()

if(VR_SANITIZE)
  add_compile_options(-fsanitize=${VR_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${VR_SANITIZE})
  if(VR_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()

# Frames and line tables for the backtraces of exception reports.
add_compile_options(-g)

# Our own code builds with every common warning; third-party headers come in
# as SYSTEM. Warnings fail the build only when asked (scripts/test, CI): a
# newer compiler's new or false warning must not stop a user's build.
option(VR_WARNINGS_AS_ERRORS "Treat warnings in the project's own code as errors" OFF)
function(vr_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VR_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
