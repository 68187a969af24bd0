#include "entities/components/QVPlayerComponentsFixture.h"

#include "entities/components/hud/QVHUDComponent.h"
#include "entities/entity/QVEntityObjectOps.h"
#include "entities/entity/actors/QVActor.h"
#include "entities/entity/actors/QVCharacterActor.h"
#include "entities/entity/actors/QVVehicleActor.h"
#include "runtime/math/QVRotationMath.h"

#include <string>
#include <vector>

namespace
{
constexpr float QV_HUD_COMPONENT_FRAME = 1.0f / 60.0f;

// The render side's panel maker as the HUD meets it: every panel asked for, with its size and
// texture, answered by a plain node.
class HUDComponentRecordingObjectOps : public QVEntityObjectOps
{
public:
    struct Quad
    {
        float width = 0.0f;
        float height = 0.0f;
        std::string texture;
    };
    QVSmartReference<QVObject> CreateHUDQuad(float inWidth, float inHeight, QVEnum inTexture) override
    {
        quads.push_back({inWidth, inHeight, inTexture.GetString().GetStd()});
        QVSmartReference<QVObject> node(new QVObject());
        node->SetName("HUD Quad");
        return node;
    }
    std::vector<Quad> quads;
};

// The HUD on an entity of the scene, the game script's gGame with its screenshot switch, the
// world object class the panels are made from, and the scene's player as a character on foot, a
// vehicle or another actor.
class QVHUDComponentTest : public QVPlayerComponentsTest
{
protected:
    static constexpr const char* kOwner =
        "Name = 'Camera', HUDEquipmentTexture = 'HUDEquipment.png', HUDEquipmentWidth = 0.3, "
        "HUDEquipmentHeight = 0.1, HUDStatusTexture = 'HUDStatus.png', HUDStatusWidth = 0.4, HUDStatusHeight = 0.12, "
        "HUDStatusPosition = QVVector(-0.7, 1, -0.45), HUDStatusRotation = { 0.1, 0, 0 }, HUDStatusScale = 2";

    void SetUp() override
    {
        QVPlayerComponentsTest::SetUp();
        QVEntityObjectOps::Install(&mOps);
        ASSERT_TRUE(mScript.RunString(
            "QVClasses.QVWorldObject = { Name = 'World Object', New = function(self) local o = {} "
            "setmetatable(o, {__index = self}) return o end }\n"
            "gGame = { Shot = false }\n"
            "function gGame:GetScreenshotMode() return self.Shot end"));
        mpCharacter = Make<QVCharacterActor>("Name = 'QVPlayer'");
        mpVehicle = Make<QVVehicleActor>("Name = 'Shuttle'");
        mScene.player = mpCharacter;
    }
    void TearDown() override
    {
        QVEntityObjectOps::Install(nullptr);
        QVPlayerComponentsTest::TearDown();
    }

    QVHUDComponent& MakeHUD(const char* inBody = kOwner)
    {
        mpOwner = MakeOwner(inBody);
        QVHUDComponent& hud = mStore->mHUD.Create(*mpOwner);
        EXPECT_TRUE(hud.mInitialised);
        return hud;
    }
    // The record after one frame of the component pass (the set finds the owner by its host).
    QVHUDComponent& Frame()
    {
        mStore->mHUD.Update(QV_HUD_COMPONENT_FRAME);
        return *mStore->mHUD.Get(mpOwner->GetID());
    }
    QVEntity* Quad(QVID inID) const { return inID.IsValid() ? mHost.FindEntity(inID) : nullptr; }
    void SetScreenshot(bool inOn) { ASSERT_TRUE(mScript.RunString(inOn ? "gGame.Shot = true" : "gGame.Shot = false")); }

    HUDComponentRecordingObjectOps mOps;
    QVEntity* mpOwner = nullptr;
    QVCharacterActor* mpCharacter = nullptr;
    QVVehicleActor* mpVehicle = nullptr;
};

void ExpectVectorHUDComponent(const QVVector& inActual, const QVVector& inExpected, const char* inWhat)
{
    EXPECT_FLOAT_EQ(inActual.x, inExpected.x) << inWhat;
    EXPECT_FLOAT_EQ(inActual.y, inExpected.y) << inWhat;
    EXPECT_FLOAT_EQ(inActual.z, inExpected.z) << inWhat;
}
} // namespace

