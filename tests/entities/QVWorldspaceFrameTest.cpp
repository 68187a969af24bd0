#include "entities/QVObject.h"
#include "entities/QVPlanetPosition.h"
#include "entities/QVPlanetTransform.h"
#include "entities/QVWorldspaceFrame.h"
#include "entities/QVWorldspaceVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// A worldspace as the node rules see it: a node that starts a frame of its own, whose parent
// worldspace is set by the test (an entity takes it from its planet pointer).
class FakeWorldspace : public QVObject, public QVWorldspaceFrame
{
public:
    explicit FakeWorldspace(FakeWorldspace* inParentWorldspace = nullptr) : mpParentWorldspace(inParentWorldspace) {}

    QVWorldspaceFrame* GetParentWorldspace() const override { return mpParentWorldspace; }
    bool IsWorldspaceEntity() const override { return true; }
    void UpdateWorldTransform() override
    {
        QVObject::UpdateWorldTransform();
        UpdateFrame(mWorldTransform);
    }

    // Places the worldspace in its parent's frame and runs the frame update.
    void Place(const QVPreciseVector& inTranslation, float inYaw, float inPitch = 0.0f, float inScale = 1.0f)
    {
        QVTransform local;
        local.mTranslation = inTranslation;
        local.SetYawPitchRoll(inYaw, inPitch, 0.0f);
        local.mScale = inScale;
        SetLocalTransform(local);
        UpdateWorldTransform();
    }

private:
    FakeWorldspace* mpParentWorldspace;
};

void ExpectNearWorldspaceFrame(const QVPreciseVector& inActual, const QVPreciseVector& inExpected, double inTolerance)
{
    EXPECT_NEAR(inActual.x, inExpected.x, inTolerance);
    EXPECT_NEAR(inActual.y, inExpected.y, inTolerance);
    EXPECT_NEAR(inActual.z, inExpected.z, inTolerance);
}

bool BitEqual(const QVPreciseVector& inA, const QVPreciseVector& inB)
{
    return std::memcmp(&inA, &inB, sizeof(inA)) == 0;
}

// A small star system: a planet far from the origin, an anchor inside it, two interiors in the
// planet and a top-level station elsewhere.
struct WorldspaceFrameSystem
{
    QVSmartReference<FakeWorldspace> planet{new FakeWorldspace()};
    QVSmartReference<FakeWorldspace> anchor{new FakeWorldspace(planet.Get())};
    QVSmartReference<FakeWorldspace> shipA{new FakeWorldspace(planet.Get())};
    QVSmartReference<FakeWorldspace> shipB{new FakeWorldspace(planet.Get())};
    QVSmartReference<FakeWorldspace> station{new FakeWorldspace()};
    QVSmartReference<FakeWorldspace> stationShip{new FakeWorldspace(station.Get())};

    WorldspaceFrameSystem()
    {
        anchor->SetParent(planet.Get());
        shipA->SetParent(planet.Get());
        shipB->SetParent(planet.Get());
        stationShip->SetParent(station.Get());
        planet->Place(QVPreciseVector(1.5e11, -2.0e10, 3.0e9), 0.3f, 0.1f);
        anchor->Place(QVPreciseVector(123456.0, 7000.0, -250.0), 1.1f);
        shipA->Place(QVPreciseVector(-5000.0, 200.0, 10.0), -0.7f, 0.2f);
        shipB->Place(QVPreciseVector(8000.0, -300.0, 40.0), 2.0f);
        station->Place(QVPreciseVector(-4.0e10, 9.0e10, 0.0), -1.2f);
        stationShip->Place(QVPreciseVector(30.0, 40.0, 50.0), 0.5f, 0.0f, 2.0f);
    }
};

// Where a point of the worldspace's frame lies in the scene.
QVPreciseVector ToScene(const FakeWorldspace& inWorldspace, const QVPreciseVector& inPoint)
{
    return inWorldspace.GetSceneOrientation().TransformPrecise(inPoint);
}
} // namespace

