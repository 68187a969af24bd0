// The skybox cube: six quads around the camera, each with a material of its own that the
// collector sends to the skybox step, and skybox names kept to plain names.

#include "common/QVTestSupport.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/views/QVView.h"
#include "render/views/QVViewTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(QVSkybox, TheCubeIsSixSkyboxQuadsUnderTheRotationNode)
{
    QVViewTestContext context;
    QVSmartReference<QVView> root = context.Get().BuildSkybox();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName().GetStd(), "Skybox Root");
    ASSERT_EQ(root->GetChildCount(), 1);
    QVObject* rotation = root->GetChild(0);
    EXPECT_EQ(rotation->GetName().GetStd(), "Skybox Rotation");
    ASSERT_EQ(rotation->GetChildCount(), 6);
    std::set<std::string> faces;
    for (int32_t i = 0; i < rotation->GetChildCount(); ++i)
    {
        QVGeometry* quad = rotation->GetChild(i)->AsGeometry();
        ASSERT_NE(quad, nullptr);
        QVMaterial* material = quad->GetMaterial();
        ASSERT_NE(material, nullptr);
        EXPECT_TRUE(material->IsSkybox());
        EXPECT_TRUE(material->IsUnlit());
        ASSERT_EQ(material->GetPasses().GetCount(), 1);
        EXPECT_EQ(material->GetPasses()[0], 6);
        faces.insert(material->GetTexture().GetString().GetStd());
        // Every face lies half the resolution (1024 by default) from the centre.
        quad->UpdateTransformsAndBounds();
        EXPECT_NEAR(quad->GetBounds().mCenter.Length(), 512.0, 1e-3) << material->GetTexture().GetString().GetStd();
    }
    EXPECT_EQ(faces, (std::set<std::string>{"Tolvar_Skybox_Top.png", "Tolvar_Skybox_Left.png",
                                            "Tolvar_Skybox_Front.png", "Tolvar_Skybox_Right.png",
                                            "Tolvar_Skybox_Back.png", "Tolvar_Skybox_Bottom.png"}));
}

TEST(QVSkybox, OnlyPlainNamesBecomeSkyboxNames)
{
    QVViewTestContext context;
    QVReportRecorder reports;
    for (const char* name : {"..\\..\\Scripts\\QVCore", "Data/Textures/Sky", "C:Sky", "Sky.png", ""})
    {
        context.Get().SetSkyboxName(name, true);
        EXPECT_EQ(context.Get().GetSkyboxName().GetStd(), "Tolvar_Skybox") << name;
    }
    EXPECT_EQ(reports.GetCount(), 5u);
    context.Get().SetSkyboxName("Nebula_Blue", false);
    EXPECT_EQ(context.Get().GetSkyboxName().GetStd(), "Nebula_Blue");
}
