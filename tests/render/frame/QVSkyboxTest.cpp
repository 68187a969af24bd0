// The skybox cube: six quads around the camera, each with a material of its own that the
// collector sends to the skybox step, and skybox names kept to plain names; the faces generated
// on the software GPU from the render scripts' generator table when their files are missing.

#include "render/QVRenderTestFixture.h"

#include "common/QVReferenceImage.h"
#include "common/QVTestSupport.h"
#include "content/manager/QVContentManager.h"
#include "render/content/QVRenderContentOps.h"
#include "render/passes/QVBuiltInRenderPasses.h"
#include "render/planet/QVPlanetPass.h"
#include "render/geometry/QVGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/views/QVView.h"
#include "render/views/QVViewTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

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

TEST(QVSkybox, TheRGBFlagChoosesThePassOfTreesBuiltAfterIt)
{
    QVViewTestContext context;
    QVSmartReference<QVView> before = context.Get().BuildSkybox();
    context.Get().SetSkyboxName("Tolvar_Skybox", true);
    QVSmartReference<QVView> after = context.Get().BuildSkybox();
    for (const auto& [tree, pass] : {std::pair{before.Get(), 6}, std::pair{after.Get(), 7}})
    {
        QVObject* rotation = tree->GetChild(0);
        for (int32_t i = 0; i < rotation->GetChildCount(); ++i)
            EXPECT_EQ(rotation->GetChild(i)->AsGeometry()->GetMaterial()->GetPasses()[0], pass);
    }
}

TEST(QVSkybox, ARegenerationRequestIsNotCancelledByALaterFalse)
{
    QVViewTestContext context;
    EXPECT_FALSE(context.Get().IsSkyboxRegenerating());
    context.Get().SetSkyboxGeneratorName("NightSky", false);
    EXPECT_FALSE(context.Get().IsSkyboxRegenerating());
    context.Get().SetSkyboxGeneratorName("NightSky", true);
    context.Get().SetSkyboxGeneratorName("OtherSky", false);
    EXPECT_TRUE(context.Get().IsSkyboxRegenerating());
    EXPECT_EQ(context.Get().GetSkyboxGeneratorName().GetStd(), "OtherSky");
}

namespace
{
const char* const kFaceFiles[6] = {"Tolvar_Skybox_Top.png",   "Tolvar_Skybox_Left.png", "Tolvar_Skybox_Front.png",
                                   "Tolvar_Skybox_Right.png", "Tolvar_Skybox_Back.png", "Tolvar_Skybox_Bottom.png"};

// The render context initialised on the software GPU over the default render scripts (the
// generator table among them) in a temporary folder without skybox faces.
class QVSkyboxGenerationTest : public QVRenderTest
{
protected:
    void SetUp() override
    {
        mRendererParts.mPasses = &QVMakeBuiltInRenderPass;
        QVRenderTest::SetUp();
        if (IsSkipped())
            return;
        CopyEngineShaders();
        StartShaderCompiler();
        QVRenderContentOps::Install();
        SetOption("SkyboxResolution", "128");
        mRender->Init();
        ASSERT_TRUE(mRender->GetRenderer()->HasDevice());
        mRender->BeginFrame();
    }
    void TearDown() override
    {
        QVContentManager::Get().Cleanup();
        QVRenderTest::TearDown();
    }

    int32_t SkyTasks() const
    {
        QVPlanetPass* pass = mRender->FindPlanetPass(QVRenderContext::QV_PLANET_DIFFUSE_MAPS, QVEnum("TolvarSkybox"));
        return pass ? pass->GetTaskCount() : 0;
    }
    // Frames until the sky's tiles are drawn and a frame began with none queued (at most 40).
    void RunUntilIdle()
    {
        for (int frame = 0; frame < 40 && (SkyTasks() > 0 || mRender->IsSkyboxRegenerating()); ++frame)
            mRender->Update();
        ASSERT_EQ(SkyTasks(), 0);
    }
    std::filesystem::path FacePath(int32_t inFace) const
    {
        return mFolder.GetPath() / "Data" / "Textures" / kFaceFiles[inFace];
    }
    // The files of the texture folder become the content manager's records, and the render side
    // lets go of the six faces: the next skybox looks for their files.
    void ForgetFilesOfFaces()
    {
        QVContentManager::Get().ScanTextures();
        for (const char* face : kFaceFiles)
            mRender->RemoveTextureByName(QVEnum(face));
    }
};
} // namespace

