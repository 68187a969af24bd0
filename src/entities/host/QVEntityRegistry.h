#pragma once

#include "runtime/core/QVID.h"

#include <cstdint>

class QVEntity;

// The identifier registry of a gameplay context's entities: the live entity of an identifier,
// and the seed-id maps that give a child made again from the same parent and seed the
// identifier it had. Gameplay thread only.
class QVEntityRegistry
{
public:
    virtual ~QVEntityRegistry() = default;

    virtual void RegisterEntity(QVEntity& inEntity) = 0;
    virtual void UnregisterEntity(QVID inID) = 0;
    // The live entity of the identifier, or null.
    virtual QVEntity* FindEntity(QVID inID) const = 0;
    // The identifier given to the child a parent made from a seed; invalid when none.
    virtual QVID FindSeedEntityID(QVID inParent, uint32_t inSeed) const = 0;
    virtual void SetSeedEntityID(QVID inParent, uint32_t inSeed, QVID inChild) = 0;
    virtual void RemoveSeedEntityID(QVID inParent, uint32_t inSeed) = 0;
};
