// The render frame end to end on the software rasteriser: a small scene built from the render
// messages the gameplay side sends (skybox, lit models, a light, a camera) is drawn through the
// collector's pass sequence and presented; the back buffer is compared with a reference image.
//
// The reference is regenerated with scripts/make-reference-images.sh, which runs this test
// with QV_UPDATE_REFERENCE_IMAGES=1 (it then writes the image instead of comparing).

#include "render/QVRenderTestFixture.h"

#include "common/QVReferenceImage.h"
#include "main/QVGameTestFiles.h"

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

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const QVID kStartSceneScene(51000);
const QVID kAnchor(51001);
const QVID kStartSceneViewer(51002);
const QVID kCrate(51003);
const QVID kBall(51004);
const QVID kLamp(51005);
const QVID kLight(51006);
const QVID kPartBase(51100);

// The size of the picture (the window's resolution options).
constexpr int kWidth = 128;
constexpr int kHeight = 96;

QVTransform AtStartScene(double inX, double inY, double inZ, float inYaw = 0.0f)
{
    QVTransform transform;
    transform.mTranslation = QVPreciseVector(inX, inY, inZ);
    transform.SetRotation(QVMakeRotationMatrix(inYaw, 0.0f, 0.0f));
    return transform;
}

// The back buffer compared with the reference image of the name.
void CompareWithReference(const std::string& inName, const std::vector<uint8_t>& inShot)
{
    QVTestImage image;
    image.mWidth = kWidth;
    image.mHeight = kHeight;
    image.mRGBA = inShot;
    QVCompareWithReferenceImage(inName, image);
}

class QVStartSceneTest : public QVRenderTest
{
protected:
    void SetUp() override
    {
        mRendererParts.mPasses = &QVMakeBuiltInRenderPass;
        QVRenderTest::SetUp();
        if (IsSkipped())
            return;
        CopyEngineShaders();
        SetOption("ResolutionWidth", "128");
        SetOption("ResolutionHeight", "96");
        // No skybox faces ship: the render context generates them, small so that a few frames'
        // planet work draws them all (24 tiles).
        SetOption("SkyboxResolution", "256");
        mRender->UpdateViewSize();
        StartShaderCompiler();
        QVRenderContentOps::Install();
        mRender->Init();
        ASSERT_TRUE(mRender->GetRenderer()->HasDevice());
        // Init hands the GL context on to the thread that runs the frames: here, this one.
        mRender->BeginFrame();
    }
    void TearDown() override
    {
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
        Send(QV_MSG_ADD_ENTITY, kStartSceneScene, inEntity, QVEnum(inName));
        Send(MESSAGE_ATTACH_ENTITY, kStartSceneScene, kAnchor, inEntity, inTransform, false);
        const std::filesystem::path file =
            std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" / "Models" / inModel;
        QVSmartReference<QVObject> model = QVLoadObjectFile(QVString(file.string()));
        ASSERT_TRUE(model) << inModel;
        Send(MESSAGE_ATTACH_ENTITY_OBJECT, kStartSceneScene, inEntity, QVID(kPartBase.GetValue() + inEntity.GetValue()),
             QVSmartReference<QVRefObject>(model.Get()));
    }

