#pragma once

#include "content/records/QVDataPlanetTerrain.h"
#include "render/textures/QVTexture.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"
#include "runtime/core/QVEnum.h"

// One terrain of a planet's terrain set: its record (the values the terrain pass hands its
// shader) and its texture names in the planet view's order: Texture, DistantTexture,
// DetailTexture, VeryDistantTexture.
struct QVPlanetTerrainInfo
{
    QVEnum mTextures[4];
    QVDataPlanetTerrain mTerrain;
};

// What the planet view reads of a planet's terrain set: its terrains in order (disabled ones
// included), its planet textures and the noise scales the planet passes hand to their shaders
// (those of a new set when there is none).
struct QVPlanetTerrainSetInfo
{
    QVEnum mName;
    QVArray<QVPlanetTerrainInfo> mTerrains{1};
    QVEnum mPlanetTexture;
    float mHeightNoiseScale = 50000.0f;
    float mLatitudeNoiseScale = 10000000.0f;
    float mPlanetTextureScale = 1000000.0f;
    float mPlanetTextureBlend = 0.5f;
    bool mPlanetTexture2Enabled = false;
    float mPlanetTexture2Scale = 100000.0f;
    float mPlanetTexture2Blend = 0.5f;
};

// Where the current planet view takes its terrain set and textures from: the content
// manager's planet terrain records and the render context's textures by name. The render
// context installs the real one (QVRenderPlanetResources) when it starts; without one the
// terrain set is empty and no texture is found.
class QVPlanetViewResources
{
public:
    virtual ~QVPlanetViewResources() = default;
    // The set of the name (the defaults, an empty set, when there is none).
    virtual QVPlanetTerrainSetInfo GetPlanetTerrains(QVEnum inSetName) = 0;
    // The texture of the name, loaded when needed; null when it cannot be had.
    virtual QVSmartReference<QVTexture> GetTexture(QVEnum inName) = 0;
};
