#pragma once

#include "entities/QVObject.h"
#include "entities/physics/shapes/QVPhysicsGeometry.h"
#include "render/geometry/QVGeometerySharedData.h"
#include "render/geometry/QVVertex.h"
#include "render/lights/QVLight.h"
#include "render/materials/QVMaterial.h"
#include "runtime/containers/QVArray.h"
#include "runtime/containers/QVSmartReference.h"

#include <cstdint>

class QVRenderer;

// The save tag of geometry in the text object form.
inline const QVEnum QV_SAVE_TAG_GEOMETRY{"GEOMETRY"};

// The drawable node of the render-side tree: a triangle mesh (in shared data, so copies of a
// model share arrays and buffers), a material and the lights that reach it this frame.
//
// A geometry is filled on one thread and then handed to the render thread; from then on only
// the render thread touches it. Buffers are made once per shared data, on the first
// CreateBuffers (any thread) or the first attach to a scene view.
class QVGeometry : public QVObject
{
public:
    QVGeometry();
    ~QVGeometry() override;

    // --- mesh content ---
    // Copies both arrays into the data (made when missing) and computes its sphere and box.
    void SetGeometryData(const QVArray<QVVertex>& inVertices, const QVArray<int32_t>& inIndices);
    // Appends a mesh: the indices are offset by the vertex count the data had. Takes the
    // material when the geometry has none.
    void AddGeometry(const QVArray<QVVertex>& inVertices, const QVArray<int32_t>& inIndices, QVMaterial* inMaterial);
    // Terrain: copies the vertices, keeps a shared index buffer and its index count.
    void SetTerrainData(const QVArray<QVVertex>& inVertices, QVGpuBuffer* inIndexBuffer, int32_t inIndexCount);
    // Draws shared buffers (the planet spheres): the data's buffers, index count and sphere.
    void UseSharedBuffers(QVGpuBuffer* inVertexBuffer, QVGpuBuffer* inIndexBuffer, int32_t inIndexCount,
                          const QVBoundingSphere& inSphere);
    // Replaces the shared data (the mirror of a model gets new data with its material kept).
    void SetSharedData(QVGeometerySharedData* inData);
    // Empties the light list and lets go of the data.
    virtual void ResetGeometry();
    virtual int32_t GetIndexCount() const { return mpData ? mpData->GetIndexCount() : 0; }
    QVArray<QVVertex>* GetVertices() { return mpData ? &mpData->GetVertices() : nullptr; }
    QVArray<int32_t>* GetIndices() { return mpData ? &mpData->GetIndices() : nullptr; }
    QVID GetDataID() const { return mpData ? mpData->GetID() : QVID::None(); }
    QVGeometerySharedData* GetSharedData() const { return mpData.Get(); }
    // The GPU buffers of the data, made where missing (any thread).
    void CreateBuffers(QVRenderer& ioRenderer);

    // --- material, colour, alpha ---
    void SetMaterial(QVMaterial* inMaterial);
    QVMaterial* GetMaterial() override;
    // A private clone of the material with the diffuse of every entry set; then the children.
    void SetColor(float inRed, float inGreen, float inBlue) override;
    // Stores the alpha; a shared material is first replaced by a private clone; below 1 the
    // material becomes transparent. Then the children.
    void SetAlpha(float inAlpha) override;
    void SetAlphaValue(float inAlpha) { mAlpha = inAlpha; }
    float GetAlpha() const { return mAlpha; }
    // The value animation playback found for "Alpha" and "Animation": the material first.
    void ApplyAnimatedValues(float inAnimationValue, float inAlpha);
    // A playing value animation at its time: the material's "Animation" value, then "Alpha"
    // (each keeping its current value without a track), then the children.
    void Animate(QVTileState* inState) override;

