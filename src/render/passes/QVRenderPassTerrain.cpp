/*
 * Sorts a frame's terrain nodes into buckets per cube face and draws them face by face, with the
 * pixel shader chosen by bucket and altitude. Render fills the buckets, SetupFace binds the face's
 * colour map and calls SetupPlanet when the planet's resources are due, and DrawBucket issues the
 * draws. The faces share the planet's textures and constants, so these are set with the first face
 * that has nodes. SetupPlanet may compile the shaders again for more terrain layers, so it has to
 * run before a bucket fetches its shader.
 */
#include "render/passes/QVRenderPassTerrain.h"

#include "content/planets/QVPlanetDef.h"
#include "render/context/QVRenderContext.h"
#include "render/geometry/QVTerrainGeometry.h"
#include "render/passes/QVRenderGeometries.h"
#include "render/passes/QVRenderPassState.h"
#include "render/renderer/QVRenderer.h"
#include "render/targets/QVRenderTargetSet.h"
#include "render/views/planet/QVPlanetView.h"
#include "runtime/core/QVErrorReporter.h"

#include <string>

namespace
{
constexpr const char* kPlanet = "QV_TERRAIN_TEXTURE_PLANET";
constexpr const char* kLogarithmic = "QV_SHADER_PIXEL_LOGARITHMIC_DEPTH";
constexpr const char* kDetail = "QV_TERRAIN_TEXTURE_DETAIL";
constexpr const char* kMid = "QV_TERRAIN_TEXTURE_MID";
constexpr const char* kDistant = "QV_TERRAIN_TEXTURE_DISTANT";
constexpr const char* kVeryDistant = "QV_TERRAIN_TEXTURE_VERY_DISTANT";

// The tier shaders: 0 and 1 in the base's standard and logarithmic places, 2 to 9 the pass's own.
struct TierRow
{
    const char* mDefines[2];
    int32_t mCount;
};
// The index is the tier. Rows 0 and 1 are mid and logarithmic because they fill the base's two
// places; rows 5 to 9 add the planet texture and follow the bucket order. The count says how many
// defines a row uses, so the null entries are not read.
constexpr TierRow kTiers[QVRenderPassTerrain::QV_TIER_COUNT] = {
    {{kMid, nullptr}, 1},       {{kLogarithmic, nullptr}, 1}, {{kDetail, nullptr}, 1},
    {{kDistant, nullptr}, 1},   {{kVeryDistant, nullptr}, 1}, {{kPlanet, kLogarithmic}, 2},
    {{kPlanet, kDetail}, 2},    {{kPlanet, kMid}, 2},         {{kPlanet, kDistant}, 2},
    {{kPlanet, kVeryDistant}, 2},
};

// The tier per bucket (depth-fix, detail, mid, distant, very distant), low then high altitude.
constexpr int32_t kBucketTiers[2][QVRenderPassTerrain::QV_BUCKET_COUNT] = {{1, 2, 0, 3, 4}, {5, 6, 7, 8, 9}};

// A missing texture becomes a null view, so its slot is overwritten instead of keeping the view of
// an earlier planet.
QVGpuShaderResourceView* ViewOf(QVTexture* inTexture)
{
    return inTexture ? inTexture->GetShaderResourceView() : nullptr;
}
} // namespace

QVRenderPassTerrain::QVRenderPassTerrain() = default;

QVRenderPassTerrain::~QVRenderPassTerrain() = default;

QVRenderPassTerrain::Bucket QVRenderPassTerrain::GetBucket(double inSurfaceDistance)
{
    // A distance equal to a limit belongs to the farther bucket: 449.9 is detail, 450 is mid and
    // 45000 is very distant. Depth-fix is not a result here, because Render assigns it by list and
    // not by distance.
    if (inSurfaceDistance < QV_DETAIL_DISTANCE)
        return QV_BUCKET_DETAIL;
    if (inSurfaceDistance < QV_MID_DISTANCE)
        return QV_BUCKET_MID;
    if (inSurfaceDistance < QV_DISTANT_DISTANCE)
        return QV_BUCKET_DISTANT;
    return QV_BUCKET_VERY_DISTANT;
}

int32_t QVRenderPassTerrain::GetTier(Bucket inBucket, bool inHighAltitude)
{
    // The bucket is used as an index unchecked, so it must be below QV_BUCKET_COUNT. The detail
    // bucket (1), for example, gives tier 2 at low altitude and tier 6 at high altitude.
    return kBucketTiers[inHighAltitude ? 1 : 0][inBucket];
}