    // The start scene: the sky, a crate, a ball and a lamp on the ground before the viewer, a
    // warm point light above them and a little ambient light.
    void BuildStartScene()
    {
        Send(QV_MSG_ADD_SCENE, kStartSceneScene, true);
        Send(QV_MSG_SET_CURRENT_SCENE, kStartSceneScene);
        Send(QV_MSG_ADD_ANCHOR, kStartSceneScene, kAnchor, QVEnum("Start Anchor"));
        Send(QV_MSG_ADD_ENTITY, kStartSceneScene, kStartSceneViewer, QVEnum("Viewer"));
        Send(MESSAGE_ATTACH_ENTITY, kStartSceneScene, kAnchor, kStartSceneViewer, AtStartScene(0.0, -4.0, 1.2), false);
        Send(MESSAGE_SET_CURRENT_PLAYER, kStartSceneScene, kStartSceneViewer);
        Send(MESSAGE_ATTACH_CAMERA, kStartSceneScene, kStartSceneViewer);
        Send(MESSAGE_SET_CAMERA_TRANSFORM, kStartSceneScene, kStartSceneViewer, AtStartScene(0.0, 0.0, 0.0), 60.0f, QVID::None());
        AddModel(kCrate, "Crate", "Crate.qvm", AtStartScene(-1.2, 0.5, 0.0, 0.4f));
        AddModel(kBall, "Ball", "Ball.qvm", AtStartScene(0.9, 0.0, 0.3));
        AddModel(kLamp, "Lamp", "Lamp.qvm", AtStartScene(0.2, 2.0, 0.0));
        Send(QV_MSG_ADD_ENTITY, kStartSceneScene, kLight, QVEnum("Light"));
        Send(MESSAGE_ATTACH_ENTITY, kStartSceneScene, kAnchor, kLight, AtStartScene(0.5, -2.0, 3.0), false);
        QVSmartReference<QVLight> light(new QVLight());
        light->SetType(QV_LIGHT_POINT);
        light->SetColor(1.6f, 1.45f, 1.2f);
        light->SetRange(20.0);
        Send(MESSAGE_ATTACH_ENTITY_OBJECT, kStartSceneScene, kLight, QVID(kPartBase.GetValue() + kLight.GetValue()),
             QVSmartReference<QVRefObject>(light.Get()));
        Send(QVMSG_SET_SCENE_AMBIENT_LIGHT, kStartSceneScene, QVVector(0.25f, 0.25f, 0.3f));
    }


    // Planet tasks still queued on the render side (the generated sky's among them).
    int32_t QueuedPlanetTasks()
    {
        int32_t heights = 0, normals = 0, diffuse = 0;
        mRender->GetPlanetTaskCounts(heights, normals, diffuse);
        return heights + normals + diffuse;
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
    // The first frame compiles, uploads and draws the sky's faces; the frame compared comes
    // once no planet task is left.
    mRender->Update();
    for (int frame = 0; frame < 20 && QueuedPlanetTasks() > 0; ++frame)
        mRender->Update();
    ASSERT_EQ(QueuedPlanetTasks(), 0) << "the generated sky was not finished";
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
    // The models of the start scene, the sounds and music the game script loads and plays, and
    // the interiors' entrance map it makes bounds from.
    for (const char* data : {"Models", "Sounds", "Music", "Interiors"})
        std::filesystem::copy(std::filesystem::path(std::getenv("QV_SOURCE_DIR")) / "content" / "Data" / data,
                              mFolder.GetPath() / "Data" / data, std::filesystem::copy_options::recursive);
    // The picture is the props' seat out in space, where the viewer is the player.
    QVReplaceInTestFile(mFolder.GetPath() / "Scripts" / "Gameplay" / "QVGame.lua", "StartScene.PlayerStart = \"Character\"",
                        "StartScene.PlayerStart = \"Viewer\"");
    // The game's play starts at once, without its main menu over the picture.
    QVReplaceInTestFile(mFolder.GetPath() / "Scripts" / "DataGameplay" / "QVOptions.lua", "MainMenuAtStart = true,",
                        "MainMenuAtStart = false,");
    // No generation thread runs here to answer the start interior's request (the game script
    // asks for it on the first frame and waits for the answer): the script skips it.
    QVReplaceInTestFile(mFolder.GetPath() / "Scripts" / "Gameplay" / "QVGame.lua", "if not gGame.StartInteriorAsked then",
                        "if false then");
    // The entity classes, as the game object installs them.
    QVGame::InstallEntityConstructors();
    {
        QVScopedCurrentContext gameplay(mGameplay.get());
        mGameplay->InitScriptState();
        mGameplay->Init();
    }
    // A few frames in lock-step, as the game runs them: the gameplay frame, then the render
    // frame with what it sent.
    // ... until the generated sky is finished (at most 20 frames).
    for (int frame = 0; frame < 3 || (frame < 20 && QueuedPlanetTasks() > 0); ++frame)
    {
        {
            QVScopedCurrentContext gameplay(mGameplay.get());
            mGameplay->ProcessMessages();
            mGameplay->UpdateFrame(1.0f / 60.0f, 1.0f / 60.0f);
        }
        mRender->ProcessMessages();
        mRender->Update();
    }
    EXPECT_EQ(QueuedPlanetTasks(), 0) << "the generated sky was not finished";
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
