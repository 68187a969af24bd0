#pragma once

#include "entities/capabilities/QVTerrainSurface.h"

#include <cfloat>

// A terrain surface that answers as an entity without ground does (no radius, no atmosphere,
// no surface, no hit, straight up from the centre); test planets override what they set.
class QVTerrainSurfaceStub : public QVTerrainSurface
{
public:
    double GetPlanetRadius() const override { return 0.0; }
    bool GetAtmosphereTop(double&) const override { return false; }
    bool GetSurfaceRadiusAt(const QVPreciseVector&, double&) const override { return false; }
    bool IsSurfaceHeightKnownAt(const QVPreciseVector& inPosition) const override
    {
        double radius = 0.0;
        return GetSurfaceRadiusAt(inPosition, radius);
    }
    double RayTerrain(QVWorldspaceEntity*, const QVPreciseVector&, const QVVector&, double) const override
    {
        return FLT_MAX;
    }
    bool IntersectTerrainSegment(const QVPreciseVector&, const QVPreciseVector&, double&, QVPreciseVector&,
                                 double&) const override
    {
        return false;
    }
    QVVector GetTerrainNormal(double inX, double inY, double inZ) const override
    {
        return QVVector(QVPreciseVector(inX, inY, inZ).Unit());
    }
    bool GetSurfaceFace(const QVPreciseVector&, int32_t&, double&, double&) const override { return false; }
    float GetAirPressure(const QVEntity&) const override { return 0.0f; }
    QVEnum GetDefinitionName() const override { return QVEnum(); }
};
