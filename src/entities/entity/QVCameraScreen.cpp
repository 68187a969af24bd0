// The camera's mapping between screen positions and camera-local directions, and the screen box
// of an entity.
#include "entities/QVPlanetPosition.h"
#include "entities/entity/QVCameraEntity.h"
#include "entities/entity/QVWorldspaceEntity.h"
#include "runtime/script/QVScript.h"

#include <algorithm>
#include <cmath>

namespace
{
// A point behind the camera (or in its plane, where it has no projection) is brought in front
// of it to the side it lies on: its y becomes 0, x and z are stretched to its former length,
// then y becomes 0.1. It then projects far off the screen on that side.
QVVector PushInFront(const QVVector& inLocal)
{
    if (inLocal.y > 0.0f)
        return inLocal;
    const float length = inLocal.Length();
    QVVector side(inLocal.x, 0.0f, inLocal.z);
    const float sideLength = side.Length();
    if (sideLength > 0.0f)
        side = side * (length / sideLength);
    side.y = 0.1f;
    return side;
}
} // namespace

QVVector QVCameraEntity::GetLocalDirForScreenPos(const QVVector& inScreen) const
{
    return QVVector(mCameraData.GetFrustumDirection(inScreen.ToFloat3()));
}

QVVector QVCameraEntity::GetScreenPosForLocalDir(const QVVector& inLocal) const
{
    return QVVector(mCameraData.ProjectPoint(inLocal.ToFloat3()));
}

QVVector QVCameraEntity::GetScreenPosForPoint(QVWorldspaceEntity* inWorldspace, const QVPreciseVector& inPoint) const
{
    const QVPlanetPosition position{inWorldspace, inPoint};
    const QVPreciseVector inOwnWorldspace = position.GetIn(mpPlanet);
    const QVPreciseVector local = mWorldTransform.InvertPrecise().TransformPrecise(inOwnWorldspace);
    return GetScreenPosForLocalDir(QVVector(local));
}

QVVector QVCameraEntity::ProjectClamped(const QVVector& inLocal) const
{
    QVVector screen = GetScreenPosForLocalDir(inLocal);
    screen.z = 0.0f;
    // Scaled towards the centre, so the point keeps its direction from it.
    if (std::fabs(screen.x) > QV_SCREEN_MARGIN_X)
        screen = screen * (QV_SCREEN_MARGIN_X / std::fabs(screen.x));
    if (std::fabs(screen.y) > QV_SCREEN_MARGIN_Y)
        screen = screen * (QV_SCREEN_MARGIN_Y / std::fabs(screen.y));
    return screen;
}

QVScriptVar QVCameraEntity::GetScreenBox(QVEntity* inEntity)
{
    QVScript* script = QVScript::GetCurrent();
    if (!inEntity || !script)
        return QVScriptVar();

    QVVector boxMin = ProjectClamped(PushInFront(GetLocalVectorToCenter(inEntity)));
    QVVector boxMax = boxMin;

    QVVector low;
    QVVector high;
    inEntity->GetLocalBounds(low, high);
    // A planet's box sits at its centre without its rotation; any other entity's box turns with
    // it.
    const bool planet = inEntity->IsPlanetEntity();
    const QVVector toPlanet = planet ? GetLocalVectorTo(inEntity, QVVector()) : QVVector();
    const QVTransform toEntity = planet ? QVTransform() : GetTransformTo(inEntity);
    for (int corner = 0; corner < 8; ++corner)
    {
        const QVVector point((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
        const QVVector local = planet ? point + toPlanet : toEntity.Transform(point);
        if (local.y <= 0.0f)
            continue;
        const QVVector screen = ProjectClamped(local);
        boxMin = QVVector(std::min(boxMin.x, screen.x), std::min(boxMin.y, screen.y), 0.0f);
        boxMax = QVVector(std::max(boxMax.x, screen.x), std::max(boxMax.y, screen.y), 0.0f);
    }

    QVScriptVar table = script->NewTable();
    table.SetTableValue("BottomLeft", QVVector(boxMin.x, boxMin.y, 0.0f));
    table.SetTableValue("BottomRight", QVVector(boxMax.x, boxMin.y, 0.0f));
    table.SetTableValue("TopLeft", QVVector(boxMin.x, boxMax.y, 0.0f));
    table.SetTableValue("TopRight", QVVector(boxMax.x, boxMax.y, 0.0f));
    return table;
}
