#pragma once

#include "game/services/QVMenusUnavailable.h"
#include "menus/QVMenusInterface.h"

class QVContentManager;
class QVScene;
class QVTileTable;

// The menus as far as they are built: tiles are made for scenes (by the scripts' "CreateTile"
// and by entities), laid out, animated and sent to the render side every frame, and texts are
// measured; the menu system that opens and stacks menus and routes input to them is not built
// yet, and its calls go to the menus' no-op, which says once that menus are not available.
// Gameplay thread only.
class QVGameTiles : public QVMenusInterface
{
public:
    explicit QVGameTiles(const QVContentManager& inContent) : mpContent(&inContent) {}

    // A tile of the class for the scene, under the parent tile's instance when one is given
    // (else kept by the scene's tile table until destroyed); its instance. Without a scene (no
    // current scene) there is no menu system to make it for: refused with a report.
    QVScriptVar CreateTile(QVScene* inScene, const QVScriptVar& inClassTable, const QVScriptVar& inParent) override;
    // A tile of the class under the entity, for the entity's scene; refused with a report when
    // the entity is in no scene of a gameplay context.
    QVObject* CreateEntityTile(QVEntity& ioOwner, const QVScriptVar& inTable) override;
    // The text measured with the render font of the name; (0, 0, 0) without one.
    QVVector GetTextRenderSize(const QVString& inText, QVEnum inFont) override;

    QVScriptVar OpenMenu(const QVScriptVar& inClass, const QVScriptVar& inArguments) override
    {
        return mMenus.OpenMenu(inClass, inArguments);
    }
    bool IsMenuOpen(const QVScriptVar& inClass) override { return mMenus.IsMenuOpen(inClass); }
    bool IsMenuMode() override { return mMenus.IsMenuMode(); }
    bool IsMenuPauseMode() override { return mMenus.IsMenuPauseMode(); }
    bool IsMenuCursorMode() override { return mMenus.IsMenuCursorMode(); }
    bool IsMenuFreezePlayerMode() override { return mMenus.IsMenuFreezePlayerMode(); }
    void SetDefaultButtonPos() override { mMenus.SetDefaultButtonPos(); }
    QVScriptVar GetTileAtPos(const QVVector& inPosition, bool inTouchableOnly) override
    {
        return mMenus.GetTileAtPos(inPosition, inTouchableOnly);
    }
    bool IsDragging() override { return mMenus.IsDragging(); }
    bool UpdateSceneMenuInput(QVScene& ioScene) override { return mMenus.UpdateSceneMenuInput(ioScene); }
    // The scene's tiles made without a parent are updated (their trees with them), then their
    // animations advance by the frame time.
    void UpdateSceneMenus(QVScene& ioScene, float inElapsedSeconds) override;
    void RecreateSceneMenus(QVScene& ioScene) override { mMenus.RecreateSceneMenus(ioScene); }

    // The scene's tile table, made at the first call; null for a scene outside a gameplay context.
    QVTileTable* GetSceneTiles(QVScene& ioScene);

private:
    const QVContentManager* mpContent;
    QVMenusUnavailable mMenus;
};
