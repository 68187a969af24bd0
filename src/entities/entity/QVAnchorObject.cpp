/*
 * Places a scene node on a regular grid and tells whether positions or entities lie in the cube
 * around it. A new anchor gets its position first; InitFromScript then rounds that to a grid cell
 * and derives name and centre from it. Containment tests use the resulting local translation, and
 * an anchor without children reports itself as removable unless it owns its physics world.
 */
#include "entities/entity/QVAnchorObject.h"

#include "entities/entity/QVEntityHost.h"
#include "entities/physics/bodies/QVPhysicsObject.h"
#include "entities/physics/world/QVPhysicsWorld.h"
#include "entities/physics/world/QVPhysicsWorldOwner.h"
#include "rules/values/QVSLTable.h"
#include "runtime/text/QVString.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
// A component within the cube's half-size, bounds included; NaN never is.
bool WithinGrid(double inOffset)
{
    return inOffset >= -QVAnchorObject::QV_ANCHOR_GRID && inOffset <= QVAnchorObject::QV_ANCHOR_GRID;
}
} // namespace

// Infinity marks the position as not yet set. It yields no usable cell, so a real position must be
// assigned before InitFromScript runs outside of loading.
QVAnchorObject::QVAnchorObject()
    : mAnchorPosition(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::infinity())
{
    mObject3DBounds.mRadius = QV_ANCHOR_GRID;
}

const QVEnum& QVAnchorObject::GetAnchorSaveTag()
{
    static const QVEnum tag("SAVE_HEADER_ANCHOR_ENTITY");
    return tag;
}

QVEnum QVAnchorObject::GetSaveTag() const
{
    return GetAnchorSaveTag();
}

bool QVAnchorObject::IsInside(const QVPreciseVector& inScenePosition) const
{
    // Centres lie one QV_ANCHOR_GRID apart while each cube reaches that far to both sides, so
    // neighbouring cubes overlap: a point halfway between two centres is inside both.
    const QVPreciseVector& centre = GetLocalTransform().mTranslation;
    return WithinGrid(inScenePosition.x - centre.x) && WithinGrid(inScenePosition.y - centre.y) &&
           WithinGrid(inScenePosition.z - centre.z);
}

bool QVAnchorObject::HoldsEntity(const QVEntity* inEntity) const
{
    if (!inEntity)
        return false;
    return IsInside(inEntity->GetScenePosition());
}

bool QVAnchorObject::ShouldBeRemoved() const
{
    QVPhysicsWorld* world = const_cast<QVAnchorObject*>(this)->GetPhysicsWorld();
    // The world's owner must be non-null before the comparison, because the cast gives null for an
    // anchor that is no physics world owner and two nulls would match.
    if (world && world->GetOwner() && world->GetOwner() == dynamic_cast<const QVPhysicsWorldOwner*>(this))
        return false;
    return GetChildCount() == 0;
}

void QVAnchorObject::Encode(QVSLTable& ioTable, const QVEncodeContext& inContext)
{
    ioTable.SetID("ID", mID);
    QVObject::Encode(ioTable, inContext);
}

void QVAnchorObject::Decode(const QVSLTable& inTable)
{
    QVObject::Decode(inTable);
}

void QVAnchorObject::Save(QVStream& /*ioStream*/)
{
}

void QVAnchorObject::Load(QVStream& ioStream)
{
    // An identifier already present is kept; the base class loads only after one has been
    // assigned.
    if (!mID.IsValid())
        mID = QVID();
    QVObject::Load(ioStream);
}

void QVAnchorObject::InitFromScript()
{
    // Loading gives the anchor its saved name and place.
    if (GetHost().IsLoadingGame())
        return;
    // Each axis is scaled by a millionth and rounded: x = 2,600,000 becomes 2.6, then cell 3,
    // giving "Anchor: 3.…" and a centre at 3 times QV_ANCHOR_GRID.
    QVPreciseVector cell(mAnchorPosition.x * 1e-6, mAnchorPosition.y * 1e-6, mAnchorPosition.z * 1e-6);
    cell.Round();
    char name[96];
    // Three 32-bit integers with sign, the prefix and the dots need at most 44 characters with the
    // terminator, well within the buffer.
    std::snprintf(name, sizeof(name), "Anchor: %d.%d.%d", static_cast<int>(cell.x), static_cast<int>(cell.y),
                  static_cast<int>(cell.z));
    SetName(name);
    QVTransform transform = GetLocalTransform();
    transform.mTranslation = QVPreciseVector(cell.x * QV_ANCHOR_GRID, cell.y * QV_ANCHOR_GRID, cell.z * QV_ANCHOR_GRID);
    SetLocalTransform(transform);
    UpdateWorldTransform();
}

QVEntity* QVAnchorObject::Create(const QVPreciseVector& inScenePosition, QVEntityHost* inHost)
{
    // The order matters: InitFromScript asks the host whether a game is loading and reads the
    // anchor position, so both are set before it. The new anchor is returned without a parent,
    // which leaves attaching it to the caller.
    auto* anchor = new QVAnchorObject();
    if (inHost)
        anchor->SetHost(*inHost);
    anchor->SetID(QVID());
    anchor->SetAnchorPosition(inScenePosition);
    anchor->InitFromScript();
    return anchor;
}
