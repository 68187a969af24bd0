/*
 * Carries out what the content data asks of object trees, geometries and materials, which cross
 * this boundary as plain QVRefObject pointers. An operation that is handed an object first casts
 * it to the render type it needs; null or an object of another type then yields null, false, a
 * zero count or an empty result, or leaves everything unchanged. Install registers the single
 * instance with the content manager and the palettes, which call back through the base interfaces.
 * The class keeps no data, so results depend on the arguments and, in PrepareObject, on the
 * calling thread's render context.
 */
#include "render/content/QVRenderContentOps.h"

#include "render/geometry/QVTerrainGeometry.h"

#include "content/manager/QVContentManager.h"
#include "content/palettes/QVPalette.h"
#include "render/context/QVRenderContext.h"
#include "render/content/QVRenderEntityObjectOps.h"
#include "render/renderer/QVRenderer.h"
#include "render/geometry/QVGeometry.h"
#include "render/geometry/QVMirrorObject.h"
#include "render/geometry/QVLoadObjectFile.h"
#include "render/geometry/QVRenderObjectCodec.h"
#include "render/geometry/QVTerrainGeometry.h"
#include "render/materials/QVMaterial.h"
#include "render/materials/QVRenderPassIndex.h"
#include "runtime/context/QVContextBlock.h"
#include "runtime/core/QVErrorReporter.h"

namespace
{
// A dynamic_cast gives null both for a null pointer and for another type, so callers need one
// check for both cases. AsMaterial works the same way.
QVObject* AsObject(QVRefObject* inObject)
{
    return dynamic_cast<QVObject*>(inObject);
}

QVMaterial* AsMaterial(QVRefObject* inObject)
{
    return dynamic_cast<QVMaterial*>(inObject);
}
} // namespace

QVRenderContentOps& QVRenderContentOps::Get()
{
    // Built on the first call, with initialisation that the language makes thread-safe, and kept
    // until process exit, so the plain pointers handed out by Install stay valid while the program
    // runs.
    static QVRenderContentOps sOps;
    return sOps;
}

void QVRenderContentOps::Install()
{
    QVRenderContentOps& ops = Get();
    // Each of these four calls converts the same pointer to a different base interface, so one
    // object serves them all.
    QVContentManager::Get().SetObjectOps(&ops);
    QVContentManager::Get().SetModelOps(&ops);
    QVContentManager::Get().SetTerrainGeometryFactory(&ops);
    QVPalette::SetMaterialOps(&ops);
    QVObjectCodec::Install(&QVRenderObjectCodec::Get());
    QVEntityObjectOps::Install(&QVRenderEntityObjectOps::Get());
}

QVSmartReference<QVRefObject> QVRenderContentOps::CloneObject(QVRefObject* inObject)
{
    QVObject* object = AsObject(inObject);
    // The typed reference from Clone lives until the end of the full expression, so the returned
    // reference takes its count before the typed one lets go. LoadModelFile and CloneTree rely on
    // the same order.
    return object ? QVSmartReference<QVRefObject>(object->Clone().Get()) : nullptr;
}

void QVRenderContentOps::PrepareObject(QVRefObject* inObject)
{
    QVObject* object = AsObject(inObject);
    // The cast is unchecked: the thread's render slot has to hold a QVRenderContext or null. The
    // test below goes from object to context to renderer to device, so nothing is dereferenced
    // before it is known to exist.
    QVRenderContext* context = static_cast<QVRenderContext*>(QVContextBlock::GetForThread().mpRender);
    if (!object || !context || !context->GetRenderer() || !context->GetRenderer()->HasDevice())
        return;
    QVArray<QVGeometry*> geometries(8);
    object->CollectGeometries(geometries);
    for (QVGeometry* geometry : geometries)
        geometry->CreateBuffers(*context->GetRenderer());
}

QVSmartReference<QVRefObject> QVRenderContentOps::LoadModelFile(const QVString& inPath)
{
    return QVSmartReference<QVRefObject>(QVLoadObjectFile(inPath).Get());
}

QVSmartReference<QVRefObject> QVRenderContentOps::CloneTree(QVRefObject* inObject, QVEnum inKind,
                                                            const QVVector& inScale)
{
    QVObject* object = AsObject(inObject);
    return object ? QVSmartReference<QVRefObject>(object->ClonePhysics(inKind, inScale).Get()) : nullptr;
}

void QVRenderContentOps::MirrorTree(QVRefObject* ioObject, int32_t inAxis)
{
    if (QVObject* object = AsObject(ioObject))
        QVMirrorObject(*object, inAxis);
}

QVAABB QVRenderContentOps::GetBoundingBox(QVRefObject* inObject)
{
    QVObject* object = AsObject(inObject);
    if (!object)
        return QVAABB();
    // The tree's box, with the root's own extent (GetTreeAABB starts below the root).
    QVAABB box = object->GetTreeAABB();
    object->ExpandAABB(QVTransform(), box);
    return box;
}

// The result is a plain pointer to a node of the given tree and carries no reference, so the
// caller must keep the tree alive while using it.
QVRefObject* QVRenderContentOps::FindNamed(QVRefObject* inObject, QVEnum inName)
{
    QVObject* object = AsObject(inObject);
    return object ? object->FindNamed(inName) : nullptr;
}

