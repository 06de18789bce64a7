// The GL value types: matrix algebra the viewer's conversions rest on, and the stream forms,
// which are the floats in order.
#include "VrBox3.h"
#include "VrGLLight.h"
#include "VrGLViewport.h"
#include "VrMemoryStream.h"
#include "VrRotation.h"
#include "VrSurfaceMaterial.h"
#include "VrTransform4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Compares by component with a tolerance, because pi / 2 has no exact float value and turned
// vectors keep tiny remainders where zeros belong.
void expectNear(const VrVector3& actual, const VrVector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(GLValueTypes, TransformsComposeLikeTheGLMatrixCallsAndInvert)
{
    // T(0, 0, -5) R(90 degrees about y) S(2, 2, 2) T(-1, 0, 0), as a viewer builds its camera.
    VrTransform4 t;
    t.translate({0, 0, -5}).rotate(VrRotation::fromAxisAngle({0, 1, 0}, float(M_PI / 2))).scale({2, 2, 2});
    // Each call multiplies on the right, so this last translation is the first to act on a point.
    t.translate({-1, 0, 0});
    // (2, 0, 0) -> (1, 0, 0) -> (2, 0, 0) -> turned to (0, 0, -2) -> (0, 0, -7).
    expectNear(t.transformPoint({2, 0, 0}), {0, 0, -7});
    expectNear(t.inverse().transformPoint({0, 0, -7}), {2, 0, 0});
    const VrTransform4 product = t * t.inverse();
    // In a 4 x 4 matrix the diagonal entries are 0, 5, 10 and 15, the multiples of 5, so the test
    // holds for row or column order.
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(product.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f) << i;
    // A singular matrix has no inverse; the identity stands in for it.
    VrTransform4 flat;
    // Scaling y by 0 makes the determinant 0.
    flat.scale({1, 0, 1});
    EXPECT_EQ(flat.inverse(), VrTransform4::identity());
}

TEST(GLValueTypes, QuaternionsTurnVectorsAndNormalise)
{
    // The axis has length 3 on purpose: the angle must come out right without the caller
    // normalising the axis.
    const VrRotation quarter = VrRotation::fromAxisAngle({0, 0, 3}, float(M_PI / 2));
    expectNear(quarter.rotate({1, 0, 0}), {0, 1, 0});
    expectNear((quarter * quarter).rotate({1, 0, 0}), {-1, 0, 0});
    EXPECT_NEAR(VrRotation(0, 0, 2, 0).normalised().z, 1.0f, 1e-6f);
    // A zero quaternion or vector has no length to divide by; it comes back unchanged instead of
    // turning into NaNs.
    EXPECT_EQ(VrRotation(0, 0, 0, 0).normalised(), VrRotation(0, 0, 0, 0));
    EXPECT_EQ(VrVector3().normalised(), VrVector3());
}

// Uses the type's own << operator, so the bytes are the bare value with no class record in front.
template <typename T>
std::vector<uint8_t> streamed(const T& value)
{
    VrMemoryStream stream;
    EXPECT_TRUE(stream.open(VrStream::Saving));
    stream << value;
    std::vector<uint8_t> bytes(stream.data(), stream.data() + stream.size());
    EXPECT_TRUE(stream.close());
    return bytes;
}

template <typename T>
T reread(const std::vector<uint8_t>& bytes)
{
    VrMemoryStream stream;
    EXPECT_TRUE(stream.open(VrStream::Loading, static_cast<const void*>(bytes.data()), int64_t(bytes.size())));
    // Starts from the default value, which is why the tests change a field first: a load that read
    // nothing would otherwise compare equal.
    T value{};
    stream >> value;
    EXPECT_TRUE(stream.close());
    return value;
}

TEST(GLValueTypes, StreamFormsAreTheirFieldsInOrder)
{
    VrSurfaceMaterial material;
    material.diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
    material.shininess = 7;
    std::vector<uint8_t> bytes = streamed(material);
    // Seventeen floats are four colours of four and the shininess. One colour goes before diffuse,
    // so diffuse starts at byte 16, and the shininess is at byte 64.
    ASSERT_EQ(bytes.size(), 17u * 4);
    float fifth = 0, last = 0;
    std::memcpy(&fifth, bytes.data() + 4 * 4, 4);
    std::memcpy(&last, bytes.data() + 16 * 4, 4);
    EXPECT_EQ(fifth, 0.1f);
    EXPECT_EQ(last, 7.0f);
    EXPECT_EQ(reread<VrSurfaceMaterial>(bytes), material);

    VrGLLight light;
    light.spotCutoff = 45;
    EXPECT_EQ(streamed(light).size(), 24u * 4);
    EXPECT_EQ(reread<VrGLLight>(streamed(light)), light);

    VrGLViewport viewport;
    viewport.width = 640;
    viewport.yon = 9.5;
    // Two four-byte fields and six eight-byte ones, 56 bytes in all.
    EXPECT_EQ(streamed(viewport).size(), 2u * 4 + 6u * 8);
    EXPECT_EQ(reread<VrGLViewport>(streamed(viewport)), viewport);

    const VrBox3 box({1, 2, 3}, {4, 5, 6});
    // Two corners of three floats each.
    EXPECT_EQ(streamed(box).size(), 24u);
    EXPECT_EQ(reread<VrBox3>(streamed(box)), box);
    VrTransform4 t;
    t.translate({1, 2, 3});
    EXPECT_EQ(streamed(t).size(), 64u);
    EXPECT_EQ(reread<VrTransform4>(streamed(t)), t);
    EXPECT_EQ(reread<VrRotation>(streamed(VrRotation(1, 2, 3, 4))), VrRotation(1, 2, 3, 4));
}

}  // namespace
