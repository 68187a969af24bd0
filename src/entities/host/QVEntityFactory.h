#pragma once

#include "runtime/containers/QVSmartReference.h"
#include "runtime/script/QVScriptVar.h"
#include "runtime/text/QVString.h"

class QVEntity;
class QVRefObject;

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
};
