#pragma once

#include "menus/QVMenusInterface.h"

class QVContentManager;
class QVScene;
class QVTileTable;

// The game's menus: each scene's menu system (made on the game's tile host and window), the
// tiles the scripts and entities make for a scene, and the texts measured with the render fonts.
// Gameplay thread only.
class QVGameMenus : public QVMenusInterface
{
public:
    explicit QVGameMenus(const QVContentManager& inContent) : mpContent(&inContent) {}

    QVSmartReference<QVMenuSystem> CreateMenuSystem(QVScene& ioScene) override;
    // A tile of the class for the scene, under the parent tile's instance when one is given
    // (else kept by the scene's tile table until destroyed); its instance. Without a scene (no
    // current scene) there is no menu system to make it for: refused with a report.
    QVScriptVar CreateTile(QVScene* inScene, const QVScriptVar& inClassTable, const QVScriptVar& inParent) override;
    // A tile of the class under the entity, for the entity's scene; refused with a report when
    // the entity is in no scene of a gameplay context.
    QVObject* CreateEntityTile(QVEntity& ioOwner, const QVScriptVar& inTable) override;
    // The text measured with the render font of the name; (0, 0, 0) without one.
    QVVector GetTextRenderSize(const QVString& inText, QVEnum inFont) override;

    // The scene's tile table (its menu system's), the menu system made when the scene has none
    // yet; null for a scene outside a gameplay context.
    QVTileTable* GetSceneTiles(QVScene& ioScene);

private:
    const QVContentManager* mpContent;
};
