/*
 * Pins down the mapping between cube-face coordinates and the unit sphere. Round trips over a grid
 * show that the forward and inverse forms agree, while fixed points fix the orientation of each
 * face, which a round trip alone would not reveal. The remaining tests cover the float overload,
 * the choice of face on a tie, bad face numbers and the latitude and longitude conversion. The
 * tests share no state, only a small length helper.
 */
#include "common/QVTestSupport.h"
#include "planets/QVTerrainUtil.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>

namespace
{
double LengthTerrainUtil(const QVPreciseVector& inPoint)
{
    return std::sqrt(inPoint.x * inPoint.x + inPoint.y * inPoint.y + inPoint.z * inPoint.z);
}
} // namespace

// Every face, on a grid that reaches the edges and corners: the sphere point is on the unit
// sphere, and maps back to the same face and (u, v) to within float precision (the inverse picks
// the dominant axis on float magnitudes). Points on an edge may come back on the neighbouring
// face, so there only the position is compared.
TEST(QVTerrainUtil, SpherePointsMapBackToTheirFaceOnAllSixFaces)
{
    constexpr int steps = 40;
    for (int face = 0; face < QVTerrainUtil::QV_FACE_COUNT; ++face)
    {
        for (int i = 0; i <= steps; ++i)
        {
            for (int j = 0; j <= steps; ++j)
            {
                // i = 0, 20 and 40 give exactly -1, 0 and 1, so the exact comparison with 1.0
                // below does find the edges.
                const double u = -1.0 + 2.0 * i / steps;
                const double v = -1.0 + 2.0 * j / steps;
                QVPreciseVector sphere;
                QVTerrainUtil::TransformFaceToUnitSpherePoint(u, v, face, sphere);
                ASSERT_NEAR(LengthTerrainUtil(sphere), 1.0, 1e-12) << face << " " << u << " " << v;

                double backU = 0.0;
                double backV = 0.0;
                int backFace = -1;
                QVTerrainUtil::TransformUnitSpherePointToFace(sphere, backU, backV, backFace);
                const bool onEdge = std::fabs(u) == 1.0 || std::fabs(v) == 1.0;
                if (!onEdge)
                {
                    // ASSERT stops here, since comparing u and v would mean nothing if the point
                    // came back on another face.
                    ASSERT_EQ(backFace, face) << u << " " << v;
                    EXPECT_NEAR(backU, u, 1e-6) << face << " " << u << " " << v;
                    EXPECT_NEAR(backV, v, 1e-6) << face << " " << u << " " << v;
                }
                QVPreciseVector again;
                // Runs for edge points too: whichever face the inverse chose, its coordinates must
                // lead to the same place on the sphere.
                QVTerrainUtil::TransformFaceToUnitSpherePoint(backU, backV, backFace, again);
                EXPECT_NEAR(again.x, sphere.x, 1e-6);
                EXPECT_NEAR(again.y, sphere.y, 1e-6);
                EXPECT_NEAR(again.z, sphere.z, 1e-6);
            }
        }
    }
}

TEST(QVTerrainUtil, CubePointsFollowTheFaceTable)
{
    struct Case
    {
        int face;
        QVPreciseVector expected; // cube point of (u, v) = (0.25, -0.5)
    };
    // The sizes and signs of u and v differ so that a swapped or negated axis shows up. Face 0 is
    // (u, v, 1), face 2 is (-1, -u, v) and face 5 is (u, -v, -1). These values are exact in
    // binary, which allows EXPECT_EQ.
    const Case cases[] = {
        {0, {0.25, -0.5, 1.0}},  {1, {0.25, -1.0, -0.5}}, {2, {-1.0, -0.25, -0.5}},
        {3, {1.0, 0.25, -0.5}},  {4, {-0.25, 1.0, -0.5}}, {5, {0.25, 0.5, -1.0}},
    };
    for (const Case& c : cases)
    {
        QVPreciseVector cube;
        QVTerrainUtil::TransformFaceToUnitCubePoint(0.25, -0.5, c.face, cube);
        EXPECT_EQ(cube.x, c.expected.x) << c.face;
        EXPECT_EQ(cube.y, c.expected.y) << c.face;
        EXPECT_EQ(cube.z, c.expected.z) << c.face;
    }

    QVPreciseVector centre;
    QVTerrainUtil::TransformFaceToUnitSpherePoint(0.0, 0.0, 0, centre);
    EXPECT_EQ(centre.x, 0.0);
    EXPECT_EQ(centre.y, 0.0);
    EXPECT_EQ(centre.z, 1.0);
    QVPreciseVector corner;
    QVTerrainUtil::TransformFaceToUnitSpherePoint(1.0, 1.0, 3, corner);
    // The cube corner (1, 1, 1) has length sqrt(3), so each component becomes 1 / sqrt(3) on the
    // sphere.
    const double third = 1.0 / std::sqrt(3.0);
    EXPECT_NEAR(corner.x, third, 1e-15);
    EXPECT_NEAR(corner.y, third, 1e-15);
    EXPECT_NEAR(corner.z, third, 1e-15);
}

