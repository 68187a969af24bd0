#include "interiors/rooms/QVRoomNodeGenAgent.h"

#include "rules/values/QVSLAtom.h"
#include "rules/values/QVSLTable.h"

void QVRoomNodeGenAgent::Init(const QVSLAtom& inKey, const QVSLAtom& inTable)
{
    mpAgent = new QVGenAgent();
    mpAgent->Load(&inKey, &inTable);
    const QVSLTable* table = inTable.GetTable();
    mFog = table ? table->GetEnum("Fog", QVEnum()) : QVEnum();
}
