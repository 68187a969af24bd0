/*
 * Loads and saves a planet's set of terrains together with its shared noise and texture settings.
 * The terrains sit in a vector that may hold more slots than are in use; mCount tells how many
 * count, and Save walks only those. Each terrain reads and writes its own nested script table, and
 * saving needs a script state to create these tables, either given by the caller or taken from the
 * calling thread's gameplay context.
 */
#include "content/records/QVDataPlanetTerrains.h"

#include "runtime/context/QVContext.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"
#include "runtime/script/QVScript.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

QVDataPlanetTerrains::QVDataPlanetTerrains() : mTerrains(1) {}

void QVDataPlanetTerrains::Load(const QVScriptVar& inTable)
{
    mName = inTable.GetEnum("Name", mName);
    mLatitudeNoiseScale = inTable.GetFloat("LatitudeNoiseScale", mLatitudeNoiseScale);
    mHeightNoiseScale = inTable.GetFloat("HeightNoiseScale", mHeightNoiseScale);
    mPlanetTexture = inTable.GetEnum("PlanetTexture", mPlanetTexture);
    mPlanetTextureScale = inTable.GetFloat("PlanetTextureScale", mPlanetTextureScale);
    mPlanetTextureBlend = inTable.GetFloat("PlanetTextureBlend", mPlanetTextureBlend);
    mPlanetTexture2Enabled = inTable.GetBool("PlanetTexture2Enabled", mPlanetTexture2Enabled);
    mPlanetTexture2Scale = inTable.GetFloat("PlanetTexture2Scale", mPlanetTexture2Scale);
    mPlanetTexture2Blend = inTable.GetFloat("PlanetTexture2Blend", mPlanetTexture2Blend);

    // The name has been read by now, so the report can identify the set. A missing count means 0
    // terrains.
    int32_t count = inTable.GetInt("NumTerrains", 0);
    if (count < 0 || count > QV_MAX_TERRAINS)
    {
        QV_REPORT_ERROR("Planet terrain set " + mName.GetString() + ": NumTerrains " + QVString(count) +
                        " is outside 0 to " + QVString(QV_MAX_TERRAINS));
        count = count < 0 ? 0 : QV_MAX_TERRAINS;
    }
    // Growing doubles the storage from its capacity (at least 1) until the count fits; the
    // new slots hold new terrains, the old ones keep what they held.
    size_t capacity = mTerrains.empty() ? 1 : mTerrains.size();
    // From one slot, a count of 5 grows the storage through 2 and 4 to 8, while mCount becomes 5.
    // A smaller count does not shrink it.
    while (capacity < static_cast<size_t>(count))
        capacity *= 2;
    if (capacity > mTerrains.size())
        mTerrains.resize(capacity);
    mCount = count;

    const QVScriptVar terrains = inTable.GetTableValue("Terrains");
    // Script entries are numbered from 1 and vector slots from 0. An entry that is not a table
    // leaves its slot as it was, but the slot still counts.
    for (int32_t i = 1; i <= count; ++i)
    {
        const QVScriptVar terrain = terrains.IsTable() ? terrains.GetTableValue(i) : QVScriptVar();
        if (terrain.IsTable())
            mTerrains[i - 1].Load(&terrain);
    }
}

void QVDataPlanetTerrains::Save(QVScriptVar& ioTable, QVScript& ioScript) const
{
    ioTable.SetEnum("Name", mName);
    ioTable.SetInt("NumTerrains", mCount);
    ioTable.SetFloat("LatitudeNoiseScale", mLatitudeNoiseScale);
    ioTable.SetFloat("HeightNoiseScale", mHeightNoiseScale);
    ioTable.SetEnum("PlanetTexture", mPlanetTexture);
    ioTable.SetFloat("PlanetTextureScale", mPlanetTextureScale);
    ioTable.SetFloat("PlanetTextureBlend", mPlanetTextureBlend);
    ioTable.SetBool("PlanetTexture2Enabled", mPlanetTexture2Enabled);
    ioTable.SetFloat("PlanetTexture2Scale", mPlanetTexture2Scale);
    ioTable.SetFloat("PlanetTexture2Blend", mPlanetTexture2Blend);
    QVScriptVar terrains = ioScript.NewTable();
    for (int32_t i = 0; i < mCount; ++i)
    {
        // A fresh table for each terrain keeps the entries apart; sharing one would make them all
        // show the last terrain.
        QVScriptVar terrain = ioScript.NewTable();
        mTerrains[i].Save(terrain);
        terrains.SetTableValue(i + 1, terrain);
    }
    ioTable.SetTableValue("Terrains", terrains);
}

void QVDataPlanetTerrains::Save(QVScriptVar& ioTable) const
{
    // Either the gameplay context or its script may be absent on this thread; then the error is
    // reported and the table stays untouched.
    QVContext* gameplay = QVContextBlock::GetForThread().mpGameplay;
    QVScript* script = gameplay ? gameplay->GetScript() : nullptr;
    if (!script)
    {
        QV_REPORT_ERROR("QVDataPlanetTerrains::Save() without a gameplay script state");
        return;
    }
    Save(ioTable, *script);
}
