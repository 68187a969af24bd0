/*
 * Makes menu systems and tiles for scripts and entities, and measures text for them. Both tile
 * paths go through GetSceneTiles, which gives a scene its menu system on first need, and then
 * initialise the new tile with that scene's tile table. Failures are reported and come back as an
 * empty script value or null.
 */
#include "game/services/QVGameMenus.h"

#include "content/manager/QVContentManager.h"
#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/scene/QVScene.h"
#include "game/services/QVGameMenuHost.h"
#include "game/services/QVGameTileHost.h"
#include "menus/system/QVMenuSystem.h"
#include "menus/tiles/QVTile.h"
#include "menus/tiles/QVTileOfScript.h"
#include "menus/tiles/QVTileTable.h"
#include "render/text/QVRenderFont.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"

QVSmartReference<QVMenuSystem> QVGameMenus::CreateMenuSystem(QVScene& ioScene)
{
    QVGameplayContext* gameplay = ioScene.GetGameplayContext();
    if (!gameplay)
        return QVSmartReference<QVMenuSystem>();
    QVScript* script = gameplay->GetScript();
    // Without a script the menu system is still made, with an empty value for its globals.
    const QVScriptVar globals = script ? QVScriptVar::GetGlobals(script->GetState()) : QVScriptVar();
    QVSmartReference<QVMenuSystem> menus(new QVMenuSystem(std::make_unique<QVGameTileHost>(*gameplay, *mpContent),
                                                          std::make_unique<QVGameMenuHost>(*gameplay), globals));
    menus->SetScene(&ioScene);
    return menus;
}

QVTileTable* QVGameMenus::GetSceneTiles(QVScene& ioScene)
{
    // A scene without a gameplay context gets an empty reference here, so the next call tries
    // again.
    if (!ioScene.GetMenuSystem())
        ioScene.SetMenuSystem(CreateMenuSystem(ioScene));
    return ioScene.GetTileTable();
}

QVScriptVar QVGameMenus::CreateTile(QVScene* inScene, const QVScriptVar& inClassTable, const QVScriptVar& inParent)
{
    QVTileTable* table = inScene ? GetSceneTiles(*inScene) : nullptr;
    if (!table)
    {
        QV_REPORT_ERROR("CreateTile: there is no current scene with a menu system, no tile made");
        return QVScriptVar();
    }
    QVTile* parent = QVTileOfScript(inParent);
    // An empty or nil parent means a root tile. Anything else that is not a tile, such as a
    // number, is an error instead of quietly becoming a root.
    if (!parent && !inParent.IsEmpty() && !inParent.IsNil())
    {
        QV_REPORT_ERROR(QVString("CreateTile: the parent is not a tile but ") + inParent.GetTypeName() + ", no tile made");
        return QVScriptVar();
    }
    const QVSmartReference<QVTile> tile(new QVTile());
    // The tile gets its place before Init and Setup run; CreateEntityTile sets the parent after
    // Init instead.
    if (parent)
        parent->AddSubtile(*tile);
    else
        table->KeepRoot(*tile);
    tile->Init(inClassTable, QVScriptVar(), *table, nullptr);
    if (inClassTable.IsTable())
        tile->Setup(inClassTable);
    return tile->GetScript();
}

QVObject* QVGameMenus::CreateEntityTile(QVEntity& ioOwner, const QVScriptVar& inTable)
{
    // The cast is null both for an entity without a scene and for a scene of another type, so both
    // end in the error below.
    QVScene* scene = dynamic_cast<QVScene*>(ioOwner.GetScene());
    QVTileTable* table = scene ? GetSceneTiles(*scene) : nullptr;
    if (!table)
    {
        QV_REPORT_ERROR("CreateTile: entity " + ioOwner.GetName() + " is in no scene with a menu system, no tile made");
        return nullptr;
    }
    const QVSmartReference<QVTile> tile(new QVTile());
    tile->Init(inTable, QVScriptVar(), *table, nullptr);
    tile->SetParent(&ioOwner);
    return tile.Get();
}

QVVector QVGameMenus::GetTextRenderSize(const QVString& inText, QVEnum inFont)
{
    // A missing font and one that is not a QVRenderFont both give a zero size.
    const QVRenderFont* font = dynamic_cast<const QVRenderFont*>(mpContent->GetFont(inFont));
    return font ? font->MeasureString(QVWString(inText)) : QVVector(0.0f, 0.0f, 0.0f);
}