const char* const* QVRenderPassTerrain::GetTierDefines(int32_t inTier, int32_t& outCount)
{
    if (inTier < 0 || inTier >= QV_TIER_COUNT)
    {
        // The count is written on this path too, so a caller can loop over it without testing the
        // pointer.
        outCount = 0;
        return nullptr;
    }
    outCount = kTiers[inTier].mCount;
    return kTiers[inTier].mDefines;
}

QVGpuPixelShader* QVRenderPassTerrain::GetTierShader(int32_t inTier) const
{
    if (inTier == 0)
        return mPixelShaders[QV_VARIANT_STANDARD].Get();
    if (inTier == 1)
        return mPixelShaders[QV_VARIANT_LOGARITHMIC_DEPTH].Get();
    // Own shaders start at tier 2, so tier 2 is entry 0 and tier 9 is entry 7. Tiers outside the
    // table give null.
    return inTier > 1 && inTier < QV_TIER_COUNT ? mOwnShaders[inTier - 2].Get() : nullptr;
}

void QVRenderPassTerrain::CreatePixelShaders()
{
    if (!mpRenderer)
        return;
    // This define does not change and is built once; the layer define below is built at each call
    // because mShaderLayers can grow.
    static const QVShaderDefine vertexLighting{QVEnum("QV_SHADER_VERTEX_LIGHTING"), QVEnum("1")};
    // The layers past the count are left out of the code: the software GPU would run them,
    // masked, at every pixel even where the per-draw count skips them.
    const QVShaderDefine layers{QVEnum("QV_TERRAIN_LAYERS"), QVEnum(std::to_string(mShaderLayers).c_str())};
    // Both sets are sent to the renderer below; this decides which one is stored.
    const bool useVertexLit = mVertexLightingSupported && mVertexLighting;
    for (int32_t i = 0; i < QV_VARIANT_COUNT; ++i)
        mPixelShaders[i].Reset();
    for (int32_t set = 0; set < 2; ++set)
    {
        const bool vertexLit = set == 1;
        for (int32_t tier = 0; tier < QV_TIER_COUNT; ++tier)
        {
            // Room for four more than the pass's own: vertex lighting, the layer count and at most
            // two tier defines.
            QVArray<QVShaderDefine> defines(mPixelDefines.GetCount() + 4);
            if (vertexLit)
                defines.Add(vertexLighting);
            for (const QVShaderDefine& define : mPixelDefines)
                defines.Add(define);
            defines.Add(layers);
            for (int32_t d = 0; d < kTiers[tier].mCount; ++d)
                defines.Add(QVShaderDefine{QVEnum(kTiers[tier].mDefines[d]), QVEnum("1")});
            QVGpuPtr<QVGpuPixelShader> shader;
            mpRenderer->CreatePixelShader(shader, mPixelShaderFile, mPixelShaderEntry, defines, mName);
            // The set not in use is released as soon as it is made.
            if (vertexLit != useVertexLit)
                continue;
            if (tier == 0)
                mPixelShaders[QV_VARIANT_STANDARD] = shader;
            else if (tier == 1)
                mPixelShaders[QV_VARIANT_LOGARITHMIC_DEPTH] = shader;
            else
                mOwnShaders[tier - 2] = shader;
        }
    }
}

void QVRenderPassTerrain::CreateConstantBuffers()
{
    // SetupPlanet uploads by slot number, so the list is filled once and in a fixed order. A
    // second run would append four more buffers behind the first.
    if (!mpRenderer || !mConstantBuffers.IsEmpty())
        return;
    mConstantBufferCount = 4;
    mConstantBuffers.SetCapacity(4);
    // The per-frame buffer comes from the renderer; the three after it are created for this pass.
    mConstantBuffers.Add(QVGpuPtr<QVGpuBuffer>(mpRenderer->GetPerFrameConstants()));
    mpRenderer->CreateConstantBuffer(sizeof(QVObjectConstants), mConstantBuffers.AddDefault(), mName);
    mpRenderer->CreateConstantBuffer(sizeof(QVPlanetConstants), mConstantBuffers.AddDefault(), mName);
    mpRenderer->CreateConstantBuffer(sizeof(QVPlanetTextureConstants), mConstantBuffers.AddDefault(), mName);
}

void QVRenderPassTerrain::AddToFace(QVTerrainGeometry* inNode, Bucket inBucket)
{
    const int32_t face = inNode->GetFace();
    // A node that was never given a face (6) has no face set-up to be drawn with.
    if (face < 0 || face >= QV_FACE_COUNT)
        return;
    mFaceBuckets[face].mBuckets[inBucket].Add(inNode);
    // The count covers the face's five buckets, so Render can pass over an empty face without
    // looking into them.
    ++mFaceBuckets[face].mCount;
}