// Faces missing: all six are queued on the generator's planet pass, filed under their names, and
// written into the texture folder once the queues are empty. A later skybox with all six files
// present generates nothing; one file missing, or a request from the scripts, regenerates all six.
TEST_F(QVSkyboxGenerationTest, MissingFacesAreGeneratedAndWrittenOnce)
{
    for (int32_t face = 0; face < 6; ++face)
        ASSERT_FALSE(std::filesystem::exists(FacePath(face)));
    mRender->BuildSkybox();
    EXPECT_EQ(SkyTasks(), 6) << "one 128 x 128 tile per face";
    EXPECT_TRUE(mRender->IsSkyboxRegenerating());
    for (int32_t face = 0; face < 6; ++face)
    {
        EXPECT_NE(mRender->GetSkyboxFace(face), nullptr);
        EXPECT_EQ(mRender->GetTexture(QVEnum(kFaceFiles[face]), true, true), mRender->GetSkyboxFace(face))
            << "a filed texture is returned whatever the flags";
    }
    mRender->BuildSkybox();
    EXPECT_EQ(SkyTasks(), 6) << "a skybox built while the faces are drawn shows them, not six more";
    RunUntilIdle();
    EXPECT_FALSE(mRender->IsSkyboxRegenerating());
    for (int32_t face = 0; face < 6; ++face)
        EXPECT_TRUE(std::filesystem::exists(FacePath(face))) << kFaceFiles[face];

    ForgetFilesOfFaces();
    mRender->BuildSkybox();
    EXPECT_EQ(SkyTasks(), 0) << "all six files present";
    EXPECT_FALSE(mRender->IsSkyboxRegenerating());
    for (int32_t face = 0; face < 6; ++face)
        EXPECT_NE(mRender->GetSkyboxFace(face), nullptr) << "loaded from " << kFaceFiles[face];

    std::filesystem::remove(FacePath(2));
    ForgetFilesOfFaces();
    mRender->BuildSkybox();
    EXPECT_EQ(SkyTasks(), 6) << "one face missing: all six generated";
    RunUntilIdle();
    for (int32_t face = 0; face < 6; ++face)
        EXPECT_TRUE(std::filesystem::exists(FacePath(face))) << kFaceFiles[face];

    ForgetFilesOfFaces();
    ASSERT_TRUE(mRender->GetScript()->RunString("System.SetSkyboxGenerator('TolvarSkybox', true) "
                                                "System.SetSkyboxGenerator('TolvarSkybox', false)"));
    mRender->BuildSkybox();
    EXPECT_EQ(SkyTasks(), 6) << "asked for by the scripts";
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// The planet queues emptied (a script reload, an invalidation) while the faces are drawn: the
// half-drawn faces are never written, and the next skybox generates them again.
TEST_F(QVSkyboxGenerationTest, FacesWhoseTilesWereDroppedAreNotWritten)
{
    mRender->BuildSkybox();
    mRender->ClearPlanetPasses();
    for (int frame = 0; frame < 3; ++frame)
        mRender->Update();
    for (int32_t face = 0; face < 6; ++face)
        EXPECT_FALSE(std::filesystem::exists(FacePath(face))) << kFaceFiles[face];
    EXPECT_TRUE(mRender->IsSkyboxRegenerating());
    mRender->BuildSkybox();
    EXPECT_EQ(SkyTasks(), 6);
    RunUntilIdle();
    for (int32_t face = 0; face < 6; ++face)
        EXPECT_TRUE(std::filesystem::exists(FacePath(face))) << kFaceFiles[face];
}

// The tiles of one face: 128 x 128 texels each, row by row; a resolution below one texel is
// refused (1024 stands in).
TEST_F(QVSkyboxGenerationTest, AFaceIsCutIntoTilesOf128Texels)
{
    const struct
    {
        const char* resolution;
        int32_t tasksPerFace;
    } cases[] = {{"100", 1}, {"128", 1}, {"129", 4}, {"1024", 64}, {"0", 64}, {"-5", 64}};
    for (const auto& entry : cases)
    {
        SetOption("SkyboxResolution", entry.resolution);
        mRender->SetSkyboxGeneratorName("TolvarSkybox", true);
        mRender->BuildSkybox();
        EXPECT_EQ(SkyTasks(), 6 * entry.tasksPerFace) << "resolution " << entry.resolution;
        mRender->ClearPlanetPasses();
    }
}

// A generated face shows stars as points: many texels brighter than all eight neighbours, and
// few bright texels overall (no blotches several texels wide).
TEST_F(QVSkyboxGenerationTest, GeneratedFacesShowStarsAsPoints)
{
    mRender->BuildSkybox();
    RunUntilIdle();
    for (int32_t face = 0; face < 6; ++face)
    {
        const QVTestImage image = QVLoadTestImage(FacePath(face));
        ASSERT_EQ(image.mWidth, 128) << kFaceFiles[face];
        auto luma = [&image](int x, int y) {
            const uint8_t* p = &image.mRGBA[(static_cast<size_t>(y) * image.mWidth + x) * 4];
            return (p[0] + p[1] + p[2]) / 3;
        };
        int points = 0;
        int bright = 0;
        for (int y = 1; y < image.mHeight - 1; ++y)
        {
            for (int x = 1; x < image.mWidth - 1; ++x)
            {
                const int centre = luma(x, y);
                bright += centre > 60 ? 1 : 0;
                bool peak = centre > 40;
                for (int dy = -1; dy <= 1 && peak; ++dy)
                {
                    for (int dx = -1; dx <= 1 && peak; ++dx)
                        peak = (dx == 0 && dy == 0) || luma(x + dx, y + dy) < centre;
                }
                points += peak ? 1 : 0;
            }
        }
        EXPECT_GE(points, 8) << kFaceFiles[face] << ": stars";
        EXPECT_LT(bright, image.mWidth * image.mHeight / 50) << kFaceFiles[face] << ": bright texels";
        EXPECT_LE(bright, points * 3) << kFaceFiles[face] << ": stars are single points";
    }
}

// Textures by name: a name the content manager has no record of is no texture (no message), even
// when a file of that name lies in the texture folder; once the folder is scanned the file is
// loaded, filed, and the filed texture is served from then on whatever the flags ask.
TEST_F(QVSkyboxGenerationTest, OnlyTexturesTheContentManagerKnowsAreLoaded)
{
    const QVEnum noise("NoisePerlin1.png");
    EXPECT_EQ(mRender->GetTexture(QVEnum("NoSuchTexture.png"), true, true), nullptr);
    EXPECT_EQ(mRender->GetTexture(noise, false, true), nullptr) << "a file without a record";
    EXPECT_EQ(mRender->GetTexture(QVEnum(), true, true), nullptr);
    EXPECT_EQ(mReports.GetCount(), 0u);

    QVContentManager::Get().ScanTextures();
    QVTexture* loaded = mRender->GetTexture(noise, false, true);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(mRender->GetTexture(noise, true, false), loaded) << "filed: served as it is";
    mRender->RemoveTextureByName(noise);
    EXPECT_NE(mRender->GetTexture(noise, true, true), nullptr) << "let go: loaded again";
    EXPECT_EQ(mReports.GetCount(), 0u);
}
