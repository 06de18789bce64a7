// VrGLViewport: the stream form (width, height, then the six planes as doubles).
#include "VrGLViewport.h"

#include "VrStream.h"

VrStream& operator<<(VrStream& stream, const VrGLViewport& value)
{
    return stream << value.width << value.height << value.left << value.right << value.bottom << value.top
                  << value.hither << value.yon;
}

VrStream& operator>>(VrStream& stream, VrGLViewport& value)
{
    return stream >> value.width >> value.height >> value.left >> value.right >> value.bottom >> value.top >>
           value.hither >> value.yon;
}
