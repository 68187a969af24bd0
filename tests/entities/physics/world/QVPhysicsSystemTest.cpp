#include "entities/physics/shapes/QVPhysicsConversions.h"
#include "entities/physics/world/QVPhysicsSystem.h"
#include "platform/physics/QVKitTestData.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/math/QVTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float ColumnDot(const QVKitRotation& r, int a, int b)
{
    return r.m[a * 3] * r.m[b * 3] + r.m[a * 3 + 1] * r.m[b * 3 + 1] + r.m[a * 3 + 2] * r.m[b * 3 + 2];
}
} // namespace

TEST(QVPhysicsSystem, StartsOnceWithHardwareThreadsMinusOneWorkers)
{
    {
        QVPhysicsSystem system;
        ASSERT_TRUE(system.Init(1));
        EXPECT_EQ(QVKitSystem::GetWorkerCount(), 0);
        QVPhysicsSystem second;
        EXPECT_FALSE(second.Init(1)) << "the kit is process-wide";
        EXPECT_FALSE(system.Init(1));
    }
    QVPhysicsSystem system;
    ASSERT_TRUE(system.Init(4));
    EXPECT_EQ(QVKitSystem::GetWorkerCount(), 3);
    system.ShutdownWorkers();
    EXPECT_EQ(QVKitSystem::GetWorkerCount(), 0);
    QVKitMemoryStatistics statistics;
    QVPhysicsSystem::GetMemoryStatistics(statistics);
    EXPECT_GE(statistics.mPeakInUse, statistics.mInUse);
    EXPECT_EQ(statistics.mAvailable, -1);
    // The silenced report never reaches the log.
    QVKitSystem::Warn(0xade4ead2u, "silenced");
}

TEST(QVPhysicsConversions, RateToAngularVelocity)
{
    QVKitVec3 out;
    QVTransform identity;
    QVConvertRateToHavokAngularVelocity(QVVector(0.0f, 0.0f, 0.0f), identity, out);
    EXPECT_EQ(QVKitTestLength(out), 0.0f);

    // A yaw rate turns about z, the axis yaw turns about.
    QVConvertRateToHavokAngularVelocity(QVVector(1.0f, 0.0f, 0.0f), identity, out);
    EXPECT_NEAR(QVKitTestLength(out), 1.0f, 0.02f);
    EXPECT_NEAR(std::fabs(out.z), QVKitTestLength(out), 1e-3f);

    // The rate is about the body's own axes: a body yawed by 90 degrees pitching turns about
    // its own right axis.
    QVTransform yawed;
    yawed.SetRotation(QVMakeRotationMatrix(1.5707964f, 0.0f, 0.0f));
    QVConvertRateToHavokAngularVelocity(QVVector(0.0f, 2.0f, 0.0f), yawed, out);
    EXPECT_NEAR(QVKitTestLength(out), 2.0f, 0.04f);
    const QVMatrix& m = yawed.GetRotation();
    const float alongRight = out.x * m.m[0][0] + out.y * m.m[0][1] + out.z * m.m[0][2];
    EXPECT_NEAR(std::fabs(alongRight), QVKitTestLength(out), 1e-2f);
}

TEST(QVPhysicsConversions, TransformsReachTheKitOrthonormal)
{
    QVTransform transform;
    QVMatrix rotation = QVMakeRotationMatrix(0.3f, 0.2f, 0.1f);
    // A rotation scaled by hand (as a scale baked into the matrix would be).
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation.m[r][c] *= 1.5f;
    transform.SetRotation(rotation);
    transform.SetTranslate(QVPreciseVector(12345.678, -2.5, 0.25));
    QVKitTransform kit;
    QVConvertTransformToHavok(transform, kit);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            EXPECT_NEAR(ColumnDot(kit.mRotation, a, b), a == b ? 1.0f : 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(kit.mTranslation.x, 12345.678f);
    EXPECT_FLOAT_EQ(kit.mTranslation.y, -2.5f);

    // A clean rotation goes to the kit and back unchanged (rows <-> columns).
    QVTransform clean;
    clean.SetRotation(QVMakeRotationMatrix(0.3f, 0.2f, 0.1f));
    QVConvertTransformToHavok(clean, kit);
    QVMatrix back;
    QVConvertRotationFromHavok(kit.mRotation, back);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(back.m[r][c], clean.GetRotation().m[r][c], 1e-5f);
        EXPECT_EQ(back.m[r][3], 0.0f);
    }
    EXPECT_EQ(back.m[3][3], 1.0f);
}

TEST(QVPhysicsConversions, AngularDeltaTakesTheShortestArc)
{
    const QVKitQuat q0{0.0f, 0.0f, 0.0f, 1.0f};
    const float half = 0.005f;
    const QVKitQuat q1{0.0f, 0.0f, std::sin(half), std::cos(half)};
    QVKitQuat delta;
    QVQuaternionAngularDelta(q0, q1, delta);
    EXPECT_NEAR(delta.z, 2.0f * std::sin(half), 1e-6f);
    EXPECT_EQ(delta.w, 0.0f);
    // The same rotation written with the opposite sign gives the same delta.
    QVQuaternionAngularDelta(q0, QVKitQuat{-q1.x, -q1.y, -q1.z, -q1.w}, delta);
    EXPECT_NEAR(delta.z, 2.0f * std::sin(half), 1e-6f);
}
