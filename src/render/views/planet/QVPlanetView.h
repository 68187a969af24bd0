#pragma once

#include "render/views/entity/QVEntityView.h"
#include "render/views/planet/QVPlanetViewResources.h"
#include "runtime/containers/QVVectorT.h"

class QVLight;
class QVPlanetDef;

// The four terrain textures of one terrain (Texture, DistantTexture, DetailTexture,
// VeryDistantTexture) and their average colours, as the terrain pass binds them.
struct QVPlanetTerrainTextures
{
    QVSmartReference<QVTexture> mTextures[4];
    QVVector mColors[4];
};

// The render-side view of a planet or star. It holds the definition, the names of the six
// cube-face textures, the current planet's terrain textures, the nearest star light that
// lights it, a star light of its own for a star, the node the planet features hang under, and
// the scene camera in the planet's local frame for the horizon test of terrain. Planet views
// are not drawn by the scene-graph walk: the planet passes draw their terrain, atmosphere and
// features. Distant planets are drawn larger (up to 30 times) so they stay visible.
// Render thread only.
class QVPlanetView : public QVEntityView
{
public:
    static constexpr int32_t QV_FACE_COUNT = 6;

    // inResources: the source of terrain sets and textures (not owned; the render context's);
    // null leaves them empty.
    explicit QVPlanetView(QVPlanetViewResources* inResources = nullptr);
    ~QVPlanetView() override;

    // The definition, the texture and face names, and a star light of its own when the
    // definition has a StarLight colour (named the definition's name + " Light", range 1e12).
    void SetPlanetDef(QVPlanetDef* inDefinition);
    QVPlanetDef* GetPlanetDef() const { return mpPlanetDef.Get(); }
    // The face name of 0..5 (name + "_TOP", "_FRONT", "_LEFT", "_RIGHT", "_BACK",
    // "_BOTTOM"); any other index is reported and gives the base name.
    QVEnum GetFaceTextureName(int32_t inFace) const;
    QVEnum GetTextureName() const { return mTextureName; }
    // The features node, made and hung under the view when there is none.
    QVObject* GetFeaturesNode();
    // The features node, or null.
    QVObject* FindFeaturesNode() const { return mpFeaturesNode.Get(); }
    QVLight* GetOwnStarLight() const { return mpOwnStarLight.Get(); }
    // The scene camera's world position and forward direction in the planet's local frame.
    void SetCameraLocal(const QVObject& inCamera);
    // Whether the line of sight from the camera to the planet-local point passes above the
    // lowest terrain (or reaches the point before its closest approach to the centre).
    bool IsAboveHorizon(const QVPreciseVector& inPoint) const;
    bool IsAnchor() const { return mIsAnchor; }
    void SetAnchor(bool inAnchor) { mIsAnchor = inAnchor; }

    // --- read by the passes ---
    QVLight* GetStarLight() const { return mpStarLight.Get(); }
    QVPlanetView* GetStarView() const { return mpStarView.Get(); }
    const QVPlanetTerrainSetInfo& GetTerrains() const { return mTerrains; }
    const QVArray<QVPlanetTerrainTextures>& GetTerrainTextures() const { return mTerrainTextures; }
    QVTexture* GetPlanetTexture() const { return mpPlanetTexture.Get(); }
    const QVVector& GetPlanetTextureColor() const { return mPlanetTextureColor; }
    const QVPreciseVector& GetCameraPosition() const { return mCameraPosition; }
    const QVVector& GetCameraForward() const { return mCameraForward; }

    // --- tree ---
    // The node's update; an empty features node goes; the current planet refreshes its
    // terrain textures.
    void UpdateTransformsAndBounds() override;
    // The node's world transform, scaled up with distance from the render origin unless it
    // is a star: 1 up to Radius + 3e9, 30 from Radius + 2e11.
    void UpdateWorldTransform() override;
    // Planet views are drawn by the planet passes.
    void Collect(QVRenderCollector* /*ioCollector*/, const QVFrustumPlanes& /*inFrustum*/) override {}
    // Every child, with no enabled check and no frustum test.
    void CollectStage(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override;
    // A star reaching the planet becomes its star light when it is the nearest; other lights
    // go on to the children.
    void AddLight(QVLight* inLight, bool inInRoom) override;
    void RemoveLight(QVLight* inLight) override;
    // The planet is its own planet view.
    void SetHorizonOccluder(QVPlanetView* /*inPlanetView*/) override {}

    QVPlanetView* AsPlanetView() override { return this; }
    bool IsPlanetView() const override { return true; }
    bool IsWorldspaceView() const override { return true; }
    bool IsFrameRootView() const override { return true; }

private:
    // Terrain set, terrain textures and planet texture of the current planet, looked up again.
    void RefreshTerrainTextures();

    QVPlanetViewResources* mpResources = nullptr;
    QVEnum mTextureName;
    QVEnum mFaceTextureNames[QV_FACE_COUNT];
    QVPreciseVector mCameraPosition;
    QVVector mCameraForward;
    QVSmartReference<QVPlanetDef> mpPlanetDef;
    QVSmartReference<QVLight> mpStarLight;
    QVSmartReference<QVPlanetView> mpStarView;
    QVPlanetTerrainSetInfo mTerrains;
    QVArray<QVPlanetTerrainTextures> mTerrainTextures{1};
    QVSmartReference<QVTexture> mpPlanetTexture;
    QVVector mPlanetTextureColor;
    QVSmartReference<QVObject> mpFeaturesNode;
    QVSmartReference<QVLight> mpOwnStarLight;
    bool mIsAnchor = false;
};
