#pragma once

#include "render/passes/QVPlanetTextureConstants.h"
#include "render/passes/QVRenderPass.h"

#include <cstdint>

class QVRenderContext;
class QVTerrainGeometry;

// The built-in pass "Terrain": the current planet's terrain nodes, sorted per cube face into
// five buckets by how near they come to the camera (the depth-fix list, then detail, mid,
// distant and very distant by surface distance). Each face with nodes gets its colour map, the
// planet's textures and the Planet Texture Constants (one record per enabled terrain, at most
// eight), then each bucket is drawn with the pixel shader of its texture tier; above 45000
// units of altitude the tiers that blend in the planet texture are used.
//
// Pixel-shader resources: 0 the face's colour map, 1 the planet texture, 2 the portal target,
// 3 nothing, 4 the Perlin noise, then four per terrain record (texture, distant, detail, very
// distant). Constant buffers: per frame, object, planet, and the texture constants at slot 3.
// Render thread only.
class QVRenderPassTerrain : public QVRenderPass
{
public:
    // The buckets of a face, in drawing order.
    enum Bucket : int32_t
    {
        QV_BUCKET_DEPTH_FIX = 0,
        QV_BUCKET_DETAIL = 1,
        QV_BUCKET_MID = 2,
        QV_BUCKET_DISTANT = 3,
        QV_BUCKET_VERY_DISTANT = 4,
        QV_BUCKET_COUNT = 5,
    };
    static constexpr int32_t QV_FACE_COUNT = 6;
    // Surface distances below which a node of the standard list is detail, mid or distant.
    static constexpr double QV_DETAIL_DISTANCE = 450.0;
    static constexpr double QV_MID_DISTANCE = 4500.0;
    static constexpr double QV_DISTANT_DISTANCE = 45000.0;
    // Above this camera altitude the planet texture tiers are drawn.
    static constexpr float QV_HIGH_ALTITUDE = 45000.0f;
    // Shader resources from slot 1: planet texture, portal target, nothing, noise, then four
    // per terrain.
    static constexpr int32_t QV_RESOURCE_COUNT = 4 + 4 * QVPlanetTextureConstants::QV_MAX_TERRAINS;
    // The ten tier shaders (see TierDefines).
    static constexpr int32_t QV_TIER_COUNT = 10;
    // The terrain layers the tier shaders blend until a planet with more enabled terrains is
    // drawn: the terrain sets of the default content have four.
    static constexpr int32_t QV_FIRST_SHADER_LAYERS = 4;

    QVRenderPassTerrain();
    ~QVRenderPassTerrain() override;

    void Render(QVRenderGeometries* inGeometries, QVObject* inCamera) override;
    // The ten tier shaders, and their vertex-lit twins; the set in use is kept.
    void CreatePixelShaders() override;
    // Per-frame, object (1312 bytes), planet (384 bytes) and texture constants (3040 bytes).
    void CreateConstantBuffers() override;

    // The standard-list bucket of a surface distance.
    static Bucket GetBucket(double inSurfaceDistance);
    // The tier shader for a bucket at low or high altitude (an index into the tier table).
    static int32_t GetTier(Bucket inBucket, bool inHighAltitude);
    // The defines a tier adds to the pass's pixel defines, each with the value "1".
    static const char* const* GetTierDefines(int32_t inTier, int32_t& outCount);

    const QVPlanetTextureConstants& GetTextureConstants() const { return mTextureConstants; }
    QVGpuPixelShader* GetTierShader(int32_t inTier) const;
    // Face set-ups run since the pass was made (one per face drawn and frame).
    int32_t GetFaceSetupCount() const { return mFaceSetupCount; }
    // The terrain layers the tier shaders are compiled for ("QV_TERRAIN_LAYERS"): the first
    // count, grown to the most enabled terrains of any planet the pass has drawn.
    int32_t GetShaderLayers() const { return mShaderLayers; }

private:
    struct FaceRecord
    {
        int32_t mCount = 0;
        QVArray<QVTerrainGeometry*> mBuckets[QV_BUCKET_COUNT];
    };

    // The face's colour map when the face or the view changed; the planet, its textures and
    // the texture constants when the view changed.
    void SetupFace(QVRenderContext* inContext, QVPlanetView* inPlanetView, int32_t inFace);
    // The view's textures and texture constants, bound and uploaded.
    void SetupPlanet(QVRenderContext* inContext, QVPlanetView* inPlanetView);
    void DrawBucket(const QVArray<QVTerrainGeometry*>& inBucket, int32_t inVertexVariant, int32_t inTier);
    void AddToFace(QVTerrainGeometry* inNode, Bucket inBucket);

    QVPlanetTextureConstants mTextureConstants;
    int32_t mCurrentFace = QV_FACE_COUNT;
    FaceRecord mFaceBuckets[QV_FACE_COUNT];
    // The tiers 2 to 9; tiers 0 and 1 live in the base's standard and logarithmic places.
    QVGpuPtr<QVGpuPixelShader> mOwnShaders[QV_TIER_COUNT - 2];
    // Planets whose terrain set had more enabled terrains than the records hold (reported once
    // per planet).
    QVArray<QVEnum> mClippedPlanets;
    int32_t mFaceSetupCount = 0;
    int32_t mShaderLayers = QV_FIRST_SHADER_LAYERS;
    // The planet's resources and constants were set up in this Render.
    bool mPlanetSetUp = false;
};
