// Text from outside the program (paths, error messages) made safe to put into a label: it shows
// as it is and never becomes a hot key, a tooltip or a help text.
#pragma once

#include "VrString.h"

// "&" doubled and each tab turned into a space.
VrString literalLabelText(const VrString& text);
// Lines longer than the columns broken at the last space before them, so that a long message
// does not make its dialog wider than the screen; a word longer than a line stays whole.
VrString wrapLabelText(const VrString& text, int columns);
