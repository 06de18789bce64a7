// The platform layer's one error funnel. Backends report through it with their name in
// front of the text ("X11: ...", "GLX: ..."), so every failure reads the same way.
#pragma once

#include <string>

// Throws VrWindowException with the text, naming the throw site.
[[noreturn]] void vrThrowPlatformError(const char* file, int line, const std::string& text);
// Throws VrImageException (cursor and image resources).
[[noreturn]] void vrThrowPlatformImageError(const char* file, int line, const std::string& text);
// A recoverable oddity: the text goes to printWarning with a line break added.
void vrPlatformWarning(const std::string& text);

#define VR_PLATFORM_FAIL(text) vrThrowPlatformError(__FILE__, __LINE__, (text))
