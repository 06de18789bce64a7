// Text from outside the program (paths, error messages) made safe to put into a label: it shows
// as it is and never becomes a hot key, a tooltip or a help text.
#pragma once

#include "VrString.h"

// "&" doubled and each tab turned into a space.
VrString literalLabelText(const VrString& text);
