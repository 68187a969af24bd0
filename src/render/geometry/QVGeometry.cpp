/*
 * Ties a node of the object tree to a mesh record, a material and a list of lights. Copies refer
 * to the same mesh record, while a material not marked shared is cloned for each copy, so
 * recolouring or fading one copy leaves the others alone. On each transform update the lights not
 * kept by the geometry are dropped, and AddLight fills the list again, testing local lights
 * against mBounds, which UpdateBounds derives from the record's sphere. Most overrides do their
 * own part and then call the QVObject version.
 */
#include "render/geometry/QVGeometry.h"

#include "render/animation/QVTileState.h"
#include "render/context/QVRenderContext.h"
#include "render/lights/QVLight.h"
#include "render/materials/QVMaterial.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<int32_t> gGeometryLiveCount{0};
}

QVGeometry::QVGeometry()
{
    gGeometryLiveCount.fetch_add(1, std::memory_order_relaxed);
}

QVGeometry::~QVGeometry()
{
    mLights.Reset();
    mpData = nullptr;
    mpMaterial = nullptr;
    gGeometryLiveCount.fetch_sub(1, std::memory_order_relaxed);
}

int32_t QVGeometry::GetLiveCount()
{
    return gGeometryLiveCount.load(std::memory_order_relaxed);
}

// --- mesh content ---

QVGeometerySharedData& QVGeometry::MakeData()
{
    // An existing record is reused, even when copies refer to it too, so filling a geometry after
    // cloning it changes the mesh of its clones as well.
    if (!mpData)
        mpData = new QVGeometerySharedData();
    return *mpData;
}

void QVGeometry::SetGeometryData(const QVArray<QVVertex>& inVertices, const QVArray<int32_t>& inIndices)
{
    QVGeometerySharedData& data = MakeData();
    data.GetVertices() = inVertices;
    data.GetIndices() = inIndices;
    data.ComputeBounds();
}

void QVGeometry::AddGeometry(const QVArray<QVVertex>& inVertices, const QVArray<int32_t>& inIndices,
                             QVMaterial* inMaterial)
{
    QVGeometerySharedData& data = MakeData();
    if (!mpMaterial)
        SetMaterial(inMaterial);
    QVArray<QVVertex>& vertices = data.GetVertices();
    QVArray<int32_t>& indices = data.GetIndices();
    // Read before the vertices are appended, since it is the offset for the new indices: with 4
    // vertices present, an incoming index 2 becomes 6.
    const int32_t base = vertices.GetCount();
    // Reserves the final size in one step; the max keeps a larger capacity that is already there.
    vertices.SetCapacity(std::max(vertices.GetCapacity(), base + inVertices.GetCount()));
    indices.SetCapacity(std::max(indices.GetCapacity(), indices.GetCount() + inIndices.GetCount()));
    vertices.AddRange(inVertices.GetItems(), inVertices.GetCount());
    for (int32_t index : inIndices)
        indices.Add(index + base);
    data.ComputeBounds();
}

void QVGeometry::SetTerrainData(const QVArray<QVVertex>& inVertices, QVGpuBuffer* inIndexBuffer,
                                int32_t inIndexCount)
{
    QVGeometerySharedData& data = MakeData();
    data.GetVertices() = inVertices;
    data.ComputeBounds();
    // The present vertex buffer is passed back in because SetBuffers replaces both. The getter has
    // released the buffer lock by the time SetBuffers takes it.
    data.SetBuffers(data.GetVertexBuffer(), inIndexBuffer);
    data.SetIndexCount(inIndexCount);
}

void QVGeometry::UseSharedBuffers(QVGpuBuffer* inVertexBuffer, QVGpuBuffer* inIndexBuffer, int32_t inIndexCount,
                                  const QVBoundingSphere& inSphere)
{
    QVGeometerySharedData& data = MakeData();
    data.SetBuffers(inVertexBuffer, inIndexBuffer);
    data.SetIndexCount(inIndexCount);
    // The sphere comes from the caller because this path supplies no vertices to compute it from;
    // UpdateBounds needs it to place the geometry.
    data.SetSphere(inSphere);
}

void QVGeometry::SetSharedData(QVGeometerySharedData* inData)
{
    mpData = inData;
}

void QVGeometry::ResetGeometry()
{
    mLights.Reset();
    mpData = nullptr;
}

