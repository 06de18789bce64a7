// VrGLLight: loading it into a GL light and the stream form (its 24 floats in order).
#include "VrGLLight.h"

#include "VrGL.h"
#include "VrStream.h"

// Hands the light's values to the GL light the caller names, and writes and reads the same values
// as a stream. The light argument goes to GL as it is, so it must be an enum such as GL_LIGHT0,
// not an index, and apply does not enable the light.
void VrGLLight::apply(unsigned light) const
{
    glLightfv(light, GL_AMBIENT, ambient.values().data());
    glLightfv(light, GL_DIFFUSE, diffuse.values().data());
    glLightfv(light, GL_SPECULAR, specular.values().data());
    // GL transforms the position, and likewise the spot direction, by the modelview matrix current
    // at the call, so the viewing transform must be set before apply.
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_SPOT_DIRECTION, spotDirection);
    glLightf(light, GL_SPOT_EXPONENT, spotExponent);
    glLightf(light, GL_SPOT_CUTOFF, spotCutoff);
    glLightf(light, GL_CONSTANT_ATTENUATION, constantAttenuation);
    glLightf(light, GL_LINEAR_ATTENUATION, linearAttenuation);
    glLightf(light, GL_QUADRATIC_ATTENUATION, quadraticAttenuation);
}

VrStream& operator<<(VrStream& stream, const VrGLLight& value)
{
    stream << value.ambient << value.diffuse << value.specular;
    stream.save(value.position, 4);
    stream.save(value.spotDirection, 3);
    return stream << value.spotExponent << value.spotCutoff << value.constantAttenuation << value.linearAttenuation
                  << value.quadraticAttenuation;
}

VrStream& operator>>(VrStream& stream, VrGLLight& value)
{
    // The order must match operator<< exactly: 12 colour floats, then 4 and 3, then 5 single
    // values.
    stream >> value.ambient >> value.diffuse >> value.specular;
    stream.load(value.position, 4);
    stream.load(value.spotDirection, 3);
    return stream >> value.spotExponent >> value.spotCutoff >> value.constantAttenuation >> value.linearAttenuation >>
           value.quadraticAttenuation;
}
