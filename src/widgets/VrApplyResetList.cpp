// VrApplyResetList: removal keeps the order of the others.
#include "VrApplyResetList.h"

#include <algorithm>

void VrApplyResetList::removeApplyReset(VrWindow* window)
{
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}
