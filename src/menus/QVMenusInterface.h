#pragma once

#include "runtime/containers/QVSmartReference.h"
#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

class QVEntity;
class QVMenuSystem;
class QVObject;
class QVScene;

// What the game asks of the menus: each scene's menu system, the tiles scripts and entities make
// and the texts they measure. Gameplay (main) thread.
class QVMenusInterface
{
public:
    virtual ~QVMenusInterface() = default;

    // A new menu system for the scene, on the game's window, input and render context (the scene
    // holds it from its start); null for a scene outside a gameplay context.
    virtual QVSmartReference<QVMenuSystem> CreateMenuSystem(QVScene& ioScene) = 0;
    // A new tile made from its class table (the class's "New" makes its script instance), added
    // under the parent tile's script table when one is given, for the scene's menu system (null:
    // none). The tile's script table; empty when no tile was made.
    virtual QVScriptVar CreateTile(QVScene* inScene, const QVScriptVar& inClassTable, const QVScriptVar& inParent) = 0;
    // A tile made from the script table, initialised with the owner's scene and made a child of
    // the owner; null when none is made.
    virtual QVObject* CreateEntityTile(QVEntity& ioOwner, const QVScriptVar& inTable) = 0;
    // The size of the text drawn in the font (x width, y height, z 0).
    virtual QVVector GetTextRenderSize(const QVString& inText, QVEnum inFont) = 0;
};