    // --- transforms and bounds ---
    void SetGeometryScale(float inX, float inY, float inZ) override;
    const QVVector& GetGeometryScale() const { return mGeometryScale; }
    // The geometry scale times the uniform scale of the local transform.
    QVVector GetEffectiveScale() const;
    QVMatrix GetWorldMatrix() const override;
    void UpdateBounds() override;
    // Drops the local lights (point, spot, direction), then the node's own pass.
    void UpdateTransformsAndBounds() override;
    void Update() override;
    // The data box's two corners placed by the transform.
    void ExpandAABB(const QVTransform& inTransform, QVAABB& ioBox) const override;

    // --- collection (QVGeometryCollect.cpp) ---
    // Hands the geometry and its children to the collector when it is in the frustum (menu
    // geometry, and geometry without a material, also outside it) and not wholly transparent;
    // a transparent material makes the geometry and its children a group of their own.
    void Collect(QVRenderCollector* ioCollector, const QVFrustumPlanes& inFrustum) override;

    // --- scene and lights ---
    // Makes the buffers (through the render context of the calling thread), runs the
    // material's per-frame hook and notes the attach time; then the children.
    void OnAddedToSceneView(QVSceneView* inSceneView) override;
    void OnRemovedFromSceneView(QVSceneView* inSceneView) override;
    // The room rule: a light reaches the geometry when its room flag matches the light's
    // belonging to a room, or the light is cross-worldspace; local lights only when their
    // sphere meets the geometry's.
    void AddLight(QVLight* inLight, bool inInRoom) override;
    void RemoveLight(QVLight* inLight) override;
    void SetHorizonOccluder(QVPlanetView* inPlanetView) override;
    int32_t GetLightCount() const { return mLights.GetCount(); }
    QVLight* GetLight(int32_t inIndex) const { return mLights[inIndex].Get(); }
    QVPlanetView* GetPlanetView() const { return mpPlanetView; }
    float GetAttachTime() const { return mAttachTime; }

    // --- copies ---
    void CopyFrom(const QVGeometry& inOther);
    QVSmartReference<QVObject> Clone() const override;
    // The physics mirror of this geometry (QVGeometryPhysics.cpp): a rigid body with a mesh or
    // convex shape of the vertices at the scale, or a pose node for a ragdoll; the children's
    // mirrors below it. Null without a mesh; an unknown kind is reported.
    QVSmartReference<QVObject> ClonePhysics(QVEnum inKind, const QVVector& inScale) override;
    // What the physics shapes read of this geometry; valid while the geometry's data is.
    QVPhysicsGeometry GetPhysicsGeometry() const;

    // --- queries ---
    QVGeometry* AsGeometry() override { return this; }
    bool IsGeometry() const override { return true; }
    QVGeometry* GetGeometry() override { return this; }
    void CollectGeometries(QVArray<QVGeometry*>& ioGeometries) override;

    // --- text form ---
    QVEnum GetSaveTag() const override { return QV_SAVE_TAG_GEOMETRY; }
    // Geometry is never saved: reaching this is a programming error.
    void Save(QVStream& ioStream) override;
    // Reads the mesh, the material and the node part. A damaged mesh (a missing section, a
    // count that is negative or larger than the file could hold, an index outside the
    // vertices, the file ending early) is reported with the stream's name; the geometry is
    // then left without data and Load returns false.
    void Load(QVStream& ioStream) override;
    bool LoadChecked(QVStream& ioStream);

    // Live geometries in the process.
    static int32_t GetLiveCount();

private:
    QVGeometerySharedData& MakeData();
    bool LoadMesh(QVStream& ioStream);

    QVSmartReference<QVGeometerySharedData> mpData;
    QVArray<QVSmartReference<QVLight>> mLights{1};
    QVSmartReference<QVMaterial> mpMaterial;
    QVVector mGeometryScale{1.0f, 1.0f, 1.0f};
    float mAlpha = 1.0f;
    QVPlanetView* mpPlanetView = nullptr;
    float mAttachTime = 0.0f;
};