void QVRenderPassTerrain::Render(QVRenderGeometries* inGeometries, QVObject* inCamera)
{
    mpCamera = inCamera;
    // QV_FACE_COUNT is no real face. With the flag below it makes the first drawn face bind its
    // colour map again, whatever the last frame ended with.
    mCurrentFace = QV_FACE_COUNT;
    mPlanetSetUp = false;
    // This comes before the null test, so it runs for a frame without geometries as well. The
    // early return leaves nothing behind, since the previous Render emptied the buckets.
    BeginRender(inCamera);
    if (!inGeometries)
        return;
    for (QVGeometry* geometry : inGeometries->GetGeometries())
    {
        if (QVTerrainGeometry* node = geometry ? geometry->AsTerrainGeometry() : nullptr)
            AddToFace(node, GetBucket(QVRenderGeometries::GetSurfaceDistance(*node)));
    }
    for (QVGeometry* geometry : inGeometries->GetDepthFixGeometries())
    {
        if (QVTerrainGeometry* node = geometry ? geometry->AsTerrainGeometry() : nullptr)
            AddToFace(node, QV_BUCKET_DEPTH_FIX);
    }
    // Decided once per Render, so the faces and buckets of a frame use the same half of the tier
    // table. An altitude of exactly 45000 still counts as low.
    const bool high = mAltitude > QV_HIGH_ALTITUDE;
    QVRenderContext* context = QVRenderPassState::GetRenderContext();
    QVPlanetView* view = GetFrameState().GetCurrentPlanetView();
    for (int32_t face = 0; face < QV_FACE_COUNT; ++face)
    {
        FaceRecord& record = mFaceBuckets[face];
        if (record.mCount == 0)
            continue;
        SetupFace(context, view, face);
        for (int32_t bucket = 0; bucket < QV_BUCKET_COUNT; ++bucket)
        {
            // The logarithmic vertex shader is asked for only by the depth-fix bucket, and only
            // while logarithmic depth is on.
            const int32_t vertexVariant = bucket == QV_BUCKET_DEPTH_FIX && mLogarithmicDepth ? QV_VARIANT_LOGARITHMIC_DEPTH
                                                                                             : QV_VARIANT_STANDARD;
            DrawBucket(record.mBuckets[bucket], vertexVariant, GetTier(static_cast<Bucket>(bucket), high));
        }
    }
    // The buckets hold plain pointers to nodes this pass does not own. They are emptied before
    // returning, so that the next Render neither draws these nodes twice nor touches one that is
    // gone.
    for (FaceRecord& record : mFaceBuckets)
    {
        record.mCount = 0;
        for (QVArray<QVTerrainGeometry*>& bucket : record.mBuckets)
            bucket.Reset();
    }
}

void QVRenderPassTerrain::SetupFace(QVRenderContext* inContext, QVPlanetView* inPlanetView, int32_t inFace)
{
    // Counted before the GPU context is tested, so set-ups without a context count too.
    ++mFaceSetupCount;
    QVGpuContext* gpu = mpRenderer ? mpRenderer->GetContext() : nullptr;
    if (!mPlanetSetUp || inPlanetView != mpPlanetView || inFace != mCurrentFace)
    {
        mCurrentFace = inFace;
        if (gpu)
        {
            // The view gives only a name; the texture itself is looked up in the frame state. If
            // the view or the texture is missing, slot 0 gets a null view.
            QVTexture* colour =
                inPlanetView ? GetFrameState().FindTexture(inPlanetView->GetFaceTextureName(inFace)) : nullptr;
            QVGpuShaderResourceView* view = ViewOf(colour);
            gpu->PSSetShaderResources(0, 1, &view);
        }
    }
    // The first face of a frame always sets the planet up, a frame without a planet view
    // included: the resources and the texture constants of an earlier frame must not stay.
    if (mPlanetSetUp && inPlanetView == mpPlanetView)
        return;
    // Later faces with the same view now return above. With nodes on faces 0, 2 and 5, the colour
    // map is bound three times and the planet is set up once.
    mPlanetSetUp = true;
    SetPlanetView(inPlanetView);
    SetupPlanet(inContext, inPlanetView);
}