// The twelve settings come from the owner's script (a vector or a table of three numbers); a key
// that is missing, now or later, gives its default, not the value read before.
TEST_F(QVHUDComponentTest, SettingsAreReadWithTheirDefaultsAtEveryRead)
{
    QVHUDComponent& hud = MakeHUD();
    EXPECT_EQ(hud.mEquipment.mTexture, QVEnum("HUDEquipment.png"));
    EXPECT_FLOAT_EQ(hud.mEquipment.mWidth, 0.3f);
    EXPECT_FLOAT_EQ(hud.mEquipment.mHeight, 0.1f);
    EXPECT_FLOAT_EQ(hud.mEquipment.mScale, 1.0f);
    ExpectVectorHUDComponent(hud.mEquipment.mPosition, QVVector(0.0f, 1.0f, 0.0f), "equipment position default");
    ExpectVectorHUDComponent(hud.mEquipment.mRotation, QVVector(0.0f, 0.0f, 0.0f), "equipment rotation default");
    EXPECT_EQ(hud.mStatus.mTexture, QVEnum("HUDStatus.png"));
    EXPECT_FLOAT_EQ(hud.mStatus.mWidth, 0.4f);
    EXPECT_FLOAT_EQ(hud.mStatus.mHeight, 0.12f);
    EXPECT_FLOAT_EQ(hud.mStatus.mScale, 2.0f);
    ExpectVectorHUDComponent(hud.mStatus.mPosition, QVVector(-0.7f, 1.0f, -0.45f), "status position (a vector)");
    ExpectVectorHUDComponent(hud.mStatus.mRotation, QVVector(0.1f, 0.0f, 0.0f), "status rotation (a table)");
    EXPECT_FALSE(hud.mEquipment.mQuadID.IsValid());
    EXPECT_FALSE(hud.mStatus.mQuadID.IsValid());

    // Keys taken away from the script (here from its class, which the instance reads through)
    // fall back to the defaults at the next read.
    ASSERT_TRUE(mScript.RunString("Class.HUDStatusTexture = nil Class.HUDStatusWidth = nil Class.HUDStatusScale = nil "
                                  "Class.HUDStatusPosition = nil Class.HUDStatusRotation = nil"));
    ASSERT_TRUE(hud.Init(*mpOwner));
    EXPECT_EQ(hud.mStatus.mTexture, QVEnum());
    EXPECT_FLOAT_EQ(hud.mStatus.mWidth, 0.0f);
    EXPECT_FLOAT_EQ(hud.mStatus.mScale, 1.0f);
    ExpectVectorHUDComponent(hud.mStatus.mPosition, QVVector(0.0f, 1.0f, 0.0f), "status position default");
    ExpectVectorHUDComponent(hud.mStatus.mRotation, QVVector(0.0f, 0.0f, 0.0f), "status rotation default");
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// On foot both panels hang under the owner, made with their sizes and textures; entering a
// vehicle removes the equipment panel and keeps the status panel; leaving it makes a new
// equipment panel with a new identifier. A player in neither form, or no player, shows nothing.
TEST_F(QVHUDComponentTest, ThePlayersFormChoosesThePanels)
{
    MakeHUD();
    QVHUDComponent* hud = &Frame();
    const QVID equipment = hud->mEquipment.mQuadID;
    const QVID status = hud->mStatus.mQuadID;
    ASSERT_NE(Quad(equipment), nullptr);
    ASSERT_NE(Quad(status), nullptr);
    EXPECT_EQ(Quad(equipment)->GetParent(), mpOwner);
    EXPECT_EQ(Quad(status)->GetParent(), mpOwner);
    ASSERT_EQ(mOps.quads.size(), 2u);
    EXPECT_EQ(mOps.quads[0].texture, "HUDEquipment.png");
    EXPECT_FLOAT_EQ(mOps.quads[0].width, 0.3f);
    EXPECT_FLOAT_EQ(mOps.quads[0].height, 0.1f);
    EXPECT_EQ(mOps.quads[1].texture, "HUDStatus.png");
    EXPECT_FLOAT_EQ(mOps.quads[1].width, 0.4f);
    EXPECT_FLOAT_EQ(mOps.quads[1].height, 0.12f);
    EXPECT_EQ(Quad(status)->GetObject3D()->GetName(), QVString("HUD Quad")) << "the panel's 3D object";

    mScene.player = mpVehicle;
    hud = &Frame();
    EXPECT_FALSE(hud->mEquipment.mQuadID.IsValid());
    EXPECT_TRUE(Quad(equipment)->IsMarkedForDestruction());
    EXPECT_EQ(hud->mStatus.mQuadID, status) << "the status panel stays";
    EXPECT_FALSE(Quad(status)->IsMarkedForDestruction());

    mScene.player = mpCharacter;
    hud = &Frame();
    ASSERT_TRUE(hud->mEquipment.mQuadID.IsValid());
    EXPECT_NE(hud->mEquipment.mQuadID, equipment) << "a new equipment panel";
    EXPECT_EQ(hud->mStatus.mQuadID, status);

    const QVID second = hud->mEquipment.mQuadID;
    QVActor* other = Make<QVActor>("Name = 'Seat'");
    for (QVEntity* player : {static_cast<QVEntity*>(other), static_cast<QVEntity*>(nullptr)})
    {
        mScene.player = player;
        hud = &Frame();
        EXPECT_FALSE(hud->mEquipment.mQuadID.IsValid());
        EXPECT_FALSE(hud->mStatus.mQuadID.IsValid());
    }
    EXPECT_TRUE(Quad(second)->IsMarkedForDestruction());
    EXPECT_TRUE(Quad(status)->IsMarkedForDestruction());
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// Screenshot mode on removes both panels; off again makes both anew, in a vehicle the status
// panel only.
TEST_F(QVHUDComponentTest, ScreenshotModeHidesBothPanels)
{
    MakeHUD();
    QVHUDComponent* hud = &Frame();
    const QVID equipment = hud->mEquipment.mQuadID;
    const QVID status = hud->mStatus.mQuadID;
    ASSERT_TRUE(equipment.IsValid() && status.IsValid());

    SetScreenshot(true);
    EXPECT_TRUE(QVHUDComponent::IsScreenshotMode(*mpOwner));
    hud = &Frame();
    EXPECT_FALSE(hud->mEquipment.mQuadID.IsValid());
    EXPECT_FALSE(hud->mStatus.mQuadID.IsValid());
    EXPECT_TRUE(Quad(equipment)->IsMarkedForDestruction());
    EXPECT_TRUE(Quad(status)->IsMarkedForDestruction());
    mScene.player = mpVehicle;
    hud = &Frame();
    EXPECT_FALSE(hud->mStatus.mQuadID.IsValid()) << "no status panel in a vehicle either";

    SetScreenshot(false);
    hud = &Frame();
    EXPECT_FALSE(hud->mEquipment.mQuadID.IsValid());
    ASSERT_TRUE(hud->mStatus.mQuadID.IsValid());
    EXPECT_NE(hud->mStatus.mQuadID, status);
    mScene.player = mpCharacter;
    hud = &Frame();
    ASSERT_TRUE(hud->mEquipment.mQuadID.IsValid());
    EXPECT_NE(hud->mEquipment.mQuadID, equipment);
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// Screenshot mode counts only when gGame:GetScreenshotMode() answers true: without gGame, without
// the method, or with an answer that is not a boolean it is off, and the panels show.
TEST_F(QVHUDComponentTest, ScreenshotModeNeedsABooleanFromTheGameScript)
{
    MakeHUD();
    struct Case
    {
        const char* script;
        bool on;
    };
    const Case cases[] = {
        {"gGame = { }", false},
        {"gGame = nil", false},
        {"gGame = 'game'", false},
        {"gGame = { GetScreenshotMode = function(self) return 1 end }", false},
        {"gGame = { GetScreenshotMode = function(self) return 'yes' end }", false},
        {"gGame = { GetScreenshotMode = function(self) return false end }", false},
        {"gGame = { GetScreenshotMode = function(self) return true end }", true},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(mScript.RunString(c.script)) << c.script;
        EXPECT_EQ(QVHUDComponent::IsScreenshotMode(*mpOwner), c.on) << c.script;
        const QVHUDComponent& hud = Frame();
        EXPECT_EQ(hud.mStatus.mQuadID.IsValid(), !c.on) << c.script;
        EXPECT_EQ(hud.mEquipment.mQuadID.IsValid(), !c.on) << c.script;
    }
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// A position and scale the script changes show in the same frame; a panel without a position
// hangs at (0, 1, 0) unturned; width and height are taken when a panel is made, so a new width
// shows only on a panel made after it.
TEST_F(QVHUDComponentTest, PlacementChangesShowInTheSameFrameSizesAtTheNextPanel)
{
    MakeHUD();
    QVHUDComponent* hud = &Frame();
    QVEntity* equipment = Quad(hud->mEquipment.mQuadID);
    ASSERT_NE(equipment, nullptr);
    const QVTransform& unturned = equipment->GetLocalTransform();
    EXPECT_EQ(unturned.mTranslation.x, 0.0);
    EXPECT_EQ(unturned.mTranslation.y, 1.0);
    EXPECT_EQ(unturned.mTranslation.z, 0.0);
    EXPECT_FLOAT_EQ(unturned.GetScale(), 1.0f);
    const QVVector noTurn = unturned.GetYawPitchRoll();
    ExpectVectorHUDComponent(noTurn, QVVector(0.0f, 0.0f, 0.0f), "no rotation");

    ASSERT_TRUE(mScript.RunString("__instance.HUDStatusPosition = { 0.3, 2.0, -0.2 } __instance.HUDStatusScale = 0.5 "
                                  "__instance.HUDStatusRotation = QVVector(0.25, -0.1, 0.05) "
                                  "__instance.HUDEquipmentWidth = 0.9"));
    hud = &Frame();
    QVEntity* status = Quad(hud->mStatus.mQuadID);
    ASSERT_NE(status, nullptr);
    const QVTransform& placed = status->GetLocalTransform();
    EXPECT_NEAR(placed.mTranslation.x, 0.3, 1e-6);
    EXPECT_NEAR(placed.mTranslation.y, 2.0, 1e-6);
    EXPECT_NEAR(placed.mTranslation.z, -0.2, 1e-6);
    EXPECT_FLOAT_EQ(placed.GetScale(), 0.5f);
    const QVMatrix expected = QVMakeRotationMatrix(0.25f, -0.1f, 0.05f);
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(placed.GetRotation().m[row][column], expected.m[row][column], 1e-6f) << row << column;
    }

    ASSERT_EQ(mOps.quads.size(), 2u) << "no panel made again for a new width";
    const QVID old = hud->mEquipment.mQuadID;
    mScene.player = mpVehicle;
    Frame();
    mScene.player = mpCharacter;
    hud = &Frame();
    EXPECT_NE(hud->mEquipment.mQuadID, old);
    ASSERT_EQ(mOps.quads.size(), 3u);
    EXPECT_FLOAT_EQ(mOps.quads[2].width, 0.9f) << "the new panel has the new width";
    EXPECT_EQ(mReports.GetCount(), 0u);
}

// The panels go with the component: destroying the record marks both for destruction.
TEST_F(QVHUDComponentTest, ThePanelsGoWithTheComponent)
{
    MakeHUD();
    const QVHUDComponent& hud = Frame();
    const QVID equipment = hud.mEquipment.mQuadID;
    const QVID status = hud.mStatus.mQuadID;
    ASSERT_TRUE(equipment.IsValid() && status.IsValid());
    mStore->mHUD.Destroy(*mpOwner);
    EXPECT_EQ(mStore->mHUD.Get(mpOwner->GetID()), nullptr);
    EXPECT_TRUE(Quad(equipment)->IsMarkedForDestruction());
    EXPECT_TRUE(Quad(status)->IsMarkedForDestruction());
}

// Without the world object class no panel can be made: that is said once, and the HUD tries
// again every frame, making its panels once the class is there.
TEST_F(QVHUDComponentTest, AMissingWorldObjectClassIsReportedOnceAndRetried)
{
    ASSERT_TRUE(mScript.RunString("QVClasses.QVWorldObject = nil"));
    MakeHUD();
    Frame();
    const QVHUDComponent& hud = Frame();
    EXPECT_FALSE(hud.mEquipment.mQuadID.IsValid());
    EXPECT_FALSE(hud.mStatus.mQuadID.IsValid());
    EXPECT_EQ(mReports.GetCount(), 1u);
    EXPECT_TRUE(mReports.Contains("HUD: no panel made for Camera"));

    ASSERT_TRUE(mScript.RunString("QVClasses.QVWorldObject = { New = function(self) return setmetatable({}, "
                                  "{__index = self}) end }"));
    const QVHUDComponent& made = Frame();
    EXPECT_TRUE(made.mEquipment.mQuadID.IsValid());
    EXPECT_TRUE(made.mStatus.mQuadID.IsValid());
    EXPECT_EQ(mReports.GetCount(), 1u);
}
