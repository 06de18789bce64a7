// The test program's point source: the first steps of the system, and the trim to the newest
// points checked against a plain integrator that appends everything and then cuts.
#include "LorenzGenerator.h"

#include "VrMemoryException.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// The sequence written out the simple way: all points appended, then the newest max kept.
class ReferenceSeries {
public:
    void generate(std::vector<VrVector3>& points, uint32_t n, uint32_t maxPoints)
    {
        for (uint32_t i = 0; i < n; i++) {
            const double x1 = x + (y - x) * 28.0 * 0.005;
            const double y1 = y + 0.005 * (x * (46.92 - z) - y);
            const double z1 = z + 0.005 * (x * y - z * 4.0);
            x = x1;
            y = y1;
            z = z1;
            points.push_back(VrVector3(float(x * 4), float(y * 4), float(z * 4)));
        }
        if (points.size() > maxPoints)
            points.erase(points.begin(), points.end() - maxPoints);
    }

private:
    double x = 0.1;
    double y = 0.0;
    double z = 0.0;
};

std::vector<VrVector3> toVector(const QMemArray<VrVector3>& points)
{
    return std::vector<VrVector3>(points.begin(), points.end());
}

}  // namespace

TEST(LorenzGenerator, FirstPointsAndState)
{
    LorenzGenerator generator;
    QMemArray<VrVector3> points;
    generator.generate(points, 1, 2000);
    ASSERT_EQ(points.size(), 1);
    EXPECT_FLOAT_EQ(points[0].x, 0.344f);
    EXPECT_FLOAT_EQ(points[0].y, 0.09384f);
    EXPECT_EQ(points[0].z, 0.0f);
    EXPECT_DOUBLE_EQ(generator.stateX(), 0.086);
    EXPECT_DOUBLE_EQ(generator.stateY(), 0.02346);
    EXPECT_EQ(generator.stateZ(), 0.0);

    generator.generate(points, 1, 2000);
    ASSERT_EQ(points.size(), 2);
    EXPECT_NEAR(points[1].x, 0.30898, 1e-5);
    EXPECT_NEAR(points[1].y, 0.17407, 1e-5);
    EXPECT_NEAR(points[1].z, 0.0000404, 1e-7);
    EXPECT_EQ(points[0], VrVector3(0.344f, 0.09384f, 0.0f));
}

TEST(LorenzGenerator, StartsAtTheProgramsConstants)
{
    LorenzGenerator generator;
    EXPECT_EQ(generator.timeStep(), 0.005);
    EXPECT_EQ(generator.sigma(), 28.0);
    EXPECT_EQ(generator.rho(), 46.92);
    EXPECT_EQ(generator.beta(), 4.0);
    EXPECT_EQ(generator.stateX(), 0.1);
}

// Each row is a run of calls (points to add, maximum) applied to both series in turn.
struct TrimCase {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> calls;
};

class LorenzTrim : public testing::TestWithParam<TrimCase> {};

TEST_P(LorenzTrim, KeepsExactlyTheNewestPoints)
{
    LorenzGenerator generator;
    ReferenceSeries reference;
    QMemArray<VrVector3> points;
    std::vector<VrVector3> expected;
    for (const auto& [n, maxPoints] : GetParam().calls) {
        generator.generate(points, n, maxPoints);
        reference.generate(expected, n, maxPoints);
        ASSERT_EQ(toVector(points), expected) << "after adding " << n << " with maximum " << maxPoints;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, LorenzTrim,
    testing::Values(
        // The window's start, then ticks of 100 with a maximum of 10.
        TrimCase{"TenOfEveryHundred", {{2000, 2000}, {100, 10}, {100, 10}, {100, 10}}},
        // Fewer new points than the maximum: old ones move to the front.
        TrimCase{"OldPointsMoveForward", {{2000, 2000}, {7, 2000}, {3, 50}, {20, 50}}},
        // A maximum of 0 empties the array and keeps it empty.
        TrimCase{"MaximumZero", {{2000, 2000}, {5, 0}, {5, 0}}},
        // Nothing added still trims to the maximum; a larger maximum grows nothing.
        TrimCase{"NothingAdded", {{300, 2000}, {0, 2000}, {0, 120}, {0, 5000}, {4, 5000}}},
        // A maximum above the count keeps everything.
        TrimCase{"MaximumAboveCount", {{10, 0xFFFFFFFFu}, {10, 0xFFFFFFFFu}}}),
    [](const testing::TestParamInfo<TrimCase>& info) { return std::string(info.param.name); });

TEST(LorenzGenerator, HugeAdditionsStoreOnlyWhatIsKept)
{
    // Three million steps at once must give what many small steps give, in an array that never
    // held more than the maximum.
    LorenzGenerator atOnce;
    LorenzGenerator inSteps;
    QMemArray<VrVector3> big;
    QMemArray<VrVector3> small;
    atOnce.generate(big, 3000000, 6);
    for (int i = 0; i < 3000; i++)
        inSteps.generate(small, 1000, 6);
    EXPECT_EQ(toVector(big), toVector(small));
    EXPECT_EQ(atOnce.stateX(), inSteps.stateX());
    EXPECT_EQ(atOnce.stateZ(), inSteps.stateZ());
}

TEST(LorenzGenerator, ArrayBeyondItsIndexRangeIsAMemoryError)
{
    LorenzGenerator generator;
    QMemArray<VrVector3> points;
    EXPECT_THROW(generator.generate(points, 0xFFFFFFFFu, 0xFFFFFFFFu), VrMemoryException);
    // Nothing was generated or stored.
    EXPECT_EQ(points.size(), 0);
    EXPECT_EQ(generator.stateX(), 0.1);
}
