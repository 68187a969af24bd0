// The script class QVSystemCamera: a camera entity's "Engine" is a camera (with the entity's
// methods), and its screen mapping, screen box and orientation reach scripts.
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVEntity.h"
#include "scriptapi/core/QVScriptAPI.h"
#include "scriptapi/QVScriptAPITestState.h"

#include <cmath>
#include <string>

namespace
{
// Checks the script class that a camera entity's Engine field exposes, against hand-worked numbers
// and the C++ camera's own answers. SetUp registers the gameplay API, creates three script tables
// and attaches an entity to each, with the box ahead of a camera turned by a small yaw. The
// entities' transforms must be updated after the move and the turn, before a test projects
// anything. The current-script provider is a lambda without captures, so it reaches the fixture's
// script through this pointer.
QVScript* sCameraScript = nullptr;

// An entity with a 3D bound of radius 1 about its origin.
class BoxEntity : public QVEntity
{
public:
    void InitFromScript() override
    {
        // The base runs first, so the bound set below is the one that stays.
        QVEntity::InitFromScript();
        mObject3DBounds = QVBoundingSphere(QVPreciseVector(0.0, 0.0, 0.0), 1.0);
    }
};

class QVCameraScriptAPITest : public QVScriptAPITestState
{
protected:
    void SetUp() override
    {
        OpenWith(&QVRegisterGameplayScriptAPI);
        sCameraScript = &mScript;
        QVScript::SetCurrentProvider([] { return sCameraScript; });
        Run("Thing = {}\n"
            "function Thing:New(name) local o = {Name = name} setmetatable(o, {__index = self}) return o end\n"
            "__camera, __box, __plain = Thing:New('Camera'), Thing:New('Box'), Thing:New('Plain')");
        // Make looks its table up by global name, so the chunk above has to run first.
        mCamera = Make<QVCameraEntity>("__camera");
        mBox = Make<BoxEntity>("__box");
        mPlain = Make<QVEntity>("__plain");
        // A box 10 ahead of the camera's position; the camera is turned a little.
        mBox->SetTranslate(0.0, 10.0, 0.0);
        mBox->UpdateTransformsAndBounds();
        // The angle is in radians: sin(0.25) is about 0.247, which the orientation test relies on
        // when it expects more than 0.2 sideways.
        Run("__camera.Engine:SetYawPitchRoll(0.25, 0, 0)");
        mCamera->UpdateTransformsAndBounds();
    }
    // The provider is static and would otherwise still be installed when the fixture's script is
    // gone.
    void TearDown() override { QVScript::SetCurrentProvider(nullptr); }

    template <typename T>
    QVSmartReference<T> Make(const char* inGlobal)
    {
        // The reference owns the entity from the start, and the script table is attached before
        // InitFromScript runs. The caller has to keep the returned reference, or the entity is
        // freed.
        QVSmartReference<T> entity(new T());
        entity->SetScript(mScript.GetGlobal(inGlobal));
        entity->InitFromScript();
        return entity;
    }

    QVVector EvalVector(const std::string& inExpression)
    {
        // No expected value in these tests contains 99, so an expression that yields no vector
        // shows up as a mismatch.
        return Eval(inExpression.c_str()).AsVector(QVVector(99.0f, 99.0f, 99.0f), false);
    }

    QVSmartReference<QVCameraEntity> mCamera;
    QVSmartReference<BoxEntity> mBox;
    QVSmartReference<QVEntity> mPlain;
};

TEST_F(QVCameraScriptAPITest, ACameraEntitysEngineIsACamera)
{
    EXPECT_TRUE(Eval("__camera.Engine.SetFOV ~= nil and __camera.Engine.GetScreenBox ~= nil").AsBool(false));
    EXPECT_TRUE(Eval("__plain.Engine.SetFOV == nil").AsBool(false)) << "a plain entity stays an entity";
    EXPECT_EQ(Eval("__camera.Engine:GetID()").AsDouble(0.0), static_cast<double>(mCamera->GetID().GetValue()));
    Run("__camera.Engine:SetFOV(60)");
    EXPECT_NEAR(mCamera->GetFOVDegrees(), 60.0f, 1e-6f);
    // 60 degrees is pi/3, about 1.0471976.
    EXPECT_NEAR(mCamera->GetFOVRadians(), 1.0471976f, 1e-6f);
    EXPECT_TRUE(ScriptErrors().empty());
}

// Each method against the engine's own answer.
TEST_F(QVCameraScriptAPITest, ScreenMappingAndOrientationReachScripts)
{
    struct Case
    {
        const char* expression;
        QVVector expected;
        // Off for the direction-to-screen case, where only x and y are compared.
        bool checkZ;
    };
    const QVVector forward = mCamera->GetOrientation().GetForward();
    // With the field of view the camera starts with, screen (x, y) maps to direction (2x, 1, 2y),
    // so (0, -0.25) gives (0, 1, -0.5). The way back divides by the forward part and halves: (1,
    // 2, -0.5) becomes (0.5, -0.25) and then (0.25, -0.125).
    const Case cases[] = {
        {"__camera.Engine:GetLocalDirForScreenPos(QVVector(0.5, 0, 0))", QVVector(1.0f, 1.0f, 0.0f), true},
        {"__camera.Engine:GetLocalDirForScreenPos(QVVector(0, -0.25, 0))", QVVector(0.0f, 1.0f, -0.5f), true},
        {"__camera.Engine:GetScreenPosForLocalDir(QVVector(1, 2, -0.5))", QVVector(0.25f, -0.125f, 0.0f), false},
        {"__camera.Engine:GetOrientation():GetForward()", forward, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        const QVVector value = EvalVector(c.expression);
        EXPECT_NEAR(value.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(value.y, c.expected.y, 1e-5f);
        if (c.checkZ)
        {
            EXPECT_NEAR(value.z, c.expected.z, 1e-5f);
        }
    }
    EXPECT_GT(std::abs(forward.x), 0.2f) << "the camera is turned";
    EXPECT_TRUE(ScriptErrors().empty());
}

// The screen box comes back as a new table of four vectors around the box's projected centre.
TEST_F(QVCameraScriptAPITest, TheScreenBoxIsATableOfFourCorners)
{
    const QVVector centre = mCamera->GetScreenPosForLocalDir(mCamera->GetLocalVectorToCenter(mBox.Get()));
    // A centre at zero would let a box that ignores the camera's turn pass the checks below. A yaw
    // of 0.25 puts it near tan(0.25) / 2, about 0.13.
    EXPECT_GT(std::abs(centre.x), 0.05f) << "off the axis of the turned camera";
    Run("__screen = __camera.Engine:GetScreenBox(__box.Engine)");
    // Two opposite corners define the rectangle; the other two must repeat their coordinates
    // exactly, with z at 0.
    const QVVector low = EvalVector("__screen.BottomLeft");
    const QVVector high = EvalVector("__screen.TopRight");
    EXPECT_EQ(EvalVector("__screen.BottomRight"), QVVector(high.x, low.y, 0.0f));
    EXPECT_EQ(EvalVector("__screen.TopLeft"), QVVector(low.x, high.y, 0.0f));
    EXPECT_LT(low.x, centre.x);
    EXPECT_GT(high.x, centre.x);
    EXPECT_LT(low.y, centre.y);
    EXPECT_GT(high.y, centre.y);
    // Lua compares plain tables by identity, and __screen keeps the first one alive during the
    // second call.
    EXPECT_FALSE(Eval("__screen == __camera.Engine:GetScreenBox(__box.Engine)").AsBool(true)) << "a new table each time";
    EXPECT_TRUE(ScriptErrors().empty());
}
} // namespace
