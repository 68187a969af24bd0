#pragma once

#include "entities/entity/QVDetachedEntityHost.h"
#include "entities/entity/QVEntity.h"

#include <cstdint>
#include <map>

// A detached host that finds the entities registered with it by their identifiers, as the
// gameplay context does: for tests of code that looks entities up through the host.
class QVFindingEntityHost : public QVDetachedEntityHost
{
public:
    void RegisterEntity(QVEntity& inEntity) override { mEntities[inEntity.GetID().GetValue()] = &inEntity; }
    void UnregisterEntity(QVID inID) override { mEntities.erase(inID.GetValue()); }
    QVEntity* FindEntity(QVID inID) const override
    {
        const auto found = mEntities.find(inID.GetValue());
        return found == mEntities.end() ? nullptr : found->second;
    }

    std::map<uint32_t, QVEntity*> mEntities;
};
