/*
 * Answers the planet views' requests for terrain sets and textures by name. Terrain records come
 * from the content manager and are copied into the view's own structure on each request. Textures
 * come from the render context, and names that failed are remembered so that later requests return
 * null at once.
 */
#include "render/context/QVRenderPlanetResources.h"

#include "content/manager/QVContentManager.h"
#include "content/records/QVDataPlanetTerrains.h"
#include "render/context/QVRenderContext.h"
#include "render/views/planet/QVPlanetView.h"


QVPlanetTerrainSetInfo QVRenderPlanetResources::MakeSetInfo(const QVDataPlanetTerrains& inSet)
{
    QVPlanetTerrainSetInfo info;
    info.mName = inSet.mName;
    info.mPlanetTexture = inSet.mPlanetTexture;
    info.mHeightNoiseScale = inSet.mHeightNoiseScale;
    info.mLatitudeNoiseScale = inSet.mLatitudeNoiseScale;
    info.mPlanetTextureScale = inSet.mPlanetTextureScale;
    info.mPlanetTextureBlend = inSet.mPlanetTextureBlend;
    info.mPlanetTexture2Enabled = inSet.mPlanetTexture2Enabled;
    info.mPlanetTexture2Scale = inSet.mPlanetTexture2Scale;
    info.mPlanetTexture2Blend = inSet.mPlanetTexture2Blend;
    // An empty set still asks for a capacity of one; the loop then adds nothing.
    info.mTerrains.SetCapacity(inSet.GetCount() > 0 ? inSet.GetCount() : 1);
    for (int32_t i = 0; i < inSet.GetCount(); ++i)
    {
        const QVDataPlanetTerrain& terrain = inSet.GetTerrain(i);
        QVPlanetTerrainInfo& entry = info.mTerrains.AddDefault();
        entry.mTerrain = terrain;
        // The slot order is fixed: 0 base, 1 distant, 2 detail, 3 very distant. Code reading
        // mTextures by index depends on it.
        entry.mTextures[0] = terrain.mTexture;
        entry.mTextures[1] = terrain.mDistantTexture;
        entry.mTextures[2] = terrain.mDetailTexture;
        entry.mTextures[3] = terrain.mVeryDistantTexture;
    }
    return info;
}

QVPlanetTerrainSetInfo QVRenderPlanetResources::GetPlanetTerrains(QVEnum inSetName)
{
    if (inSetName.IsEmpty())
        return QVPlanetTerrainSetInfo();
    return MakeSetInfo(QVContentManager::Get().GetPlanetTerrains(inSetName));
}

QVSmartReference<QVTexture> QVRenderPlanetResources::GetTexture(QVEnum inName)
{
    if (inName.IsEmpty() || mMissing.count(inName) != 0)
        return QVSmartReference<QVTexture>();
    QVTexture* texture = mrContext.GetTexture(inName, true, true);
    // Nothing here takes a name out again, so a failure lasts as long as this object.
    if (!texture)
        mMissing.insert(inName);
    return QVSmartReference<QVTexture>(texture);
}