// The float form agrees with the double form to float precision on every face.
TEST(QVTerrainUtil, FloatFormAgreesWithTheDoubleForm)
{
    for (int face = 0; face < QVTerrainUtil::QV_FACE_COUNT; ++face)
    {
        // 0.125 is exact in binary, so the steps add up without error and the loop includes 1.0
        // itself: 17 values from edge to edge.
        for (float u = -1.0f; u <= 1.0f; u += 0.125f)
        {
            for (float v = -1.0f; v <= 1.0f; v += 0.125f)
            {
                QVVector single;
                QVPreciseVector precise;
                // The overloads take their arguments in different orders: the float form has the
                // face first and the output second.
                QVTerrainUtil::TransformFaceToUnitSpherePoint(face, single, u, v);
                QVTerrainUtil::TransformFaceToUnitSpherePoint(u, v, face, precise);
                EXPECT_NEAR(single.x, precise.x, 1e-6);
                EXPECT_NEAR(single.y, precise.y, 1e-6);
                EXPECT_NEAR(single.z, precise.z, 1e-6);
            }
        }
    }
}

// Ties between axes go to y, then x.
TEST(QVTerrainUtil, EdgeTiesGoToTheYFaceThenTheXFace)
{
    const double s = 1.0 / std::sqrt(2.0);
    double u = 0.0;
    double v = 0.0;
    int face = -1;
    // x and y tie here and y wins: face 4 for positive y, face 1 for negative. Further down x and
    // z tie and x wins, giving face 3.
    QVTerrainUtil::TransformUnitSpherePointToFace(QVPreciseVector(s, s, 0.0), u, v, face);
    EXPECT_EQ(face, 4);
    QVTerrainUtil::TransformUnitSpherePointToFace(QVPreciseVector(-s, -s, 0.0), u, v, face);
    EXPECT_EQ(face, 1);
    QVTerrainUtil::TransformUnitSpherePointToFace(QVPreciseVector(s, 0.0, s), u, v, face);
    EXPECT_EQ(face, 3);
    // No tie this time: the point is the centre of face 5, so u and v must both be 0.
    QVTerrainUtil::TransformUnitSpherePointToFace(QVPreciseVector(0.0, 0.0, -1.0), u, v, face);
    EXPECT_EQ(face, 5);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 0.0);
}

TEST(QVTerrainUtil, BadFaceIndexIsReportedAndGivesTheOrigin)
{
    // The recorder must exist before the calls whose reports are looked up at the end.
    QVReportRecorder reports;
    // The outputs start away from zero, so a zero afterwards proves that the call wrote them.
    // Indices 6 and 7 lie past the last face and -1 before the first.
    QVPreciseVector precise(5.0, 5.0, 5.0);
    QVTerrainUtil::TransformFaceToUnitSpherePoint(0.5, 0.5, 6, precise);
    EXPECT_EQ(LengthTerrainUtil(precise), 0.0);
    QVVector single(5.0f, 5.0f, 5.0f);
    QVTerrainUtil::TransformFaceToUnitSpherePoint(-1, single, 0.5f, 0.5f);
    EXPECT_EQ(single.x + single.y + single.z, 0.0f);
    QVPreciseVector cube(1.0, 1.0, 1.0);
    QVTerrainUtil::TransformFaceToUnitCubePoint(0.0, 0.0, 7, cube);
    EXPECT_EQ(LengthTerrainUtil(cube), 0.0);
    EXPECT_TRUE(reports.Contains("QVTerrainUtil::TransformFaceToUnitSpherePoint() - Bad Face Index: 6"));
    EXPECT_TRUE(reports.Contains("QVTerrainUtil::TransformFaceToUnitSpherePoint() - Bad Face Index: -1"));
    EXPECT_TRUE(reports.Contains("QVTerrainUtil::TransformFaceToUnitCubePoint() - Bad Face Index: 7"));
}

TEST(QVTerrainUtil, CartesianToSphericalGivesLatitudeLongitudeAndLength)
{
    QVPreciseVector out;
    // The result holds latitude in x, longitude in y and length in z, with angles in radians. A
    // point on the z axis is a pole: latitude pi / 2, and longitude 0 by convention.
    QVTerrainUtil::CartesianToSpherical(out, QVPreciseVector(0.0, 0.0, 2.0));
    EXPECT_DOUBLE_EQ(out.x, std::numbers::pi / 2.0);
    EXPECT_EQ(out.y, 0.0);
    EXPECT_EQ(out.z, 2.0);
    QVTerrainUtil::CartesianToSpherical(out, QVPreciseVector(0.0, -3.0, 0.0));
    EXPECT_EQ(out.x, 0.0);
    EXPECT_DOUBLE_EQ(out.y, -std::numbers::pi / 2.0);
    EXPECT_EQ(out.z, 3.0);
    // The zero vector has no direction. A division by its length would give NaN, which would fail
    // this comparison.
    QVTerrainUtil::CartesianToSpherical(out, QVPreciseVector());
    EXPECT_EQ(out.x + out.y + out.z, 0.0);
}