void QVRenderPassTerrain::SetupPlanet(QVRenderContext* inContext, QVPlanetView* inPlanetView)
{
    // Entry n is bound at slot n + 1, because slot 0 belongs to the face's colour map: the noise
    // in entry 3 lands on slot 4, the first terrain on slots 5 to 8. Entries start null, which
    // clears the slots of unused terrain records.
    QVGpuShaderResourceView* views[QV_RESOURCE_COUNT] = {};
    views[0] = inPlanetView ? ViewOf(inPlanetView->GetPlanetTexture()) : nullptr;
    views[1] = ViewOf(QVRenderPassState::GetCurrentTarget(QVRenderTargetSet::QV_TARGET_PORTAL_DEPTH));
    views[3] = inContext ? ViewOf(inContext->GetPerlinNoise()) : nullptr;

    int32_t filled = 0;
    if (inPlanetView)
    {
        const QVPlanetTerrainSetInfo& set = inPlanetView->GetTerrains();
        const QVArray<QVPlanetTerrainTextures>& textures = inPlanetView->GetTerrainTextures();
        const QVPreciseVector& position = inPlanetView->GetWorldTranslate();
        const QVPlanetDef* def = inPlanetView->GetPlanetDef();
        // Without a planet definition the records are filled with a radius of 0.
        const double radius = def ? def->GetRadius() : 0.0;
        mTextureConstants.FillHeader(set, position, inPlanetView->GetPlanetTextureColor());
        int32_t enabled = 0;
        for (int32_t i = 0; i < set.mTerrains.GetCount(); ++i)
        {
            const QVDataPlanetTerrain& terrain = set.mTerrains[i].mTerrain;
            if (!terrain.mEnabled)
                continue;
            ++enabled;
            // The loop goes on after the last record is taken, so that the report below can name
            // the full number of enabled terrains.
            if (filled == QVPlanetTextureConstants::QV_MAX_TERRAINS)
                continue;
            QVPlanetTerrainTextureInfo info;
            for (int32_t t = 0; t < 4; ++t)
            {
                // Textures go by the terrain's place in the set, views and records by the number
                // filled so far. If terrains 0 and 2 are enabled and 1 is not, terrain 2 reads
                // textures[2] but fills record 1 and entries 8 to 11. A terrain without a texture
                // entry is marked as having none and gets default colours.
                QVTexture* texture = i < textures.GetCount() ? textures[i].mTextures[t].Get() : nullptr;
                info.mPresent[t] = texture != nullptr;
                info.mColors[t] = i < textures.GetCount() ? textures[i].mColors[t] : QVVector();
                views[4 + 4 * filled + t] = ViewOf(texture);
            }
            mTextureConstants.FillRecord(filled, terrain, info, radius, position);
            ++filled;
        }
        if (enabled > filled)
        {
            // The shader has room for eight records: the rest are left out, once said per planet.
            const QVEnum planet = inPlanetView->GetTextureName();
            if (mClippedPlanets.Find(planet) < 0)
            {
                mClippedPlanets.Add(planet);
                QV_REPORT_ERROR("Terrain set " + QVString(set.mName.GetString()) + " of planet " +
                                QVString(planet.GetString()) + " has " + QVString(std::to_string(enabled).c_str()) +
                                " enabled terrains; only the first " +
                                QVString(std::to_string(QVPlanetTextureConstants::QV_MAX_TERRAINS).c_str()) +
                                " are drawn");
            }
        }
    }
    // Written outside the view test, so a frame without a planet view uploads a count of 0 and the
    // records of an earlier planet do not count.
    mTextureConstants.mHeader.mCount = filled;
    // A planet with more enabled terrains than the tier shaders blend has them compiled again
    // for its count (once: the count only grows, so two planets never take turns).
    if (filled > mShaderLayers)
    {
        // The new count must be stored first, because CreatePixelShaders reads it for the layer
        // define. A planet with six terrains raises 4 to 6; one with five drawn later keeps the
        // shaders for 6 and uploads a count of 5.
        mShaderLayers = filled;
        CreatePixelShaders();
    }

    if (QVGpuContext* gpu = mpRenderer ? mpRenderer->GetContext() : nullptr)
    {
        gpu->VSSetShaderResources(1, QV_RESOURCE_COUNT, views);
        gpu->PSSetShaderResources(1, QV_RESOURCE_COUNT, views);
    }
    // Last, once the header, the records and the count are final. Slot 3 is the place
    // CreateConstantBuffers gave the texture constants.
    Upload(GetConstantBuffer(3), &mTextureConstants);
}

void QVRenderPassTerrain::DrawBucket(const QVArray<QVTerrainGeometry*>& inBucket, int32_t inVertexVariant, int32_t inTier)
{
    QVGpuContext* gpu = mpRenderer ? mpRenderer->GetContext() : nullptr;
    if (inBucket.IsEmpty() || !gpu)
        return;
    // One bucket means one tier, so the shaders are set once for its nodes. The tier shader is
    // fetched only now, after SetupPlanet may have replaced it.
    gpu->VSSetShader(mVertexShaders[ActiveVariant(inVertexVariant)].Get());
    gpu->PSSetShader(GetTierShader(inTier));
    for (QVTerrainGeometry* node : inBucket)
    {
        FillObjectConstants(node);
        // A node without a material is reported (once) by the object constants and left out.
        if (node->GetMaterial())
            DrawObject(node);
    }
}