// Changes the materials in place, without cloning them. A material shared by several geometries
// therefore shows the options on all of them, and is processed once for each geometry.
void QVRenderContentOps::ApplyMaterialOptions(QVRefObject* ioObject, const QVModelMaterialOptions& inOptions)
{
    QVObject* object = AsObject(ioObject);
    if (!object)
        return;
    QVArray<QVGeometry*> geometries(8);
    object->CollectGeometries(geometries);
    for (QVGeometry* geometry : geometries)
    {
        QVMaterial* material = geometry->GetMaterial();
        if (!material)
        {
            // A geometry without a material is a broken model; the rest of it still gets the options.
            QV_REPORT_ERROR("PreloadModel: geometry without a material: " + geometry->GetName());
            continue;
        }
        // The order of the tests is the precedence. With mUnlit and mGlow both set, the material
        // becomes unlit and gets no glow pass; with mGlow and mGlowAdd both set, only QV_PASS_GLOW
        // is added.
        if (inOptions.mUnlit)
        {
            material->SetUnlit(true);
            material->SetPassUpdate();
        }
        else if (inOptions.mGlow || inOptions.mGlowAdd)
        {
            material->SetGlow(true);
            material->SetPassUpdate();
            material->AddPass(inOptions.mGlow ? QV_PASS_GLOW : QV_PASS_GLOW_ADDITIVE);
        }
        else if (inOptions.mAnimatedCircle)
        {
            material->SetGlow(true);
            material->SetUnlit(true);
            material->SetPassUpdate();
            material->AddPass(QV_PASS_ANIMATED_CIRCLE);
        }
        // Stands outside the chain above, so the backside colour applies alongside whichever
        // effect was chosen, or with none. Only entry 0 receives it.
        if (inOptions.mHasBacksideColor)
            material->GetEntry(0).mBacksideColor = inOptions.mBacksideColor;
    }
}

void QVRenderContentOps::CollectGeometries(QVRefObject* inRoot, QVArray<QVRefObject*>& ioGeometries)
{
    QVObject* object = AsObject(inRoot);
    if (!object)
        return;
    // An array of QVGeometry pointers cannot be passed as an array of QVRefObject pointers, hence
    // the typed list and the copy. The results are appended, so entries already in the caller's
    // array remain.
    QVArray<QVGeometry*> geometries(8);
    object->CollectGeometries(geometries);
    for (QVGeometry* geometry : geometries)
        ioGeometries.Add(geometry);
}

// Null can mean that the object is not a geometry or that the geometry has no material; the caller
// cannot tell which.
QVRefObject* QVRenderContentOps::GetMaterial(QVRefObject* inGeometry)
{
    QVObject* object = AsObject(inGeometry);
    QVGeometry* geometry = object ? object->AsGeometry() : nullptr;
    return geometry ? geometry->GetMaterial() : nullptr;
}

void QVRenderContentOps::SetMaterial(QVRefObject* inGeometry, QVRefObject* inMaterial)
{
    QVObject* object = AsObject(inGeometry);
    // A non-null inMaterial that is not a QVMaterial arrives here as null, and so takes the
    // geometry's material away just as passing null does.
    if (QVGeometry* geometry = object ? object->AsGeometry() : nullptr)
        geometry->SetMaterial(AsMaterial(inMaterial));
}

bool QVRenderContentOps::IsBaseMaterial(QVRefObject* inMaterial)
{
    QVMaterial* material = AsMaterial(inMaterial);
    return material && material->IsBase();
}

QVSmartReference<QVRefObject> QVRenderContentOps::CloneAsVariant(QVRefObject* inMaterial)
{
    QVMaterial* material = AsMaterial(inMaterial);
    if (!material)
        return nullptr;
    // The typed local is needed to clear the base mark on the copy, while the source material
    // keeps its own. The returned reference is made before this one is released.
    QVSmartReference<QVMaterial> variant = material->Clone();
    variant->SetBase(false);
    return QVSmartReference<QVRefObject>(variant.Get());
}

QVMaterialSlot* QVRenderContentOps::GetSlots(QVRefObject* inMaterial, int32_t& outCount)
{
    QVMaterial* material = AsMaterial(inMaterial);
    // The count is written on every path, so a loop over the slots runs zero times when the
    // pointer is null.
    outCount = material ? QVMaterial::QV_PALETTE_SIZE : 0;
    return material ? material->GetPalette() : nullptr;
}

QVSmartReference<QVRefObject> QVRenderContentOps::CreateTerrainGeometry()
{
    return QVSmartReference<QVRefObject>(new QVTerrainGeometry());
}

void QVRenderContentOps::ResetTerrainGeometry(QVRefObject* ioGeometry)
{
    // Accepts any geometry, not just terrain; the common parts are dropped first, and the terrain
    // data only when the object has some. The object itself survives, along with the references to
    // it.
    QVGeometry* geometry = dynamic_cast<QVGeometry*>(ioGeometry);
    if (!geometry)
        return;
    geometry->RemoveAllChildren();
    geometry->ResetGeometry();
    geometry->SetMaterial(nullptr);
    if (QVTerrainGeometry* terrain = geometry->AsTerrainGeometry())
        terrain->ResetTerrain();
}
