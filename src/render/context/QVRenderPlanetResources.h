#pragma once

#include "render/views/planet/QVPlanetViewResources.h"

#include <unordered_set>

class QVDataPlanetTerrains;
class QVPlanetView;
struct QVPlanetConstantsInputs;
class QVRenderContext;

// The planet views' source of terrain sets and textures in the running game: the content
// manager's "PlanetTerrains" records and the render context's textures by name (loaded with
// mipmaps and filed on first use). Render thread, as the planet views that ask.
class QVRenderPlanetResources : public QVPlanetViewResources
{
public:
    explicit QVRenderPlanetResources(QVRenderContext& inContext) : mrContext(inContext) {}

    QVPlanetTerrainSetInfo GetPlanetTerrains(QVEnum inSetName) override;
    // Null for an empty name. A name that could not be loaded (unknown to the content, or a file
    // the renderer refused, which it reports) is not tried again: the current planet asks for
    // its textures every frame.
    QVSmartReference<QVTexture> GetTexture(QVEnum inName) override;

    // The view's copy of a terrain set record: its values and each terrain with its names.
    static QVPlanetTerrainSetInfo MakeSetInfo(const QVDataPlanetTerrains& inSet);
    QVRenderContext& GetContext() const { return mrContext; }

private:
    QVRenderContext& mrContext;
    std::unordered_set<QVEnum> mMissing;
};
