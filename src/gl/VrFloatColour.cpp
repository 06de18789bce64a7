// VrFloatColour: the stream form (red, green, blue, alpha).
#include "VrFloatColour.h"

#include "VrStream.h"

VrStream& operator<<(VrStream& stream, const VrFloatColour& value)
{
    return stream << value.red << value.green << value.blue << value.alpha;
}

VrStream& operator>>(VrStream& stream, VrFloatColour& value)
{
    return stream >> value.red >> value.green >> value.blue >> value.alpha;
}
