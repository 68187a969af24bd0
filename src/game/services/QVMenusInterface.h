#pragma once

class QVEntity;
class QVObject;
class QVScriptVar;

// What the game asks of the menu system outside the menus themselves: a menu tile that an
// entity's script makes and hangs under the entity. Gameplay (main) thread.
class QVMenusInterface
{
public:
    virtual ~QVMenusInterface() = default;

    // A tile made from the script table, initialised with the owner's scene and made a child of
    // the owner; null when none is made.
    virtual QVObject* CreateEntityTile(QVEntity& ioOwner, const QVScriptVar& inTable) = 0;
};
