#pragma once

// The pull of the gravity actions, per second squared: an interior's, and a planet's at its
// surface per unit of its surface gravity.
constexpr float QV_GRAVITY = 9.8f;

// The pull of a planet that owns a physics world, read by the planet gravity action every
// step: its definition's "Radius" and "SurfaceGravity" (in units of 9.8 per second squared).
// The planet entity implements it. Gameplay thread.
class QVPhysicsPlanet
{
public:
    virtual ~QVPhysicsPlanet() = default;
    virtual double GetGravityRadius() const = 0;
    virtual double GetSurfaceGravity() const = 0;
};
