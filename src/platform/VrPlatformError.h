// The platform layer's one error funnel. Backends report through it with their name in
// front of the text ("X11: ...", "GLX: ..."), so every failure reads the same way.
#pragma once

#include <string>

// Throws VrWindowException with the text (windows, GL contexts and surfaces).
[[noreturn]] void vrThrowPlatformError(const std::string& text);
// Throws VrImageException with the text (cursors and images).
[[noreturn]] void vrThrowPlatformImageError(const std::string& text);
// A recoverable oddity: the text goes to printWarning with a line break added.
void vrPlatformWarning(const std::string& text);
