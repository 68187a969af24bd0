/*
 * Copies a room's tileset and fog names from its rule table, leaving both door fields alone.
 */
#include "interiors/rooms/QVRoomGenInfo.h"

#include "interiors/agents/QVRuleTableRead.h"

void QVRoomGenInfo::Init(const QVSLAtom& inTable)
{
    const QVSLTable* table = inTable.GetTable();
    mTileset = table ? table->GetEnum("Tileset", QVEnum()) : QVEnum();
    mFog = table ? table->GetEnum("Fog", QVEnum()) : QVEnum();
}
