/*
 * Collects the inputs for a named interior's cell grid and returns the grid as a general
 * QVRefObject reference. A hull grid is built from a physics mesh and a root node, an entrance
 * grid from a stored interior map. Missing inputs are not handled here but passed on as null,
 * which the grid's own build methods answer.
 */
#include "interiors/bounds/QVInteriorBoundsMaker.h"

#include "content/manager/QVContentManager.h"
#include "entities/QVObject.h"
#include "interiors/bounds/QVInteriorBounds.h"
#include "interiors/map/QVInteriorMapFiles.h"

QVSmartReference<QVRefObject> QVInteriorBoundsMaker::CreateBounds(QVEnum inName, int32_t inWidth, int32_t inHeight,
                                                                  const QVVector& inLow, const QVVector& inHigh)
{
    QVSmartReference<QVInteriorBounds> bounds(new QVInteriorBounds());
    QVSmartReference<QVObject> mesh;
    QVSmartReference<QVObject> model;
    if (!inName.IsEmpty())
    {
        const QVString name = inName.GetString();
        mesh = dynamic_cast<QVObject*>(mrContent.GetPhysicsMeshModel(name, 1.0f).Get());
        model = dynamic_cast<QVObject*>(mrContent.GetModel(name).Get());
        // The clone is the second choice, made at unit scale when no physics mesh came back for
        // the name but the model itself did.
        if (!mesh && model)
            mesh = model->ClonePhysics(QV_CLONE_PHYSICS_MESH, QVVector(1.0f, 1.0f, 1.0f));
    }
    QVObject* root = model ? model->FindNamed(QVEnum("InteriorRoot")) : nullptr;
    bounds->Create(inName, inWidth, inHeight, inLow, inHigh, mesh.Get(), root);
    return QVSmartReference<QVRefObject>(bounds.Get());
}

QVSmartReference<QVRefObject> QVInteriorBoundsMaker::CreateEntranceBounds(QVEnum inName)
{
    QVSmartReference<QVInteriorBounds> bounds(new QVInteriorBounds());
    // An empty name is not looked up and ends as a null map.
    const QVSmartReference<QVInteriorMap> map =
        inName.IsEmpty() ? QVSmartReference<QVInteriorMap>() : QVLoadInteriorMapByName(mrContent, inName.GetString());
    bounds->CreateFromMap(inName, map.Get());
    return QVSmartReference<QVRefObject>(bounds.Get());
}

void QVInteriorBoundsMaker::GetCellSize(QVRefObject* inBounds, int32_t& outWidth, int32_t& outHeight)
{
    // Anything but a QVInteriorBounds, null included, gives a size of 0 by 0.
    const QVInteriorBounds* bounds = dynamic_cast<const QVInteriorBounds*>(inBounds);
    outWidth = bounds ? bounds->GetWidth() : 0;
    outHeight = bounds ? bounds->GetHeight() : 0;
}
