# What `cmake --install` puts under the prefix: the library with its headers,
# a CMake package and a pkg-config file, and the test program with its desktop
# entry and icon. Runtime and Development components split it for packagers.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Before 1.0 a minor release may change the ABI, so the soname carries it.
set(VR_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
set_target_properties(vr PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${VR_SOVERSION})

# Users include headers by class name, so every module's headers go into one
# folder; two modules with a header of the same name would overwrite each other.
file(GLOB VR_INCLUDE_ENTRIES LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/include/*)
set(VR_HEADER_FOLDERS "")
set(VR_HEADER_NAMES "")
foreach(folder ${VR_INCLUDE_ENTRIES})
  if(IS_DIRECTORY ${folder})
    file(GLOB headers RELATIVE ${folder} ${folder}/*.h)
    list(APPEND VR_HEADER_FOLDERS ${folder}/)
    list(APPEND VR_HEADER_NAMES ${headers})
  endif()
endforeach()
set(VR_DISTINCT_HEADER_NAMES ${VR_HEADER_NAMES})
list(REMOVE_DUPLICATES VR_DISTINCT_HEADER_NAMES)
if(NOT VR_HEADER_NAMES STREQUAL VR_DISTINCT_HEADER_NAMES)
  message(FATAL_ERROR "Two folders of include/ hold a header of the same name; "
                      "the installed headers share one folder, so rename one of them")
endif()
install(DIRECTORY ${VR_HEADER_FOLDERS}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vr
        COMPONENT Development
        FILES_MATCHING PATTERN "*.h")

# The public headers are C++20.
target_compile_features(vr INTERFACE cxx_std_20)

# Users link with the library, the thread flag where the platform needs one
# and, for a sanitizer build, the sanitizer: its runtime must be loaded before
# the library. A normal build adds nothing to their link.
set(VR_PC_LIBS "-L\${libdir} -lvr")
if(CMAKE_THREAD_LIBS_INIT)
  string(APPEND VR_PC_LIBS " ${CMAKE_THREAD_LIBS_INIT}")
endif()
if(VR_SANITIZE)
  target_link_options(vr INTERFACE $<INSTALL_INTERFACE:-fsanitize=${VR_SANITIZE}>)
  string(APPEND VR_PC_LIBS " -fsanitize=${VR_SANITIZE}")
endif()

install(TARGETS vr EXPORT VrTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vr)

set(VR_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vr)
install(EXPORT VrTargets NAMESPACE Vr:: FILE VrTargets.cmake
        DESTINATION ${VR_CMAKE_PACKAGE_DIR} COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VrConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/VrConfig.cmake
                              INSTALL_DESTINATION ${VR_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VrConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION}
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VrConfig.cmake ${PROJECT_BINARY_DIR}/VrConfigVersion.cmake
        DESTINATION ${VR_CMAKE_PACKAGE_DIR} COMPONENT Development)

# The pkg-config file finds the prefix from its own place, so the installed
# tree can move. An absolute folder given by a packager is taken as it is.
function(vr_pkgconfig_path variable folder)
  if(IS_ABSOLUTE "${folder}")
    set(${variable} "${folder}" PARENT_SCOPE)
  else()
    set(${variable} "\${prefix}/${folder}" PARENT_SCOPE)
  endif()
endfunction()
set(VR_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${VR_PKGCONFIG_DIR}")
  set(VR_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH VR_PC_PREFIX_FROM_PC /${VR_PKGCONFIG_DIR} /)
  string(REGEX REPLACE "/$" "" VR_PC_PREFIX_FROM_PC "${VR_PC_PREFIX_FROM_PC}")
  set(VR_PC_PREFIX "\${pcfiledir}/${VR_PC_PREFIX_FROM_PC}")
endif()
vr_pkgconfig_path(VR_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
vr_pkgconfig_path(VR_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/vr.pc.in ${PROJECT_BINARY_DIR}/vr.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vr.pc DESTINATION ${VR_PKGCONFIG_DIR} COMPONENT Development)

# The test program. Its graph library is its own, in a folder of the
# program's; outside the system's library folders, the program and that
# library find libvr relative to themselves.
set(VR_PROGRAM_LIBDIR ${CMAKE_INSTALL_LIBDIR}/quadrivu)
file(RELATIVE_PATH VR_LIBDIR_FROM_BINDIR
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set(VR_PROGRAM_RPATH "$ORIGIN/${VR_LIBDIR_FROM_BINDIR}/quadrivu")
set(VR_GRAPHING_RPATH "")
set(VR_SYSTEM_LIBDIRS ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST VR_SYSTEM_LIBDIRS)
  list(APPEND VR_PROGRAM_RPATH "$ORIGIN/${VR_LIBDIR_FROM_BINDIR}")
  set(VR_GRAPHING_RPATH "$ORIGIN/..")
endif()
set_target_properties(quadrivu PROPERTIES INSTALL_RPATH "${VR_PROGRAM_RPATH}")
install(TARGETS quadrivu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
if(TARGET vrgraphing)
  set_target_properties(vrgraphing PROPERTIES INSTALL_RPATH "${VR_GRAPHING_RPATH}")
  install(TARGETS vrgraphing
          LIBRARY DESTINATION ${VR_PROGRAM_LIBDIR} COMPONENT Runtime)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/testapp/quadrivu.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
install(FILES ${PROJECT_SOURCE_DIR}/testapp/quadrivu.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT Runtime)