void QVGeometry::CreateBuffers(QVRenderer& ioRenderer)
{
    if (mpData)
        mpData->CreateBuffers(ioRenderer, GetName());
}

// --- material, colour, alpha ---

void QVGeometry::SetMaterial(QVMaterial* inMaterial)
{
    if (mpMaterial.Get() != inMaterial)
        mpMaterial = inMaterial;
}

QVMaterial* QVGeometry::GetMaterial()
{
    return mpMaterial.Get();
}

void QVGeometry::SetColor(float inRed, float inGreen, float inBlue)
{
    if (mpMaterial)
    {
        // Cloned on every call, whether or not the material is shared, so other holders of the old
        // material keep their colours.
        mpMaterial = mpMaterial->Clone();
        for (int32_t i = 0; i < QVMaterial::QV_PALETTE_SIZE; ++i)
            mpMaterial->SetColor(i, inRed, inGreen, inBlue);
    }
    QVObject::SetColor(inRed, inGreen, inBlue);
}

void QVGeometry::SetAlpha(float inAlpha)
{
    mAlpha = inAlpha;
    if (mpMaterial)
    {
        // The clone is marked as not shared, so a fade that calls this every frame clones once and
        // then changes the same material.
        if (mpMaterial->IsShared())
        {
            mpMaterial = mpMaterial->Clone();
            mpMaterial->SetShared(false);
        }
        if (inAlpha < 1.0f)
        {
            mpMaterial->SetTransparent(true);
            mpMaterial->SetPassUpdate();
        }
    }
    QVObject::SetAlpha(inAlpha);
}

void QVGeometry::ApplyAnimatedValues(float inAnimationValue, float inAlpha)
{
    if (mpMaterial)
        mpMaterial->Animate(inAnimationValue);
    mAlpha = inAlpha;
}

void QVGeometry::Animate(QVTileState* inState)
{
    if (!inState)
        return;
    // Function statics, so the two keys are built once and not on every animated frame.
    static const QVEnum sAnimation("Animation");
    static const QVEnum sAlpha("Alpha");
    if (mpMaterial)
        mpMaterial->Animate(inState->GetValue(sAnimation, mpMaterial->GetAnimationValue()));
    mAlpha = inState->GetValue(sAlpha, mAlpha);
    QVObject::Animate(inState);
}

// --- transforms and bounds ---

void QVGeometry::SetGeometryScale(float inX, float inY, float inZ)
{
    mGeometryScale = QVVector(inX, inY, inZ);
    QVObject::SetGeometryScale(inX, inY, inZ);
}

QVVector QVGeometry::GetEffectiveScale() const
{
    // Only the node's own local scale enters, not that of its parents: a geometry scale of (1, 2,
    // 3) with a local scale of 2 gives (2, 4, 6).
    const float scale = mLocalTransform.mScale;
    return QVVector(mGeometryScale.x * scale, mGeometryScale.y * scale, mGeometryScale.z * scale);
}

QVMatrix QVGeometry::GetWorldMatrix() const
{
    QVMatrix matrix = mWorldTransform.GetMatrix();
    const float scale[3] = {mGeometryScale.x, mGeometryScale.y, mGeometryScale.z};
    // Multiplies row r as a whole by scale component r and leaves the fourth row alone: with (1,
    // 2, 3) the second row doubles and the third triples.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            matrix.m[r][c] *= scale[r];
    return matrix;
}

void QVGeometry::UpdateBounds()
{
    if (mpData && !mpData->GetSphere().IsEmpty())
    {
        mBounds = mpData->GetSphere().Transform(mWorldTransform);
        // The largest component is used so that the radius allows for the most stretched axis:
        // radius 3 with scale (1, 2, 0.5) becomes 6. The line above assigns mBounds afresh, so the
        // factor does not build up over updates.
        mBounds.mRadius *= std::max({mGeometryScale.x, mGeometryScale.y, mGeometryScale.z});
    }
    QVObject::UpdateBounds();
}

void QVGeometry::UpdateTransformsAndBounds()
{
    // Runs backwards so that RemoveAt shifts only entries already checked.
    for (int32_t i = mLights.GetCount() - 1; i >= 0; --i)
    {
        if (!mLights[i]->IsKeptByGeometry())
            mLights.RemoveAt(i);
    }
    QVObject::UpdateTransformsAndBounds();
}

void QVGeometry::Update()
{
    if (mpMaterial)
        mpMaterial->Update();
}

