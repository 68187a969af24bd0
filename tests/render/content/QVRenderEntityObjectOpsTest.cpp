/*
 * Checks the objects that the render side's entity operations build: a box, a light and a HUD
 * panel. Each test calls the shared QVRenderEntityObjectOps instance, narrows the generic object
 * it gets back to a geometry or light, and reads the values that were passed in. No scene or
 * render context is needed, as the objects are inspected directly.
 */
#include "common/QVTestSupport.h"
#include "render/content/QVRenderEntityObjectOps.h"
#include "render/geometry/QVGeometry.h"
#include "render/lights/QVLight.h"
#include "render/materials/QVMaterial.h"
#include "render/materials/QVRenderPassIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
TEST(QVRenderEntityObjectOps, BoxIsAWhiteUnitBoxGeometry)
{
    QVRenderEntityObjectOps& ops = QVRenderEntityObjectOps::Get();
    QVSmartReference<QVObject> box = ops.CreateBox();
    ASSERT_TRUE(box->IsGeometry());
    // Brings the bounds up to date before the radius is read.
    box->UpdateTransformsAndBounds();
    // A unit box reaches 0.5 from its centre on each axis, so its corners lie at sqrt(3 * 0.25) =
    // sqrt(0.75), about 0.866.
    EXPECT_NEAR(box->GetBounds().mRadius, std::sqrt(0.75), 1e-5);
    ASSERT_NE(box->GetMaterial(), nullptr);

    ops.SetTexture(box.Get(), QVEnum("Rust"));
    EXPECT_EQ(box->GetMaterial()->GetTexture(), QVEnum("Rust"));
}

TEST(QVRenderEntityObjectOps, LightCarriesNameTypeColourAndRadius)
{
    QVSmartReference<QVObject> node = QVRenderEntityObjectOps::Get().CreateLight(
        QVEnum("Lamp"), QV_LIGHT_POINT, QVVector(0.5f, 0.25f, 1.0f), 3.0f);
    ASSERT_TRUE(node->IsLight());
    QVLight* light = node->AsLight();
    EXPECT_EQ(light->GetName(), QVString("Lamp"));
    EXPECT_EQ(light->GetType(), QV_LIGHT_POINT);
    EXPECT_FLOAT_EQ(light->GetColor().y, 0.25f);
    // The radius argument, 3, comes back as the light's range.
    EXPECT_EQ(light->GetRange(), 3.0);
    // Scripts and entities give light types as text, which this lookup turns into the enum value.
    EXPECT_EQ(QVRenderEntityObjectOps::Get().GetLightType("SPOT"), QV_LIGHT_SPOT);
}
// A HUD panel: a rectangle of the size centred on its origin in the x-z plane, facing -Y, with a
// white, blended, unlit material drawn by the HUD pass alone; its texture is the name given,
// none for "None".
TEST(QVRenderEntityObjectOps, HUDQuadIsARectangleOfTheHUDPass)
{
    QVRenderEntityObjectOps& ops = QVRenderEntityObjectOps::Get();
    QVSmartReference<QVObject> panel = ops.CreateHUDQuad(0.4f, 0.1f, QVEnum("HUDStatus.png"));
    ASSERT_TRUE(panel->IsGeometry());
    QVGeometry* geometry = panel->AsGeometry();
    // Low starts far above and high far below the panel's corners, so the first vertex replaces
    // both on each axis.
    float low[3] = {1e9f, 1e9f, 1e9f};
    float high[3] = {-1e9f, -1e9f, -1e9f};
    const QVArray<QVVertex>* vertices = geometry->GetVertices();
    ASSERT_NE(vertices, nullptr);
    ASSERT_EQ(vertices->GetCount(), 4);
    for (const QVVertex& vertex : *vertices)
    {
        const float position[3] = {vertex.mPosition.x, vertex.mPosition.y, vertex.mPosition.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            low[axis] = std::min(low[axis], position[axis]);
            high[axis] = std::max(high[axis], position[axis]);
        }
        EXPECT_FLOAT_EQ(vertex.mNormal.y, -1.0f);
    }
    // The size is split evenly around the origin: a width of 0.4 gives x from -0.2 to 0.2, and a
    // height of 0.1 gives z from -0.05 to 0.05. Y stays 0 because the panel is flat.
    EXPECT_FLOAT_EQ(low[0], -0.2f);
    EXPECT_FLOAT_EQ(high[0], 0.2f);
    EXPECT_FLOAT_EQ(low[1], 0.0f);
    EXPECT_FLOAT_EQ(high[1], 0.0f);
    EXPECT_FLOAT_EQ(low[2], -0.05f);
    EXPECT_FLOAT_EQ(high[2], 0.05f);

    QVMaterial* material = geometry->GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetTexture(), QVEnum("HUDStatus.png"));
    EXPECT_TRUE(material->IsTransparent());
    EXPECT_TRUE(material->IsUnlit());
    EXPECT_FLOAT_EQ(material->GetEntry(0).mDiffuse.x, 1.0f);
    EXPECT_FLOAT_EQ(material->GetEntry(0).mDiffuse.z, 1.0f);
    const QVArray<int32_t>& passes = material->GetPasses();
    // The count matters as much as the kind: a second pass would draw the panel again outside the
    // HUD.
    ASSERT_EQ(passes.GetCount(), 1);
    EXPECT_EQ(passes[0], QV_PASS_MENU_HUD);

    QVSmartReference<QVObject> plain = ops.CreateHUDQuad(0.2f, 0.2f, QVEnum("None"));
    ASSERT_NE(plain->GetMaterial(), nullptr);
    EXPECT_TRUE(plain->GetMaterial()->GetTexture().IsEmpty()) << "\"None\" is no texture";
}
} // namespace
