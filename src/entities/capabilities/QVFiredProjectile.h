#pragma once

class QVEntity;

// A fired object that knows who fired it. Reached through QVEntity::GetFiredProjectile, which
// is null for every entity that is no projectile.
class QVFiredProjectile
{
public:
    virtual ~QVFiredProjectile() = default;

    // The entity that fired it, or null.
    virtual QVEntity* GetProjectileOwner() const = 0;
};