TEST(QVWorldspaceFrame, FrameUpdateMovesThePlacementIntoTheFrameTransforms)
{
    WorldspaceFrameSystem system;
    // The planet sits at the origin of its own frame; its placement lives in the frame members.
    EXPECT_TRUE(system.planet->GetOrientation() == QVTransform());
    EXPECT_DOUBLE_EQ(system.planet->GetFrameTransform().mTranslation.x, 1.5e11);
    EXPECT_TRUE(system.planet->GetSceneOrientation() == system.planet->GetFrameTransform());

    // A nested worldspace: parent is the planet, whose world transform is the identity, so its
    // frame transform is its local transform and its scene transform is the chain.
    EXPECT_TRUE(system.anchor->GetFrameTransform() == system.anchor->GetLocalTransform());
    const QVTransform expectedScene = system.planet->GetSceneOrientation().Concat(system.anchor->GetLocalTransform());
    EXPECT_TRUE(system.anchor->GetSceneOrientation() == expectedScene);
    EXPECT_TRUE(system.anchor->GetOrientation() == QVTransform());
}

TEST(QVWorldspaceFrame, TransformToItselfOrToNullIsTheIdentity)
{
    WorldspaceFrameSystem system;
    QVTransform result;
    result.mTranslation = QVPreciseVector(1.0, 2.0, 3.0);
    QVGetTransformBetweenWorldspaces(system.planet.Get(), system.planet.Get(), result);
    EXPECT_TRUE(result == QVTransform());
    result.mScale = 4.0f;
    QVGetTransformBetweenWorldspaces(nullptr, system.anchor.Get(), result);
    EXPECT_TRUE(result == QVTransform());
    result.mScale = 4.0f;
    QVGetTransformBetweenWorldspaces(system.anchor.Get(), nullptr, result);
    EXPECT_TRUE(result == QVTransform());
}

TEST(QVWorldspaceFrame, ParentAndChildUseTheChildsFrameTransformAndItsInverse)
{
    WorldspaceFrameSystem system;
    QVTransform anchorToPlanet;
    QVGetTransformBetweenWorldspaces(system.planet.Get(), system.anchor.Get(), anchorToPlanet);
    EXPECT_TRUE(anchorToPlanet == system.anchor->GetFrameTransform());

    QVTransform planetToAnchor;
    QVGetTransformBetweenWorldspaces(system.anchor.Get(), system.planet.Get(), planetToAnchor);
    EXPECT_TRUE(planetToAnchor == system.anchor->GetFrameTransform().InvertPrecise());

    // Float rotations carry about 1e-7 of the 1.2e5 offset through the round trip.
    const QVPreciseVector p(12.0, -3.0, 4.5);
    ExpectNearWorldspaceFrame(planetToAnchor.TransformPrecise(anchorToPlanet.TransformPrecise(p)), p, 0.02);
}

TEST(QVWorldspaceFrame, SiblingsUseFrameTransformsAndStrangersUseSceneTransforms)
{
    WorldspaceFrameSystem system;
    QVTransform bToA;
    QVGetTransformBetweenWorldspaces(system.shipA.Get(), system.shipB.Get(), bToA);
    EXPECT_TRUE(bToA == system.shipA->GetFrameTransform().GetRelativePrecise(system.shipB->GetFrameTransform()));

    QVTransform stationShipToShipA;
    QVGetTransformBetweenWorldspaces(system.shipA.Get(), system.stationShip.Get(), stationShipToShipA);
    EXPECT_TRUE(stationShipToShipA ==
                system.shipA->GetSceneOrientation().GetRelativePrecise(system.stationShip->GetSceneOrientation()));

    // Both map a point of B's frame onto the point B's placement gives it, seen from A's
    // frame. The rotations are floats, so the result is good to about 1e-7 of the distances
    // involved: 1e4 between the ships, 2e11 between the planet and the station.
    const QVPreciseVector p(7.0, 8.0, -9.0);
    const QVPreciseVector pInPlanet = system.shipB->GetFrameTransform().TransformPrecise(p);
    ExpectNearWorldspaceFrame(system.shipA->GetFrameTransform().TransformPrecise(bToA.TransformPrecise(p)), pInPlanet, 0.01);
    ExpectNearWorldspaceFrame(ToScene(*system.shipA, stationShipToShipA.TransformPrecise(p)), ToScene(*system.stationShip, p), 2e5);
}

