#pragma once

#include "runtime/containers/QVVectorT.h"
#include "runtime/core/QVEnum.h"

#include <cstdint>

class QVEntity;
class QVWorldspaceEntity;

// What an entity with a ground answers about it (a planet: its definition and the terrain
// heights the generation context sends). Reached through QVEntity::GetTerrainSurface, which is
// null for an entity without one. Positions are in the entity's own frame.
class QVTerrainSurface
{
public:
    virtual ~QVTerrainSurface() = default;

    // The radius of the definition.
    virtual double GetPlanetRadius() const = 0;
    // The definition's "Radius" plus "AtmosphereAltitude"; false without a definition.
    virtual bool GetAtmosphereTop(double& outTop) const = 0;
    // The surface radius under the position; false without a definition.
    virtual bool GetSurfaceRadiusAt(const QVPreciseVector& inPosition, double& outRadius) const = 0;
    // Whether the surface radius under the position is the terrain's own: false where none of
    // the terrain's heights have arrived yet (the surface radius there is the bare "Radius").
    virtual bool IsSurfaceHeightKnownAt(const QVPreciseVector& inPosition) const = 0;
    // The distance along the ray (origin and direction in the frame of the given worldspace,
    // the direction of unit length) to the terrain, within the maximum length; FLT_MAX when
    // nothing is hit.
    virtual double RayTerrain(QVWorldspaceEntity* inWorldspace, const QVPreciseVector& inOrigin,
                              const QVVector& inDirection, double inMaxLength) const = 0;
    // The segment from inStart to inEnd against the terrain: whether it goes from above into
    // the ground, with the segment parameter, the point and the height above the terrain there.
    virtual bool IntersectTerrainSegment(const QVPreciseVector& inStart, const QVPreciseVector& inEnd, double& outT,
                                         QVPreciseVector& outPoint, double& outHeight) const = 0;
    // The terrain's surface normal under the position.
    virtual QVVector GetTerrainNormal(double inX, double inY, double inZ) const = 0;
    // The cube face of the terrain that holds the unit direction from the centre, and the
    // direction's coordinates on it; false for a surface without faces.
    virtual bool GetSurfaceFace(const QVPreciseVector& inDirection, int32_t& outFace, double& outU,
                                double& outV) const = 0;
    // The air pressure at the entity, 0..1: 0 without an atmosphere, full in the lower half of
    // the atmosphere, falling to 0 at its top.
    virtual float GetAirPressure(const QVEntity& inEntity) const = 0;
    // The name of the definition the surface is made from; empty without one.
    virtual QVEnum GetDefinitionName() const = 0;
};
