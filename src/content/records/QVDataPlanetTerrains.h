#pragma once

#include "content/records/QVDataPlanetTerrain.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>
#include <vector>

class QVScript;
class QVScriptVar;

// A planet terrain set of the "PlanetTerrains" data category: the named list of terrains a
// planet's surface is textured with, the noise scales the planet passes use for height and
// latitude, and the planet texture seen from afar. Held by value; the content manager hands
// out copies, and users weigh terrains on their own copy.
//
// The terrains live in storage whose slots outlive a shorter load: a set loaded with three
// terrains, then one, then two keeps the second terrain's values from the first load.
class QVDataPlanetTerrains
{
public:
    // More terrains than this in one set are refused (the count comes from data files).
    static constexpr int32_t QV_MAX_TERRAINS = 256;

    QVDataPlanetTerrains();

    // Reads the nine single keys, then "NumTerrains" terrains from "Terrains"[1 ..]; each key
    // with the current value as default. A count outside 0 to QV_MAX_TERRAINS is reported and
    // clamped.
    void Load(const QVScriptVar& inTable);
    // Writes "Name", "NumTerrains", the eight other single keys and "Terrains", a new table
    // (made in inScript's state) holding one new table per terrain under keys 1 to count.
    void Save(QVScriptVar& ioTable, QVScript& ioScript) const;
    // The same, with the tables made in the gameplay context's script state.
    void Save(QVScriptVar& ioTable) const;

    int32_t GetCount() const { return mCount; }
    int32_t GetCapacity() const { return static_cast<int32_t>(mTerrains.size()); }
    const QVDataPlanetTerrain& GetTerrain(int32_t inIndex) const { return mTerrains[inIndex]; }
    QVDataPlanetTerrain& GetTerrain(int32_t inIndex) { return mTerrains[inIndex]; }

    QVEnum mName;
    float mLatitudeNoiseScale = 10000000.0f;
    float mHeightNoiseScale = 50000.0f;
    QVEnum mPlanetTexture;
    float mPlanetTextureScale = 1000000.0f;
    float mPlanetTextureBlend = 0.5f;
    bool mPlanetTexture2Enabled = false;
    float mPlanetTexture2Scale = 100000.0f;
    float mPlanetTexture2Blend = 0.5f;

private:
    // Every slot up to the capacity; the first mCount are the set's terrains.
    std::vector<QVDataPlanetTerrain> mTerrains;
    int32_t mCount = 0;
};
