// QVEntity: debug lines and spheres that scripts draw on an entity. The geometry is made by the
// render side's host, handed over in the attach message and from then on only moved and
// tinted by messages; the render side lets it go when its life has run out.

#include "entities/entity/QVEntity.h"

#include "entities/entity/QVEntityHost.h"
#include "runtime/context/QVMessage.h"
#include "runtime/math/QVRotationMath.h"

#include <unordered_map>
#include <vector>

namespace
{
// Entity -> the debug geometries it keeps for reuse by name, and geometry -> the identifier
// the render side knows it by. Only named geometries are kept: a default-named one cannot be
// found again, so keeping it would grow both maps by one per call for ever. Gameplay thread only.
std::unordered_map<const QVEntity*, std::vector<QVSmartReference<QVObject>>>& GetGeometries()
{
    static std::unordered_map<const QVEntity*, std::vector<QVSmartReference<QVObject>>> geometries;
    return geometries;
}

std::unordered_map<const QVObject*, QVID>& GetGeometryIDs()
{
    static std::unordered_map<const QVObject*, QVID> ids;
    return ids;
}
} // namespace

void QVEntity::DrawDebugGeometry(QVEnum inName, bool inSphere, const QVVector& inScale, const QVTransform& inTransform,
                                 const QVVector& inColor, float inAlpha)
{
    std::vector<QVSmartReference<QVObject>>& kept = GetGeometries()[this];
    QVSmartReference<QVObject> geometry;
    QVID id = QVID::None();
    if (inName != QVEnum())
    {
        for (const QVSmartReference<QVObject>& candidate : kept)
        {
            if (candidate->GetNameEnum() == inName)
            {
                geometry = candidate;
                id = GetGeometryIDs()[candidate.Get()];
                break;
            }
        }
    }
    if (!geometry)
    {
        id = QVID();
        geometry = GetHost().CreateDebugGeometry(inName, inSphere, inAlpha, id);
        if (!geometry)
        {
            if (kept.empty())
                GetGeometries().erase(this);
            return;
        }
        if (inName != QVEnum())
        {
            kept.push_back(geometry);
            GetGeometryIDs()[geometry.Get()] = id;
        }
    }
    // Every call attaches again: the render side may have let the geometry go after its life.
    QVMessage* attach = MakeEntityMessage(MESSAGE_ATTACH_ENTITY_OBJECT);
    attach->AddArgument(id);
    attach->AddArgument(geometry);
    PostRender(attach);
    geometry->SetGeometryScale(inScale.x, inScale.y, inScale.z);
    // The colour and alpha travel in the update message: the render side applies them, so the
    // gameplay thread never writes into a geometry the render thread draws.
    QVMessage* update = MakeEntityMessage(MESSAGE_UPDATE_DEBUGGEOMETRY);
    update->AddArgument(id);
    update->AddArgument(inTransform);
    update->AddArgument(inColor);
    update->AddArgument(inAlpha);
    PostRender(update);
}

void QVEntity::AddDebugLine(QVEnum inName, const QVVector& inStart, const QVVector& inDirection, float inLength,
                            float inRadius, const QVVector& inColor, float inAlpha)
{
    // The unit cylinder stands along +y: the direction's angles turn it onto the line.
    QVTransform transform;
    transform.SetRotation(QVMakeRotationMatrix(QVDirectionToAngles(inDirection)));
    transform.SetTranslate(inStart);
    DrawDebugGeometry(inName, false, QVVector(inRadius, inLength, inRadius), transform, inColor, inAlpha);
}

void QVEntity::AddDebugSphere(QVEnum inName, const QVVector& inCentre, float inRadius, const QVVector& inColor,
                              float inAlpha)
{
    QVTransform transform;
    transform.SetTranslate(inCentre);
    DrawDebugGeometry(inName, true, QVVector(inRadius, inRadius, inRadius), transform, inColor, inAlpha);
}

int32_t QVEntity::GetDebugGeometryCount() const
{
    const auto found = GetGeometries().find(this);
    return found == GetGeometries().end() ? 0 : static_cast<int32_t>(found->second.size());
}

QVID QVEntity::FindDebugGeometryID(QVEnum inName) const
{
    const auto found = GetGeometries().find(this);
    if (found == GetGeometries().end())
        return QVID::None();
    for (const QVSmartReference<QVObject>& geometry : found->second)
    {
        if (geometry->GetNameEnum() == inName)
            return GetGeometryIDs()[geometry.Get()];
    }
    return QVID::None();
}

int32_t QVEntity::GetDebugGeometryTotal()
{
    return static_cast<int32_t>(GetGeometryIDs().size());
}

void QVEntity::ForgetDebugGeometries()
{
    const auto found = GetGeometries().find(this);
    if (found == GetGeometries().end())
        return;
    for (const QVSmartReference<QVObject>& geometry : found->second)
        GetGeometryIDs().erase(geometry.Get());
    GetGeometries().erase(found);
}