void QVGeometry::ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const
{
    if (!mpData || mpData->GetBox().IsEmpty())
        return;
    // Only the two corners are placed, as the box is used for coarse extents.
    ioBox.AddPoint(inTransform.Transform(mpData->GetBox().GetMin()));
    ioBox.AddPoint(inTransform.Transform(mpData->GetBox().GetMax()));
}

// --- scene and lights ---

void QVGeometry::OnAddedToSceneView(QVSceneView* inSceneView)
{
    // Null on a thread whose context block has no render context; then no buffers are made here
    // and mAttachTime keeps its former value.
    QVContext* context = QVContextBlock::GetForThread().mpRender;
    QVRenderContext* renderContext = static_cast<QVRenderContext*>(context);
    if (mpData && renderContext && renderContext->GetRenderer())
        mpData->CreateBuffers(*renderContext->GetRenderer(), GetName());
    if (inSceneView && mpMaterial)
        mpMaterial->Update();
    if (context)
        mAttachTime = context->GetElapsedTime();
    QVObject::OnAddedToSceneView(inSceneView);
}

void QVGeometry::OnRemovedFromSceneView(QVSceneView* inSceneView)
{
    mLights.Reset();
    QVObject::OnRemovedFromSceneView(inSceneView);
}

void QVGeometry::AddLight(QVLight* inLight, bool inInRoom)
{
    if (inLight && mpMaterial && !mpMaterial->IsUnlit())
    {
        // A light belonging to a room is refused by a geometry outside rooms, and the other way
        // round, unless it is cross-worldspace. The sphere test below reads mBounds, so the bounds
        // have to be up to date before lights are offered.
        if (inInRoom == inLight->IsInRoom() || inLight->IsCrossWorldspace())
        {
            // Star lights are appended without a duplicate check: the scene view removes one
            // before offering it again.
            if (inLight->GetType() == QV_LIGHT_STAR || inLight->GetLightSphere().Intersects(mBounds))
                mLights.Add(QVSmartReference<QVLight>(inLight));
        }
    }
    QVObject::AddLight(inLight, inInRoom);
}

void QVGeometry::RemoveLight(QVLight* inLight)
{
    // Goes through the whole list instead of stopping at the first match, because AddLight can
    // append the same light more than once.
    for (int32_t i = mLights.GetCount() - 1; i >= 0; --i)
    {
        if (mLights[i].Get() == inLight)
            mLights.RemoveAt(i);
    }
    QVObject::RemoveLight(inLight);
}

void QVGeometry::SetHorizonOccluder(QVPlanetView* inPlanetView)
{
    // A plain pointer that holds no reference: the geometry does not keep the planet view alive.
    mpPlanetView = inPlanetView;
    QVObject::SetHorizonOccluder(inPlanetView);
}

// --- copies ---

void QVGeometry::CopyFrom(const QVGeometry& inOther)
{
    QVObject::CopyFrom(inOther);
    // The source's lights are not copied; the copy gathers its own through AddLight. The planet
    // view and attach time are not taken over either.
    mLights.Reset();
    mGeometryScale = inOther.mGeometryScale;
    // Without this check, copying a geometry onto itself would replace its own unshared material
    // with a clone.
    if (&inOther != this)
    {
        if (!inOther.mpMaterial || inOther.mpMaterial->IsShared())
            mpMaterial = inOther.mpMaterial;
        else
            mpMaterial = inOther.mpMaterial->Clone();
    }
    mAlpha = inOther.mAlpha;
    // Copies the reference, not the arrays, so a clone costs no vertex memory and uses the same
    // GPU buffers.
    mpData = inOther.mpData;
}

QVSmartReference<QVObject> QVGeometry::Clone() const
{
    // Makes a plain QVGeometry. QVDebugGeometry does not override Clone, so a copy of one has no
    // life to run down and no object identifier.
    QVSmartReference<QVGeometry> copy(new QVGeometry());
    copy->CopyFrom(*this);
    return QVSmartReference<QVObject>(copy.Get());
}

void QVGeometry::CollectGeometries(QVArray<QVGeometry*>& ioGeometries)
{
    // Adds itself before the base call, so a geometry stands in the list ahead of what that call
    // adds.
    ioGeometries.Add(this);
    QVObject::CollectGeometries(ioGeometries);
}

void QVGeometry::Save(QVStream& /*ioStream*/)
{
    QV_REPORT_ERROR("0");
}
