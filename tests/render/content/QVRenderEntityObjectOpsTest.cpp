#include "common/QVTestSupport.h"
#include "render/content/QVRenderEntityObjectOps.h"
#include "render/geometry/QVGeometry.h"
#include "render/lights/QVLight.h"
#include "render/materials/QVMaterial.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(QVRenderEntityObjectOps, BoxIsAWhiteUnitBoxGeometry)
{
    QVRenderEntityObjectOps& ops = QVRenderEntityObjectOps::Get();
    QVSmartReference<QVObject> box = ops.CreateBox();
    ASSERT_TRUE(box->IsGeometry());
    box->UpdateTransformsAndBounds();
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
    EXPECT_EQ(light->GetRange(), 3.0);
    EXPECT_EQ(QVRenderEntityObjectOps::Get().GetLightType("SPOT"), QV_LIGHT_SPOT);
}
} // namespace
