#pragma once

#include "content/manager/QVContentModelOps.h"
#include "content/manager/QVContentObjectOps.h"
#include "content/palettes/QVPaletteMaterialOps.h"
#include "content/registries/QVTerrainGeometryFactory.h"

// The render side's answers to what the content data asks of object trees, geometry and
// materials: cloning and preparing trees, reading model files, physics variants, mirroring,
// bounds, material options, and the palette operations on materials.
//
// Install once at start-up, before the contexts start: it registers itself with the content
// manager (objects, models, terrain geometry) and the palettes, installs the render object codec (which the game's codec
// extends) and the node classes of entities' 3D objects. Stateless; every operation may run on any context thread.
class QVRenderContentOps : public QVContentObjectOps,
                           public QVContentModelOps,
                           public QVPaletteMaterialOps,
                           public QVTerrainGeometryFactory
{
public:
    // Installs the process's instance into the content manager, the palettes and the object
    // codec, and the node operations of entities' 3D objects.
    static void Install();
    static QVRenderContentOps& Get();

    // QVContentObjectOps
    QVSmartReference<QVRefObject> CloneObject(QVRefObject* inObject) override;
    // Makes the buffers of every geometry through the renderer of the calling thread's render
    // context; without a renderer nothing happens (the first attach makes them).
    void PrepareObject(QVRefObject* inObject) override;

    // QVContentModelOps
    QVSmartReference<QVRefObject> LoadModelFile(const QVString& inPath) override;
    QVSmartReference<QVRefObject> CloneTree(QVRefObject* inObject, QVEnum inKind, const QVVector& inScale) override;
    void MirrorTree(QVRefObject* ioObject, int32_t inAxis) override;
    QVAABB GetBoundingBox(QVRefObject* inObject) override;
    QVRefObject* FindNamed(QVRefObject* inObject, QVEnum inName) override;
    // Per geometry material, the first set flag decides: unlit; glow (+ pass 26); additive glow
    // (+ pass 27); animated circle (unlit + pass 31). Every one flags the passes for update.
    void ApplyMaterialOptions(QVRefObject* ioObject, const QVModelMaterialOptions& inOptions) override;

    // QVPaletteMaterialOps
    void CollectGeometries(QVRefObject* inRoot, QVArray<QVRefObject*>& ioGeometries) override;
    QVRefObject* GetMaterial(QVRefObject* inGeometry) override;
    void SetMaterial(QVRefObject* inGeometry, QVRefObject* inMaterial) override;
    bool IsBaseMaterial(QVRefObject* inMaterial) override;
    QVSmartReference<QVRefObject> CloneAsVariant(QVRefObject* inMaterial) override;
    QVMaterialSlot* GetSlots(QVRefObject* inMaterial, int32_t& outCount) override;

    // QVTerrainGeometryFactory: terrain geometries, made on any thread (their GPU buffers are
    // made later through the GPU layer's deferred creation).
    QVSmartReference<QVRefObject> CreateTerrainGeometry() override;
    // Sub-geometries, shared vertex and index data, lights and material dropped; a terrain
    // geometry also forgets its face and corner points.
    void ResetTerrainGeometry(QVRefObject* ioGeometry) override;
};
