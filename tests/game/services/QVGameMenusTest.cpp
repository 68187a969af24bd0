// The game's menus: every scene of a gameplay context has a menu system, tiles are made only for a
// scene with one, and a scene's tiles reach the render context every frame.
#include "game/QVGameplayTestSupport.h"

#include "content/manager/QVContentManager.h"
#include "game/scene/QVScene.h"
#include "game/services/QVGameMenus.h"
#include "menus/system/QVMenuSystem.h"
#include "menus/tiles/QVTileOfScript.h"
#include "menus/tiles/QVTileTable.h"
#include "render/context/QVRenderMessages.h"
#include "runtime/context/QVMessage.h"

namespace
{
class QVGameMenusTest : public ::testing::Test
{
protected:
    QVScriptVar TileClass()
    {
        mFixture.Run("TileClass = {Name = 'Panel', Size = QVVector(10, 10, 0)} TileClass.__index = TileClass"
                     " function TileClass:New() return setmetatable({}, TileClass) end");
        return mFixture.mGameplay.GetScript()->GetGlobal("TileClass");
    }

    QVReportRecorder mReports;
    QVGameplayFixture mFixture;
    QVGameMenus mTiles{QVContentManager::Get()};
};
} // namespace

// Without a current scene there is no menu system to make a tile for: the request is refused with
// a report and answers nothing (the script gets nil); nothing is written anywhere.
TEST_F(QVGameMenusTest, ATileWithoutASceneIsRefused)
{
    const QVScriptVar made = mTiles.CreateTile(nullptr, TileClass(), QVScriptVar());
    EXPECT_TRUE(made.IsEmpty());
    EXPECT_TRUE(mReports.Contains("CreateTile: there is no current scene with a menu system, no tile made"));

    // A scene outside any gameplay context has no menu system either.
    QVScene loose;
    EXPECT_TRUE(mTiles.CreateTile(&loose, TileClass(), QVScriptVar()).IsEmpty());
    EXPECT_EQ(loose.GetTileTable(), nullptr);
}

// A tile of the current scene, put in a menu of that scene, is laid out and sent to the render
// context by the scene's frame step; a parent that is no tile is refused.
TEST_F(QVGameMenusTest, ASceneTileReachesTheRenderContext)
{
    QVScene* scene = mFixture.AddRecordingScene("Main");
    const QVScriptVar made = mTiles.CreateTile(scene, TileClass(), QVScriptVar());
    ASSERT_TRUE(made.IsTable());
    ASSERT_NE(scene->GetTileTable(), nullptr);
    EXPECT_EQ(scene->GetTileTable()->GetCount(), 1);

    EXPECT_TRUE(mTiles.CreateTile(scene, TileClass(), TileClass()).IsEmpty());
    EXPECT_TRUE(mReports.Contains("CreateTile: the parent is not a tile but Table, no tile made"));

    // A tile made by a script has no scene of its own until the script gives it one.
    scene->GetMenuSystem()->Update(0.016f);
    QVArray<QVMessage*> early;
    mFixture.mRender.TakeInboxMessagesOfType(MSG_UPDATE_TILE_ELEMENT, early);
    EXPECT_EQ(early.GetCount(), 0);
    QVTileOfScript(made)->SetScene(scene);
    scene->GetMenuSystem()->Update(0.016f);
    QVArray<QVMessage*> elements;
    mFixture.mRender.TakeInboxMessagesOfType(MSG_UPDATE_TILE_ELEMENT, elements);
    ASSERT_EQ(elements.GetCount(), 1);
    EXPECT_EQ(elements[0]->GetArgument<QVID>(0), scene->GetSceneID());
    EXPECT_EQ(elements[0]->GetArgument<QVEnum>(2), QVEnum("Panel"));
    for (int32_t i = 0; i < elements.GetCount(); ++i)
        QVMessage::Release(elements[i]);
}
