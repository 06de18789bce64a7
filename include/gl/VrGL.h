// The OpenGL and GLU headers for every platform: on Windows they need <windows.h> first, for
// the calling conventions and export macros they use. Every file that calls GL includes this.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <GL/gl.h>
#include <GL/glu.h>
