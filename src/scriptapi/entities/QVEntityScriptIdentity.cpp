#include "scriptapi/entities/QVEntityScriptCalls.h"

#include "menus/tiles/QVTile.h"
#include "menus/tiles/QVTileHandle.h"

#include "entities/entity/QVEntity.h"
#include "game/QVGameplayContext.h"
#include "game/services/QVGameSubsystems.h"
#include "game/services/QVInteriorsInterface.h"
#include "menus/QVMenusInterface.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScriptConverters.h"
#include "scriptapi/core/QVScriptInstances.h"

// The entity class's calls about who the entity is: its identity and script, its scene and the
// actors in it, its children and modules, and what it owns of the menus and the interiors.

namespace QVEntityScript
{
QVScriptVar ToWatch(QVEntity& ioEntity, const QVScriptVar& inTable)
{
    QVScriptVar table = inTable;
    ioEntity.ToScript(table);
    return table;
}

// The identifier as scripts see every identifier: its 32 bits read as a signed integer.
int32_t GetID(const QVEntity& inEntity)
{
    return static_cast<int32_t>(inEntity.GetID().GetValue());
}

QVScriptVar GetClass(const QVEntity& inEntity)
{
    return inEntity.GetScript();
}

// Stores the scene's actors into the table; anything but a table is reported.
void GetLocalActors(const QVEntity& inEntity, const luabind::object& inTable)
{
    QVScriptVar table(inTable);
    if (!table.IsTable())
    {
        QVReportErrorWithDump("ScriptGetLocalActors", QVString("ScriptGetLocalActors param 1 is a ") +
                                                          table.GetTypeName() + " object. (should be a Table)");
        return;
    }
    inEntity.GetLocalActors(table);
}

luabind::object GetParentWorldspace(QVEntity& ioEntity, lua_State* inState)
{
    return QVScriptInstanceOf(inState, ioEntity.GetParentWorldspace());
}

QVEntity* AddEntityChild(QVEntity& ioEntity, const QVScriptVar& inScript)
{
    return ioEntity.AddEntityChild(inScript);
}

QVEntity* AddEntitySibling(QVEntity& ioEntity, const QVScriptVar& inScript)
{
    return ioEntity.AddEntitySibling(inScript);
}

// A new table of the calling state: the script tables of the direct child entities from 1.
luabind::object GetChildEntities(QVEntity& ioEntity, lua_State* inState)
{
    QVArray<QVEntity*> children;
    ioEntity.CollectChildEntities(children);
    return QVScriptInstancesOf(inState, children);
}

QVScriptVar GetChildModule(const QVEntity& inEntity, const QVString& inName)
{
    return inEntity.GetChildModule(QVEnum(inName));
}

// Tiles belong to the menu system; outside the gameplay context there is none to ask. The tile
// reaches the script as a tile handle (nil when none was made).
luabind::object CreateTile(QVEntity& ioEntity, const QVScriptVar& inTable, lua_State* inState)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    QVObject* made = gameplay ? gameplay->GetSubsystems().GetMenus().CreateEntityTile(ioEntity, inTable) : nullptr;
    QVTile* tile = made ? made->AsTile() : nullptr;
    if (!tile)
        return QVScriptNil(inState);
    return luabind::object(inState, QVTileHandle{tile->GetID()});
}

// Interior maps reach scripts through the interior scripting, which gives them their class.
QVRefObject* GetInteriorMap(QVEntity& ioEntity)
{
    QVGameplayContext* gameplay = QVGetScriptGameplay();
    return gameplay ? gameplay->GetSubsystems().GetInteriors().GetScriptInteriorMap(ioEntity) : nullptr;
}

// The schedule by its constant's name; anything else is reported and changes nothing.
void SetScheduleType(QVEntity& ioEntity, const QVScriptVar& inType)
{
    static constexpr const char* kNames[] = {"QV_SCHEDULE_ENTITIES", "QV_SCHEDULE_ACTORS", "QV_SCHEDULE_PLANETS"};
    if (inType.IsString())
    {
        const QVString name = inType.AsString("");
        for (int32_t type = 0; type < 3; ++type)
        {
            if (name == QVString(kNames[type]))
            {
                ioEntity.SetScheduleType(type);
                return;
            }
        }
    }
    // Reported as the script interface's own error, as its other reports are.
    QVReportError("QVScript", static_cast<uint32_t>(__LINE__), QVString("Undefined Schedule Type"));
}

void SetPersistenceProfile(QVEntity& ioEntity, const QVString& inProfile)
{
    ioEntity.SetPersistenceProfile(QVEnum(inProfile));
}

QVString GetPersistenceProfile(const QVEntity& inEntity)
{
    return inEntity.GetPersistenceProfile().GetString();
}
} // namespace QVEntityScript