TEST(QVWorldspaceFrame, PositionsCarriedIntoTheirOwnWorldspaceComeBackBitForBit)
{
    WorldspaceFrameSystem system;
    const QVPlanetPosition position{system.shipA.Get(), QVPreciseVector(0.1, 1e-9, 12345.678901234)};
    EXPECT_TRUE(BitEqual(position.GetIn(system.shipA.Get()), position.mPosition));
    EXPECT_TRUE(BitEqual(position.GetIn(nullptr), position.mPosition));

    // Into the planet: the ship's frame transform applied to the point (the split rotation
    // differs from the plain one by float rounding).
    const QVPreciseVector inPlanet = position.GetIn(system.planet.Get());
    ExpectNearWorldspaceFrame(inPlanet, system.shipA->GetFrameTransform().TransformPrecise(position.mPosition), 0.01);
    // And back.
    ExpectNearWorldspaceFrame(QVPlanetPosition{system.planet.Get(), inPlanet}.GetIn(system.shipA.Get()), position.mPosition, 0.01);
}

TEST(QVWorldspaceFrame, VectorsAreOnlyRotated)
{
    WorldspaceFrameSystem system;
    const QVWorldspaceVector direction{system.stationShip.Get(), QVVector(0.0f, 1.0f, 0.0f)};
    const QVVector inStation = direction.GetIn(system.station.Get());
    // Scale 2 and the translation play no part; yaw 0.5 turns the forward axis.
    EXPECT_NEAR(inStation.Length(), 1.0f, 1e-6f);
    EXPECT_NEAR(inStation.x, -std::sin(0.5f), 1e-6f);
    EXPECT_NEAR(inStation.y, std::cos(0.5f), 1e-6f);

    const QVVector same = direction.GetIn(system.stationShip.Get());
    EXPECT_EQ(same.x, 0.0f);
    EXPECT_EQ(same.y, 1.0f);
}

TEST(QVWorldspaceFrame, TransformsAreComposedIntoTheTargetFrame)
{
    WorldspaceFrameSystem system;
    QVPlanetTransform placed{system.anchor.Get(), QVTransform()};
    placed.mTransform.mTranslation = QVPreciseVector(1.0, 2.0, 3.0);
    placed.mTransform.SetYawPitchRoll(0.25f, 0.0f, 0.0f);

    EXPECT_TRUE(placed.GetIn(system.anchor.Get()) == placed.mTransform);
    EXPECT_TRUE(placed.GetIn(nullptr) == placed.mTransform);

    const QVTransform inPlanet = placed.GetIn(system.planet.Get());
    EXPECT_TRUE(inPlanet == system.anchor->GetFrameTransform().ComposePrecise(placed.mTransform));
    ExpectNearWorldspaceFrame(inPlanet.mTranslation, system.anchor->GetFrameTransform().TransformPrecise(placed.mTransform.mTranslation), 1e-6);
}

TEST(QVWorldspaceFrame, ChildOfAWorldspaceTakesItsLocalTransformAsWorldTransform)
{
    WorldspaceFrameSystem system;
    QVSmartReference<QVObject> crate(new QVObject());
    crate->SetParent(system.anchor.Get());
    QVTransform local;
    local.mTranslation = QVPreciseVector(4.0, 5.0, 6.0);
    local.SetYawPitchRoll(0.5f, 0.25f, 0.125f);
    local.mScale = 2.0f;
    crate->SetLocalTransform(local);
    system.planet->Update();
    EXPECT_TRUE(crate->GetOrientation() == local);
}
