#include <gtest/gtest.h>

#include "render/views/QVPortalView.h"

namespace
{
// A 2 x 2 portal; rows of inRotation are its right, forward (front) and up.
QVSmartReference<QVPortalView> MakeViewPortal(const QVPreciseVector& inPosition, const QVMatrix& inRotation = QVMatrix(),
                                          float inWidth = 2.0f, float inHeight = 2.0f)
{
    QVSmartReference<QVPortalView> portal(new QVPortalView());
    portal->Init(QVID(7), QVID(8), QVVector(inWidth, 0.0f, inHeight));
    QVTransform world;
    world.SetRotation(inRotation);
    world.SetTranslate(inPosition);
    portal->SetWorldTransform(world);
    return portal;
}

// A quarter turn about z: right = (0, 1, 0), forward = (-1, 0, 0), up = (0, 0, 1); local
// (x, y, z) is world (-y, x, z) from the portal's position.
// Written out rather than from a float angle, whose cosine is not exactly 0, so that the cases
// on the boundaries stay exact.
QVMatrix QuarterTurn()
{
    QVMatrix m;
    m[0][0] = 0.0f; m[0][1] = 1.0f;
    m[1][0] = -1.0f; m[1][1] = 0.0f;
    return m;
}
}

TEST(QVPortalViewTest, DefaultsAndInit)
{
    QVSmartReference<QVPortalView> portal(new QVPortalView());
    EXPECT_EQ(portal->GetName(), "Portal View");
    EXPECT_TRUE(portal->IsPortalView());
    EXPECT_EQ(portal->AsPortalView(), portal.Get());
    EXPECT_FALSE(portal->GetTargetId().IsValid());
    EXPECT_FLOAT_EQ(portal->GetWidth(), 1.0f);
    EXPECT_FLOAT_EQ(portal->GetHeight(), 1.0f);
    EXPECT_TRUE(portal->IsOpen());

    portal->Init(QVID(40), QVID(41), QVVector(3.0f, 9.0f, 2.5f));
    portal->SetOpen(false);
    EXPECT_EQ(portal->GetTargetId().GetValue(), 40u);
    EXPECT_EQ(portal->GetPartnerId().GetValue(), 41u);
    EXPECT_FLOAT_EQ(portal->GetWidth(), 3.0f);   // the size's x
    EXPECT_FLOAT_EQ(portal->GetHeight(), 2.5f);  // the size's z
    EXPECT_FALSE(portal->IsOpen());
}

TEST(QVPortalViewTest, SphereTouchesRectangle)
{
    struct Case
    {
        const char* name;
        QVPreciseVector localCenter;
        double radius;
        bool touches;
    };
    const Case cases[] = {
        {"in front of the middle", {0, 0.5, 1}, 1.0, true},
        {"too far in front", {0, 1.5, 1}, 1.0, false},
        {"behind the middle", {0, -0.9, 1}, 1.0, true},
        {"on the plane beside the edge", {1.9, 0, 1}, 1.0, true},
        {"beside the edge, out of reach", {2.1, 0, 1}, 1.0, false},
        // Centre above the top edge but within its radius.
        {"above the top edge", {0, 0, 2.5}, 1.0, true},
        {"far above the top edge", {0, 0, 3.5}, 1.0, false},
        {"below the floor", {0, 0, -0.5}, 1.0, true},
        // Off a corner diagonally: 0.75 left of the plane distance against 0.5 away.
        {"off the corner", {1.5, 0.5, 2.5}, 1.0, true},
        {"off the corner, short", {1.5, 0.5, 2.5}, 0.8, false},
        {"exactly reaching the edge", {2, 0, 1}, 1.0, true},
    };
    // The same cases for a portal at the origin and for one moved far out and turned.
    const QVPreciseVector origin(1.0e7, -3.0e6, 250.0);
    for (int placed = 0; placed < 2; ++placed)
    {
        QVSmartReference<QVPortalView> portal =
            placed ? MakeViewPortal(origin, QuarterTurn()) : MakeViewPortal(QVPreciseVector(0, 0, 0));
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << (placed ? " (placed)" : ""));
            // Local (x, y, z) of the turned portal is world (-y, x, z) from its origin.
            const QVPreciseVector world =
                placed ? origin + QVPreciseVector(-c.localCenter.y, c.localCenter.x, c.localCenter.z) : c.localCenter;
            EXPECT_EQ(portal->SphereTouchesRectangle(world, c.radius), c.touches);
        }
    }
}

TEST(QVPortalViewTest, IsInFront)
{
    QVSmartReference<QVPortalView> portal = MakeViewPortal(QVPreciseVector(100, 50, 0), QuarterTurn());
    struct Case
    {
        QVPreciseVector position;
        bool front;
    };
    const Case cases[] = {
        {{99, 50, 0}, true},    // forward is -x
        {{101, 50, 0}, false},
        {{100, 80, 3}, true},   // on the plane
        {{100.0001, -1000, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.y);
        QVSmartReference<QVObject> object(new QVObject());
        QVTransform world;
        world.SetTranslate(c.position);
        object->SetWorldTransform(world);
        EXPECT_EQ(portal->IsInFront(*object), c.front);
    }
}

TEST(QVPortalViewTest, LineCrossesRectangle)
{
    struct Case
    {
        const char* name;
        QVPreciseVector a, b;
        bool crosses;
    };
    const Case cases[] = {
        {"straight through", {0, -1, 1}, {0, 1, 1}, true},
        {"both in front: the whole line counts", {0, 2, 1}, {0, 1, 1}, true},
        {"slanted through", {-3, -1, 1}, {1, 1, 1}, true},
        {"beside the opening", {5, -1, 1}, {5, 1, 1}, false},
        {"on the side edge", {1, -1, 1}, {1, 1, 1}, true},
        {"just under the floor", {0, -1, -0.5}, {0, 1, -0.5}, true},
        {"a metre under the floor", {0, -1, -1.5}, {0, 1, -1.5}, false},
        {"above the top", {0, -1, 2.5}, {0, 1, 2.5}, false},
        {"parallel in the plane", {-0.5, 0, 1}, {0.5, 0, 1}, false},
        {"parallel in front", {-0.5, 1, 1}, {0.5, 1, 1}, false},
        {"one point", {0, 1, 1}, {0, 1, 1}, false},
    };
    QVSmartReference<QVPortalView> portal = MakeViewPortal(QVPreciseVector(0, 0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(portal->LineCrossesRectangle(c.a, c.b), c.crosses);
    }
    // Far from the origin the double positions keep the answer.
    const QVPreciseVector far(5.0e8, 5.0e8, 0.0);
    QVSmartReference<QVPortalView> distant = MakeViewPortal(far);
    EXPECT_TRUE(distant->LineCrossesRectangle(far + QVPreciseVector(0.9, -1, 1), far + QVPreciseVector(0.9, 1, 1)));
    EXPECT_FALSE(distant->LineCrossesRectangle(far + QVPreciseVector(1.1, -1, 1), far + QVPreciseVector(1.1, 1, 1)));
}

TEST(QVPortalViewTest, NegativeSizeFromAMessageIsHarmless)
{
    QVSmartReference<QVPortalView> portal = MakeViewPortal(QVPreciseVector(0, 0, 0), QVMatrix(), -2.0f, -1.0f);
    EXPECT_FALSE(portal->SphereTouchesRectangle(QVPreciseVector(0, 0.5, 1), 1.0));
    EXPECT_FALSE(portal->LineCrossesRectangle(QVPreciseVector(0, -1, 1), QVPreciseVector(0, 1, 1)));
}
