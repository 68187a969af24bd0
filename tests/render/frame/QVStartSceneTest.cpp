// The render frame end to end on the software rasteriser: a small scene built from the render
// messages the gameplay side sends (skybox, lit models, a light, a camera) is drawn through the
// collector's pass sequence and presented; the back buffer is compared with a reference image.
//
// The reference is regenerated with scripts/make-reference-images.sh, which runs this test
// with QV_UPDATE_REFERENCE_IMAGES=1 (it then writes the image instead of comparing).

#include "render/QVRenderTestFixture.h"

#include "entities/entity/QVEntity.h"
#include "content/manager/QVContentManager.h"
#include "game/QVGame.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "render/content/QVRenderContentOps.h"
#include "render/context/QVRenderMessages.h"
#include "render/geometry/QVLoadObjectFile.h"
#include "render/lights/QVLight.h"
#include "render/passes/QVBuiltInRenderPasses.h"
#include "runtime/context/QVMessage.h"
#include "runtime/math/QVRotationMath.h"
#include "runtime/context/QVScopedCurrentContext.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const QVID kScene(51000);
const QVID kAnchor(51001);
const QVID kViewer(51002);
const QVID kCrate(51003);
const QVID kBall(51004);
const QVID kLamp(51005);
const QVID kLight(51006);
const QVID kPartBase(51100);

// Per channel, a pixel may differ this much from the reference (software rasterisers round
// differently), and this share of the pixels may differ more.
constexpr int kChannelTolerance = 6;
constexpr double kOutlierShare = 0.01;
// The size of the picture (the window's resolution options).
constexpr int kWidth = 128;
constexpr int kHeight = 96;

std::filesystem::path ReferencePath(const std::string& inName)
{
    return std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "tests" / "render" / "frame" / "reference" /
           (inName + ".png");
}

QVTransform At(double inX, double inY, double inZ, float inYaw = 0.0f)
{
    QVTransform transform;
    transform.mTranslation = QVPreciseVector(inX, inY, inZ);
    transform.SetRotation(QVMakeRotationMatrix(inYaw, 0.0f, 0.0f));
    return transform;
}

// The back buffer compared with the reference image of the name (tests/render/frame/reference/
// <name>.png). With QV_UPDATE_REFERENCE_IMAGES set the image is written instead and the test skipped.
void CompareWithReference(const std::string& inName, const std::vector<uint8_t>& shot)
{
    ASSERT_EQ(shot.size(), static_cast<size_t>(kWidth * kHeight * 4));

    if (std::getenv("QV_UPDATE_REFERENCE_IMAGES"))
    {
        std::filesystem::create_directories(ReferencePath(inName).parent_path());
        ASSERT_NE(stbi_write_png(ReferencePath(inName).c_str(), kWidth, kHeight, 4, shot.data(), kWidth * 4), 0);
        GTEST_SKIP() << "reference written: " << ReferencePath(inName);
    }

    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* reference = stbi_load(ReferencePath(inName).c_str(), &width, &height, &channels, 4);
    ASSERT_NE(reference, nullptr) << "no reference image " << ReferencePath(inName);
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    int outliers = 0;
    int worst = 0;
    std::vector<uint8_t> difference(shot.size(), 255);
    for (size_t i = 0; i < shot.size(); i += 4)
    {
        int pixelWorst = 0;
        for (size_t c = 0; c < 3; ++c)
        {
            const int delta = std::abs(static_cast<int>(shot[i + c]) - static_cast<int>(reference[i + c]));
            pixelWorst = std::max(pixelWorst, delta);
            difference[i + c] = static_cast<uint8_t>(std::min(255, delta * 8));
        }
        worst = std::max(worst, pixelWorst);
        outliers += pixelWorst > kChannelTolerance ? 1 : 0;
    }
    stbi_image_free(reference);
    const double share = static_cast<double>(outliers) / (kWidth * kHeight);
    if (share > kOutlierShare)
    {
        // The actual image and the difference (eight times amplified) in the temporary folder
        // (the test's working folder goes with the test).
        const std::filesystem::path out = std::filesystem::temp_directory_path();
        stbi_write_png((out / (inName + "-actual.png")).c_str(), kWidth, kHeight, 4, shot.data(), kWidth * 4);
        stbi_write_png((out / (inName + "-difference.png")).c_str(), kWidth, kHeight, 4, difference.data(),
                       kWidth * 4);
    }
    EXPECT_LE(share, kOutlierShare) << outliers << " pixels differ by more than " << kChannelTolerance
                                    << " (worst " << worst << "); actual and difference images in "
                                    << std::filesystem::temp_directory_path();
}

class QVStartSceneTest : public QVRenderTest
{
protected:
    void SetUp() override
    {
        QVRenderTest::SetUp();
        if (IsSkipped())
            return;
        CopyEngineShaders();
        SetOption("ResolutionWidth", "128");
        SetOption("ResolutionHeight", "96");
        mRender->UpdateViewSize();
        StartShaderCompiler();
        QVInstallBuiltInRenderPasses();
        QVRenderContentOps::Install();
        mRender->Init();
        ASSERT_TRUE(mRender->GetRenderer()->HasDevice());
        // Init hands the GL context on to the thread that runs the frames: here, this one.
        mRender->BeginFrame();
    }
    void TearDown() override
    {
        QVRenderer::SetPassFactory(nullptr);
        QVRenderTest::TearDown();
    }

    template <typename... TArgs>
    void Send(QVEnum inType, TArgs&&... inArgs)
    {
        QVMessage* message = QVMessage::Acquire(inType);
        (message->AddArgument(std::forward<TArgs>(inArgs)), ...);
        mRender->HandleMessage(message);
        QVMessage::Release(message);
    }

