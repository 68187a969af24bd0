/*
 * Tests lights and the geometry they light. The fixture places lights and boxes, updating their
 * transforms so that world spheres are current, and owns a scene view with one room view.
 * Attaching a light to the scene puts it in the light list and gives it the room's id; AddLight
 * then decides from type, range and room whether a geometry takes it. The tests follow this from
 * the type names to the removal of lights again.
 */
#include "common/QVTestSupport.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMeshBuilders.h"
#include "render/lights/QVLight.h"
#include "render/views/entity/QVRoomView.h"
#include "render/views/scene/QVSceneView.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace
{
class QVLightTest : public testing::Test
{
protected:
    // A placed light of a type and range, its sphere updated.
    QVSmartReference<QVLight> MakeLight(int32_t inType, double inRange, double inX)
    {
        QVSmartReference<QVLight> light(new QVLight());
        light->SetType(inType);
        light->SetRange(inRange);
        light->SetTranslate(inX, 0, 0);
        // The light sphere is centred on the world position, so without this update it would not
        // yet follow the translation set above.
        light->UpdateTransformsAndBounds();
        return light;
    }

    // A unit box geometry at the origin with a lit material.
    QVSmartReference<QVGeometry> MakeGeometry()
    {
        QVSmartReference<QVGeometry> geometry = QVCreateBoxGeometry(1, 1, 1);
        geometry->SetMaterial(QVSmartReference<QVMaterial>(new QVMaterial()).Get());
        geometry->UpdateTransformsAndBounds();
        return geometry;
    }

    // How often the scene view's light list holds the light.
    int32_t CountInScene(const QVLight* inLight) const
    {
        // Counts instead of stopping at the first match, so a light that was registered twice
        // would show up as 2.
        int32_t count = 0;
        for (const QVSmartReference<QVLight>& light : mScene->GetLights())
            count += light.Get() == inLight ? 1 : 0;
        return count;
    }

    // The scene view lights join, with a room view (id 77) that can hold them.
    QVSmartReference<QVSceneView> mScene{new QVSceneView()};
    // Must stay below mScene: members are initialised in the order of their declaration, and this
    // one calls into the scene view.
    QVRoomView* mRoom = mScene->AddRoomView(QVID(77));
};
} // namespace

TEST_F(QVLightTest, TypeNamesAreExact)
{
    QVReportRecorder reports;
    EXPECT_EQ(QVLight::GetLightType("AMBIENT"), QV_LIGHT_AMBIENT);
    EXPECT_EQ(QVLight::GetLightType("SPOT"), QV_LIGHT_SPOT);
    EXPECT_EQ(reports.GetCount(), 0u);
    // The match minds upper and lower case: "Point" is unknown and is reported with the text that
    // was asked for.
    EXPECT_EQ(QVLight::GetLightType("Point"), QV_LIGHT_UNKNOWN);
    EXPECT_TRUE(reports.Contains("QVLight::GetLightType() Cannot find unrecognized type: Point"));
}

TEST_F(QVLightTest, LightSpheresByType)
{
    // Direction and ambient lights reach everywhere, so the range of 10 is ignored and the radius
    // is FLT_MAX. A star still carries its own range here.
    EXPECT_EQ(MakeLight(QV_LIGHT_DIRECTION, 10, 0)->GetLightSphere().mRadius, static_cast<double>(FLT_MAX));
    EXPECT_EQ(MakeLight(QV_LIGHT_AMBIENT, 10, 0)->GetLightSphere().mRadius, static_cast<double>(FLT_MAX));
    EXPECT_EQ(MakeLight(QV_LIGHT_STAR, 1e12, 0)->GetLightSphere().mRadius, 1e12);
    // A light of unknown type gets a sphere like a point light's, with the range 7 as radius
    // around x = 3. Its bounds stay at 0.1, so the range does not enlarge the node itself.
    QVSmartReference<QVLight> point = MakeLight(QV_LIGHT_UNKNOWN, 7, 3);
    EXPECT_EQ(point->GetLightSphere().mRadius, 7.0);
    EXPECT_EQ(point->GetLightSphere().mCenter.x, 3.0);
    EXPECT_EQ(point->GetBounds().mRadius, 0.1);
}

