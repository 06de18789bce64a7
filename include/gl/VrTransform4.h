// VrTransform4: a 4 x 4 matrix of floats in OpenGL's column order (m[12..14] is the translation),
// composed the way glTranslatef, glRotatef and glScalef compose: each factor on the right.
#pragma once

#include "VrRotation.h"
#include "VrVector3.h"

class VrStream;

struct VrTransform4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static VrTransform4 identity() { return {}; }
    bool operator==(const VrTransform4&) const = default;

    VrTransform4 operator*(const VrTransform4& right) const;
    VrTransform4& translate(const VrVector3& by);
    VrTransform4& rotate(const VrRotation& rotation);
    VrTransform4& scale(const VrVector3& by);

    // The general inverse; a singular matrix gives the identity.
    VrTransform4 inverse() const;
    // The point with w = 1, divided by the resulting w when that is not 1.
    VrVector3 transformPoint(const VrVector3& p) const;

    const float* data() const { return m; }
};

VrStream& operator<<(VrStream& stream, const VrTransform4& value);
VrStream& operator>>(VrStream& stream, VrTransform4& value);