    // An entity standing under the anchor with the model of the file as its object.
    void AddModel(QVID inEntity, const char* inName, const char* inModel, const QVTransform& inTransform)
    {
        Send(QV_MSG_ADD_ENTITY, kScene, inEntity, QVEnum(inName));
        Send(MESSAGE_ATTACH_ENTITY, kScene, kAnchor, inEntity, inTransform, false);
        const std::filesystem::path file =
            std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" / "Models" / inModel;
        QVSmartReference<QVObject> model = QVLoadObjectFile(QVString(file.string()));
        ASSERT_TRUE(model) << inModel;
        Send(MESSAGE_ATTACH_ENTITY_OBJECT, kScene, inEntity, QVID(kPartBase.GetValue() + inEntity.GetValue()),
             QVSmartReference<QVRefObject>(model.Get()));
    }

    // The start scene: the sky, a crate, a ball and a lamp on the ground before the viewer, a
    // warm point light above them and a little ambient light.
    void BuildStartScene()
    {
        Send(QV_MSG_ADD_SCENE, kScene, true);
        Send(QV_MSG_SET_CURRENT_SCENE, kScene);
        Send(QV_MSG_ADD_ANCHOR, kScene, kAnchor, QVEnum("Start Anchor"));
        Send(QV_MSG_ADD_ENTITY, kScene, kViewer, QVEnum("Viewer"));
        Send(MESSAGE_ATTACH_ENTITY, kScene, kAnchor, kViewer, At(0.0, -4.0, 1.2), false);
        Send(MESSAGE_SET_CURRENT_PLAYER, kScene, kViewer);
        Send(MESSAGE_ATTACH_CAMERA, kScene, kViewer);
        Send(MESSAGE_SET_CAMERA_TRANSFORM, kScene, kViewer, At(0.0, 0.0, 0.0), 60.0f, QVID::None());
        AddModel(kCrate, "Crate", "Crate.qvm", At(-1.2, 0.5, 0.0, 0.4f));
        AddModel(kBall, "Ball", "Ball.qvm", At(0.9, 0.0, 0.3));
        AddModel(kLamp, "Lamp", "Lamp.qvm", At(0.2, 2.0, 0.0));
        Send(QV_MSG_ADD_ENTITY, kScene, kLight, QVEnum("Light"));
        Send(MESSAGE_ATTACH_ENTITY, kScene, kAnchor, kLight, At(0.5, -2.0, 3.0), false);
        QVSmartReference<QVLight> light(new QVLight());
        light->SetType(QV_LIGHT_POINT);
        light->SetColor(1.6f, 1.45f, 1.2f);
        light->SetRange(20.0);
        Send(MESSAGE_ATTACH_ENTITY_OBJECT, kScene, kLight, QVID(kPartBase.GetValue() + kLight.GetValue()),
             QVSmartReference<QVRefObject>(light.Get()));
        Send(QVMSG_SET_SCENE_AMBIENT_LIGHT, kScene, QVVector(0.25f, 0.25f, 0.3f));
    }


    // The back buffer as RGBA rows, top row first.
    std::vector<uint8_t> Screenshot()
    {
        QVRenderer& renderer = *mRender->GetRenderer();
        return ReadBack(renderer, TextureOf(renderer.GetBackBuffer()->GetRenderTargetView()));
    }
};
} // namespace

TEST_F(QVStartSceneTest, TheStartSceneMatchesItsReferenceImage)
{
    QVReportRecorder reports;
    BuildStartScene();
    // The first frame compiles and uploads; the second is the one compared.
    mRender->Update();
    mRender->Update();
    for (const QVReportRecorder::Report& report : reports.GetReports())
        ADD_FAILURE() << report.text.GetStd();
    CompareWithReference("StartScene", Screenshot());
}

// The game's own start: the gameplay context starts on the default content, its game script
// builds the start scene from real scenes and entities (anchor, viewer with its camera, models,
// a light, the ambient light), and the render context draws what the gameplay side told it.
TEST_F(QVStartSceneTest, TheGameStartsWithItsStartScene)
{
    QVReportRecorder reports;
    std::filesystem::copy(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" / "Models",
                          mFolder.GetPath() / "Data" / "Models", std::filesystem::copy_options::recursive);
    // The entity classes, as the game object installs them.
    QVGame::InstallEntityConstructors();
    {
        QVScopedCurrentContext gameplay(mGameplay.get());
        mGameplay->InitScriptState();
        mGameplay->Init();
    }
    // A few frames in lock-step, as the game runs them: the gameplay frame, then the render
    // frame with what it sent.
    for (int frame = 0; frame < 3; ++frame)
    {
        {
            QVScopedCurrentContext gameplay(mGameplay.get());
            mGameplay->ProcessMessages();
            mGameplay->UpdateFrame(1.0f / 60.0f, 1.0f / 60.0f);
        }
        mRender->ProcessMessages();
        mRender->Update();
    }
    for (const QVReportRecorder::Report& report : reports.GetReports())
        ADD_FAILURE() << report.siteKey.GetStd() << ": " << report.text.GetStd();
    QVScene* scene = mGameplay->GetCurrentScene();
    ASSERT_NE(scene, nullptr) << "the game script made no current scene";
    ASSERT_NE(scene->GetPlayerCameraActor(), nullptr);
    EXPECT_EQ(scene->GetAnchors().GetCount(), 1);
    const std::vector<uint8_t> shot = Screenshot();
    {
        // The scenes leave while the render context they tell still exists.
        QVScopedCurrentContext gameplay(mGameplay.get());
        mGameplay->ReleaseScenes();
        QVContentManager::Get().Cleanup();
    }
    CompareWithReference("GameStartScene", shot);
}
