# The window-system backends: each is built when its libraries are found, and the library
# tries them at start-up in the order of VR_BACKENDS. A new backend adds its check here, a
# folder src/platform/<name>/ and a line in src/platform/VrPlatformBackends.cpp.
#
# For each backend built: VR_BACKEND_<NAME>_LIBS, the libraries its sources link.

set(VR_BACKENDS)

# x11: Xlib with the Shape, Render and XTest extensions, Xft and fontconfig, GLX.
find_package(X11)
pkg_check_modules(XFT IMPORTED_TARGET xft fontconfig)
set(VR_X11_MISSING)
foreach(part X11 X11_Xext X11_Xrender X11_Xtst)
  if(NOT ${part}_FOUND)
    list(APPEND VR_X11_MISSING ${part})
  endif()
endforeach()
if(NOT OpenGL_GLX_FOUND)
  list(APPEND VR_X11_MISSING GLX)
endif()
if(NOT XFT_FOUND)
  list(APPEND VR_X11_MISSING "xft/fontconfig")
endif()
if(VR_X11_MISSING)
  list(JOIN VR_X11_MISSING ", " missing)
  message(STATUS "Window-system backend x11 not built: missing ${missing}")
else()
  list(APPEND VR_BACKENDS x11)
  set(VR_BACKEND_X11_LIBS X11::X11 X11::Xext X11::Xrender X11::Xtst OpenGL::GLX PkgConfig::XFT)
endif()

if(NOT VR_BACKENDS)
  message(FATAL_ERROR "No window-system backend can be built; see the messages above for what is missing")
endif()
message(STATUS "Window-system backends built: ${VR_BACKENDS}")
