#include "interiors/generator/QVEntranceAgentDesc.h"

#include "runtime/script/QVScriptVar.h"

void QVEntranceAgentDesc::Read(const QVScriptVar& inScript)
{
    mPresent = false;
    mCoord = QVVector();
    mSoftCoords.clear();
    if (!inScript.IsTable())
        return;
    const QVScriptVar agent = inScript.GetTableValue("EntranceAgent");
    if (!agent.IsTable())
        return;
    mPresent = true;
    // A vector only: a plain table is not taken for one.
    mCoord = agent.GetVector("Coord", QVVector(), false);
    const QVScriptVar soft = agent.GetTableValue("SoftEntranceCoords");
    // Sorted keys: the list's own order, whatever Lua's hashing.
    soft.ForEachPairSorted([&](const QVScriptVar&, const QVScriptVar& inValue) {
        mSoftCoords.push_back(inValue.IsUserData() ? inValue.AsVector(QVVector(), false) : QVVector());
    });
}
