// VrSurfaceMaterial: setting it on the current GL context and the stream form.
#include "VrSurfaceMaterial.h"

#include "VrGL.h"
#include "VrStream.h"

void VrSurfaceMaterial::apply(unsigned face) const
{
    glMaterialfv(face, GL_AMBIENT, ambient.values().data());
    glMaterialfv(face, GL_DIFFUSE, diffuse.values().data());
    glMaterialfv(face, GL_SPECULAR, specular.values().data());
    glMaterialfv(face, GL_EMISSION, emission.values().data());
    glMaterialf(face, GL_SHININESS, shininess);
}

VrStream& operator<<(VrStream& stream, const VrSurfaceMaterial& value)
{
    return stream << value.ambient << value.diffuse << value.specular << value.emission << value.shininess;
}

VrStream& operator>>(VrStream& stream, VrSurfaceMaterial& value)
{
    return stream >> value.ambient >> value.diffuse >> value.specular >> value.emission >> value.shininess;
}
