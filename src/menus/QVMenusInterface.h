#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

class QVEntity;
class QVObject;
class QVScene;

// What the gameplay scripts ask of the menu tiles and their fonts. Gameplay (main) thread.
class QVMenusInterface
{
public:
    virtual ~QVMenusInterface() = default;

    // A new tile made from its class table (the class's "New" makes its script instance), added
    // under the parent tile's script table when one is given, for the scene's menu system (null:
    // none). The tile's script table; empty when no tile was made.
    virtual QVScriptVar CreateTile(QVScene* inScene, const QVScriptVar& inClassTable, const QVScriptVar& inParent) = 0;
    // A tile made from the script table, initialised with the owner's scene and made a child of
    // the owner; null when none is made.
    virtual QVObject* CreateEntityTile(QVEntity& ioOwner, const QVScriptVar& inTable) = 0;
    // The size of the text drawn in the font (x width, y height, z 0).
    virtual QVVector GetTextRenderSize(const QVString& inText, QVEnum inFont) = 0;

    // --- a scene's menu system, as scripts reach it (the scene script's "MenuSystem") ---
    // A menu of the class table opened on top of the stack, with the arguments table (may be
    // empty) for its "New"; the new menu tile's script instance, empty when none was opened.
    virtual QVScriptVar OpenMenu(const QVScriptVar& inClassTable, const QVScriptVar& inArguments) = 0;
    // A menu of the class table ("ClassName") is open and not closing.
    virtual bool IsMenuOpen(const QVScriptVar& inClassTable) = 0;
    // Some open menu has "MenuMode", "PauseMode", "CursorMode" or "FreezePlayerMode".
    virtual bool IsMenuMode() = 0;
    virtual bool IsMenuPauseMode() = 0;
    virtual bool IsMenuCursorMode() = 0;
    virtual bool IsMenuFreezePlayerMode() = 0;
    // The next gamepad-mode frame puts the cursor on the default button.
    virtual void SetDefaultButtonPos() = 0;
    // The script instance of the tile at the position (touchable tiles only when asked); empty
    // when there is none.
    virtual QVScriptVar GetTileAtPos(const QVVector& inPosition, bool inTouchableOnly) = 0;
    // A tile is being dragged.
    virtual bool IsDragging() = 0;

    // --- a scene's menus, as the scene's frame runs them (gameplay thread) ---
    // The menu-input step of the scene's menus; true when an open menu claims the game's input.
    virtual bool UpdateSceneMenuInput(QVScene& ioScene) = 0;
    // The per-frame update of the scene's menus with the context's elapsed time in seconds.
    virtual void UpdateSceneMenus(QVScene& ioScene, float inElapsedSeconds) = 0;
    // Every tile's menu of the scene made again (after the scripts were reloaded).
    virtual void RecreateSceneMenus(QVScene& ioScene) = 0;
};
