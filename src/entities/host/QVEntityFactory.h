#pragma once

#include "runtime/containers/QVSmartReference.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

class QVEntity;
class QVInteriorConstruction;
class QVRefObject;
struct QVPortalSetup;

// Makes the entities that entities make: children from their scripts, interiors and their
// maps. Gameplay thread only.
class QVEntityFactory
{
public:
    virtual ~QVEntityFactory() = default;

    // A new entity of the kind the script's "EntityType" names, holding the script, not yet set
    // up; null when none can be made.
    virtual QVSmartReference<QVEntity> CreateEntityFromScript(const QVScriptVar& inScript) = 0;
    // A new, empty interior entity, and an interior map read from a file; null when none.
    virtual QVSmartReference<QVEntity> CreateInteriorEntity() = 0;
    virtual QVSmartReference<QVRefObject> LoadInteriorMap(const QVString& inPath) = 0;
    // A new portal entity with the setup's extent and identifiers, without an identifier of its
    // own or a place yet (its InitFromScript gives it both); null when none can be made.
    virtual QVSmartReference<QVEntity> CreatePortalEntity(const QVPortalSetup& inSetup) = 0;
    // What interior entities build their maps, physics and room geometry with; null where no
    // interiors are (outside a gameplay context).
    virtual QVInteriorConstruction* GetInteriorConstruction() = 0;
};