TEST_F(QVLightTest, RoomIdComesFromTheHolderViewAndCopiesDropIt)
{
    QVSmartReference<QVLight> light = MakeLight(QV_LIGHT_POINT, 5, 0);
    // Set here to values other than the defaults, so that the copy below can show it starts with
    // the defaults again. The range is copied.
    light->SetParameter(2.0f);
    light->SetCrossWorldspace();
    mScene->AttachView(light.Get(), mRoom);
    EXPECT_EQ(light->GetRoomID(), QVID(77));
    EXPECT_EQ(CountInScene(light.Get()), 1) << "registered with the scene view";
    // The index is the light's place in the scene's list, which is the last one just after
    // attaching.
    EXPECT_EQ(light->GetIndex(), mScene->GetLights().GetCount() - 1);

    QVSmartReference<QVObject> copy = light->Clone();
    QVLight* copied = copy->AsLight();
    // The copy has not been attached to any view, so it has no room even though its source is in
    // room 77.
    EXPECT_EQ(copied->GetRoomID(), QVID::None());
    EXPECT_EQ(copied->GetRange(), 5.0);
    EXPECT_EQ(copied->GetParameter(), -FLT_MAX);
    EXPECT_FALSE(copied->IsCrossWorldspace());

    // A holder that is not a room view gives no id.
    mScene->AttachView(copied, nullptr);
    EXPECT_EQ(copied->GetRoomID(), QVID::None());
    EXPECT_EQ(CountInScene(copied), 1);

    // Leaving the scene drops the light from the list and from the geometry it lit.
    QVSmartReference<QVGeometry> lit = MakeGeometry();
    mScene->AttachView(lit.Get(), nullptr);
    // Passed as in a room because the light is in one; with false the geometry would refuse it and
    // the detach below would have nothing to drop.
    lit->AddLight(light.Get(), true);
    ASSERT_EQ(lit->GetLightCount(), 1);
    // One call clears both sides, the scene's list and the geometry's own light list, so the
    // geometry is not left with a light that has gone.
    mScene->DetachView(light.Get());
    EXPECT_EQ(light->GetRoomID(), QVID::None());
    EXPECT_EQ(CountInScene(light.Get()), 0);
    EXPECT_EQ(lit->GetLightCount(), 0);
    EXPECT_EQ(CountInScene(copied), 1) << "the other light stays";
}

TEST_F(QVLightTest, GeometryTakesLightsByTheRoomRules)
{
    QVSmartReference<QVLight> roomLight = MakeLight(QV_LIGHT_POINT, 2, 0);
    mScene->AttachView(roomLight.Get(), mRoom);
    // The first two cases below mean nothing unless this light counts as being in a room.
    ASSERT_TRUE(roomLight->IsInRoom());
    // The box sits at the origin. This light is 1 away with a range of 2 and reaches it; the next
    // is 100 away with the same range and does not.
    QVSmartReference<QVLight> near = MakeLight(QV_LIGHT_POINT, 2, 1);
    QVSmartReference<QVLight> far = MakeLight(QV_LIGHT_POINT, 2, 100);
    QVSmartReference<QVLight> star = MakeLight(QV_LIGHT_STAR, 1, 1e6);
    QVSmartReference<QVLight> ambient = MakeLight(QV_LIGHT_AMBIENT, 0, 0);
    QVSmartReference<QVLight> crossing = MakeLight(QV_LIGHT_SPOT, 2, 0);
    crossing->SetCrossWorldspace();

    struct Case
    {
        const char* mName;
        QVLight* mLight;
        bool mInRoom;
        bool mTaken;
    };
    // Light and geometry must agree on being in a room, unless the light crosses worldspaces.
    // Between two outside ones the range decides, but ambient and star lights skip it: the star is
    // 1e6 away with a range of 1 and is still taken.
    const Case cases[] = {
        {"room light, room geometry", roomLight.Get(), true, true},
        {"room light, outside geometry", roomLight.Get(), false, false},
        {"outside light, room geometry", near.Get(), true, false},
        {"outside light in range", near.Get(), false, true},
        {"outside light out of range", far.Get(), false, false},
        {"star out of range", star.Get(), false, true},
        {"ambient", ambient.Get(), false, true},
        {"cross-worldspace into a room", crossing.Get(), true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // A new geometry per case, so the count can only be 0 or 1 and does not depend on the
        // order of the cases.
        QVSmartReference<QVGeometry> geometry = MakeGeometry();
        geometry->AddLight(c.mLight, c.mInRoom);
        EXPECT_EQ(geometry->GetLightCount(), c.mTaken ? 1 : 0);
    }

    // Unlit geometry takes no light; a child of it is asked all the same.
    QVSmartReference<QVGeometry> unlit = MakeGeometry();
    unlit->GetMaterial()->SetUnlit(true);
    QVSmartReference<QVGeometry> child = MakeGeometry();
    child->SetParent(unlit.Get());
    // Updates from the parent so that the child's bounds are current in its new place before the
    // range test.
    unlit->UpdateTransformsAndBounds();
    unlit->AddLight(near.Get(), false);
    EXPECT_EQ(unlit->GetLightCount(), 0);
    EXPECT_EQ(child->GetLightCount(), 1);

    // Transform updates drop the local lights and keep ambient and star lights.
    QVSmartReference<QVGeometry> geometry = MakeGeometry();
    for (QVLight* light : {near.Get(), star.Get(), ambient.Get(), crossing.Get()})
        geometry->AddLight(light, false);
    EXPECT_EQ(geometry->GetLightCount(), 4);
    // The point and the spot light go, which leaves the star and the ambient light, 2 of 4. Local
    // lights have to be added again after a move, as their range test may now turn out
    // differently.
    geometry->UpdateTransformsAndBounds();
    EXPECT_EQ(geometry->GetLightCount(), 2);
    geometry->RemoveLight(star.Get());
    EXPECT_EQ(geometry->GetLightCount(), 1);
    // Leaving the scene view clears the ambient light too, which transform updates keep.
    geometry->OnRemovedFromSceneView(nullptr);
    EXPECT_EQ(geometry->GetLightCount(), 0);
}
